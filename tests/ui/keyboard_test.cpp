/*
 * Tests the key-reading layer on the in-memory console. ReadKeyCode gives the character for plain
 * keys and the scan code plus 128 for extended keys, and PollKey gives the raw key word. TakeKeyIf
 * and KeyPressed only look at the first waiting key. The second fixture shows that a queued
 * Ctrl-C, or an interrupt request, ends the run with kInterruptExitCode at the next key look and
 * makes waits return at once.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include "platform/console_keys.h"
#include "platform/interrupt.h"
#include "platform/program_exit.h"
#include "ui_fixture.h"

namespace zemp {
namespace {

using KeyboardTest = testing::UiTest;

TEST_F(KeyboardTest, ReadKeyCodeGivesCharactersOrScanCodesPlus128) {
  con.PushText("aZ\r\x1b\x08\t\x01");
  con.PushKeys({kKeyF1, FunctionKey(2), kKeyF10, kKeyHome, kKeyUp, kKeyPageUp, kKeyLeft,
                kKeyRight, kKeyEnd, kKeyDown, kKeyPageDown, kKeyInsert, kKeyDelete, kKeyCtrlLeft,
                kKeyCtrlRight, 0});
  // F1 is scan code 59 and so gives 187; Ctrl-Left gives 243. The final key word 0 reads as 0.
  const int expected[] = {'a', 'Z', 13,  27,  8,   9,   1,   187, 188, 196, 199,
                          200, 201, 203, 205, 207, 208, 209, 210, 211, 243, 244, 0};
  for (int code : expected) EXPECT_EQ(ReadKeyCode(), code);
}

TEST_F(KeyboardTest, TakeKeyIfLooksAtTheFirstKeyOnly) {
  // With an empty queue TakeKeyIf returns false without waiting for a key.
  EXPECT_FALSE(TakeKeyIf(27));  // nothing waiting: false at once
  con.PushText("a\x1b");
  EXPECT_FALSE(TakeKeyIf(27));  // 'a' hides the Escape behind it
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_TRUE(TakeKeyIf(27));
  EXPECT_FALSE(KeyPressed());
  con.PushKey(kKeyF1);
  EXPECT_TRUE(TakeKeyIf(187));
}

TEST_F(KeyboardTest, PollKeyGivesTheRawKeyWord) {
  KeyWord key = 0;
  EXPECT_FALSE(PollKey(key));
  con.PushText("\x1b -+");
  con.PushKeys({kKeyPadMinus, kKeyPadPlus});
  // Raw words hold the scan code above the character: 283 is Escape (scan 1, character 27) and
  // 14624 is Space (scan 57, character 32).
  const KeyWord expected[] = {283, 14624, 3117, 3371, 18989, 20011};
  for (KeyWord k : expected) {
    ASSERT_TRUE(PollKey(key));
    EXPECT_EQ(key, k);
  }
  EXPECT_FALSE(PollKey(key));
}

TEST_F(KeyboardTest, FlushAndTheKeyRoutine) {
  con.PushText("abc");
  FlushKeyboard();
  EXPECT_FALSE(KeyPressed());
  // The default routine is ReadKeyCode, so ReadKeyViaRoutine gives the same codes, such as 200 for
  // Up.
  EXPECT_EQ(KeyReadingRoutine(), &ReadKeyCode);
  con.PushKey(kKeyUp);
  EXPECT_EQ(ReadKeyViaRoutine(), 200);
}

TEST_F(KeyboardTest, StartDiscardsWaitingKeys) {
  con.PushText("x");
  StartUserInterface();
  EXPECT_FALSE(KeyPressed());
}

}  // namespace
}  // namespace zemp

namespace zemp {
namespace {

// Ctrl-C is never a key: once typed (or SIGINT received), every key look ends the run with 130.
class InterruptTest : public testing::UiTest {
 protected:
  // The interrupt flag is shared state, so it is cleared both before and after each test to stop a
  // request leaking into other tests.
  void SetUp() override {
    UiTest::SetUp();
    ClearInterrupt();
  }
  void TearDown() override {
    ClearInterrupt();
    UiTest::TearDown();
  }
  // The exit code f ended with, or -1 when it returned.
  template <typename F>
  static int EndOf(F&& f) {
    // Ending the run is done by throwing ProgramExit; catching it here turns the end into a return
    // value.
    try {
      f();
    } catch (const ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
};

TEST_F(InterruptTest, CtrlCEndsEveryKeyLookWithCode130) {
  const KeyWord ctrl_c = KeyWordForChar(3);
  struct Case {
    const char* what;
    void (*look)();
  } cases[] = {
      {"ReadKeyCode", [] { ReadKeyCode(); }},
      {"ReadKeyViaRoutine", [] { ReadKeyViaRoutine(); }},
      {"KeyPressed", [] { KeyPressed(); }},
      {"TakeKeyIf", [] { TakeKeyIf(27); }},
      {"PollKey", [] {
         KeyWord k = 0;
         PollKey(k);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts with no request pending and an empty queue, because FlushKeyboard at the
    // end of the loop removes the unread "b".
    ClearInterrupt();
    con.PushText("a");  // a key before Ctrl-C is delivered as usual
    con.PushKey(ctrl_c);
    con.PushText("b");  // one after it never is
    // Reads 'a' so that Ctrl-C is the first key the look under test meets.
    EXPECT_EQ(ReadKeyCode(), 'a') << c.what;
    EXPECT_EQ(EndOf(c.look), kInterruptExitCode) << c.what;
    EXPECT_TRUE(InterruptRequested()) << c.what;
    FlushKeyboard();
  }
}

TEST_F(InterruptTest, SignalWithoutKeysEndsTheNextLookAndCutsWaitsShort) {
  // Before any request, waits pass the full time to the clock.
  WaitMs(200);
  EXPECT_EQ(clock.TotalWaitedMs(), 200u);
  RequestInterrupt();  // as the SIGINT handler does
  // After a request, the wait returns without advancing the clock at all.
  WaitMs(3000);
  EXPECT_EQ(clock.TotalWaitedMs(), 200u);
  EXPECT_EQ(EndOf([] { TakeKeyIf(27); }), kInterruptExitCode);
  ClearInterrupt();
  // Once the request is cleared, a look at an empty queue returns normally.
  EXPECT_EQ(EndOf([] { TakeKeyIf(27); }), -1);
}

}  // namespace
}  // namespace zemp
