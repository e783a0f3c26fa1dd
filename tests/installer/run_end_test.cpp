// How an installer run ends: its exit code, Ctrl-C at each prompt, and the summary it leaves for
// standard output.
#include <gtest/gtest.h>

#include <functional>

#include "installer_fixture.h"
#include "packet/duplicates.h"
#include "platform/console_keys.h"
#include "platform/interrupt.h"
#include "platform/program_exit.h"

namespace zemp {
namespace {


const KeyWord kCtrlC = KeyWordForChar(3);

class RunEndTest : public testing::InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    TakeExitNotes();
  }
  void TearDown() override {
    ClearInterrupt();
    TakeExitNotes();
    InstallerTest::TearDown();
  }
  std::string Dir() const { return tmp.Host("ZEMP"); }
  // A new demo collection in C:\ZEMP, which stays the current directory.
  void FreshDemo() {
    ASSERT_EQ(DosChangeDir("C:\\"), 0);
    std::filesystem::remove_all(tmp.Host("ZEMP"));
    MakeDemo();
    ASSERT_EQ(DosChangeDir("C:\\ZEMP"), 0);
  }
};

TEST_F(RunEndTest, SummaryNamesWhatTheSampleUpdateDid) {
  struct Case {
    std::vector<KeyWord> keys;  // the compress question and the closing note
    std::string packets_line;
  } cases[] = {
      // Esc is left for the closing note: the compress pass would take it as a stop.
      {{KeyWordForChar('y')}, "ZEMPUPD: topic packets created: KEYBOARD.ZMP, SORTING.ZMP, STRINGS.ZMP; changed: CRT.ZMP, "
           "DOS.ZMP, MATH.ZMP; compressed again: DOS.ZMP\n"},
      {{KeyWordForChar('n'), kKeyEscape}, "ZEMPUPD: topic packets created: KEYBOARD.ZMP, SORTING.ZMP, STRINGS.ZMP; changed: CRT.ZMP, "
           "DOS.ZMP, MATH.ZMP; left expanded: DOS.ZMP\n"},
  };
  console.SetKeyWhenEmpty(kKeyEscape);
  for (const auto& c : cases) {
    FreshDemo();
    MakeInstaller(SampleUpdate());
    Type(kKeyEnter);
    for (KeyWord k : c.keys) Type(k);
    ASSERT_EQ(Run(), kSuccessExitCode);
    EXPECT_EQ(UpdateSummary(),
              "ZEMPUPD: 25 snippets added to 6 topic packets (3 already present, 0 skipped) in " +
                  Dir() + "\n" + c.packets_line);
  }
  // Again: everything is there already.
  TypeAll({kKeyEnter, kKeyEscape});
  ASSERT_EQ(Run(), kSuccessExitCode);
  EXPECT_EQ(UpdateSummary(),
            "ZEMPUPD: 0 snippets added to 0 topic packets (28 already present, 0 skipped) in " + Dir() + "\n");
}

TEST_F(RunEndTest, SkippedMessagesAreCounted) {
  Snippet bad{"A", "All", "Evil", "08-24-94", "10:00", "rm\r\n"};
  Snippet good{"A", "All", "Good", "08-24-94", "10:00", "ok\r\n"};
  MakeInstaller(BuildDistributionPacket({{"..\\EVIL.ZMP", {bad}}, {"CRT.ZMP", {good}}}, "T"));
  TypeAll({kKeyEnter, kKeyEnter});  // the path, the message about the bad name
  ASSERT_EQ(Run(), kSuccessExitCode);
  EXPECT_EQ(UpdateSummary(), "ZEMPUPD: 1 snippet added to 1 topic packet (0 already present, 1 skipped) in " +
                                 Dir() + "\nZEMPUPD: topic packets created: CRT.ZMP\n");
}

TEST_F(RunEndTest, CancelEndsWithZeroAndAFatalMessageWithOneAndItsText) {
  MakeInstaller(SampleUpdate());
  Type(kKeyEscape);
  EXPECT_EQ(Run(), kSuccessExitCode);
  EXPECT_EQ(UpdateSummary(), "ZEMPUPD: nothing installed\n");
  EXPECT_TRUE(TakeExitNotes().empty());

  tmp.WriteFile("BIN/ZEMPUPD", std::string("MZ\0\0\2\0", 6) + std::string(1018, '\0'));
  Type(kKeyEnter);
  EXPECT_EQ(Run(), kFailureExitCode);
  EXPECT_EQ(TakeExitNotes(), std::vector<std::string>{"ERROR : No update packet in ZEMPUPD"});
  EXPECT_EQ(UpdateSummary(), "ZEMPUPD: nothing installed\n");
}

// Ctrl-C at each prompt ends the run at once with 130, every packet whole and no work packet left.
TEST_F(RunEndTest, CtrlCAtEveryPromptEndsAtOnceWith130) {
  struct Case {
    const char* where;
    std::vector<KeyWord> keys_before;
    bool merged;
  } cases[] = {
      {"path dialog", {}, false},
      {"compress question", {kKeyEnter}, true},
      {"closing note", {kKeyEnter, KeyWordForChar('n')}, true},
  };
  for (const auto& c : cases) {
    FreshDemo();
    MakeInstaller(SampleUpdate());
    const auto before = CollectionFiles();
    for (KeyWord k : c.keys_before) Type(k);
    Type(kCtrlC);
    console.PushKey(kKeyEscape);  // never read: Ctrl-C ends the run first
    EXPECT_EQ(Run(), kInterruptExitCode) << c.where;
    EXPECT_EQ(console.KeysLeft(), 1u) << c.where;
    console.FlushKeys();
    EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD")) << c.where;
    EXPECT_EQ(UpdateRun().merged, c.merged) << c.where;
    if (!c.merged) {
      EXPECT_EQ(CollectionFiles(), before) << c.where;
      continue;
    }
    // The merge was complete before the prompt: every topic whole with all its messages; the
    // expanded DOS.ZMP stays plain, as after "n".
    EXPECT_EQ(UpdateRun().installed, 25) << c.where;
    EXPECT_EQ(Topic("DOS.ZMP").messages.size(), 8u) << c.where;
    EXPECT_FALSE(testing::LooksCompressed(Collection("DOS.ZMP"))) << c.where;
    for (const auto& [name, bytes] : CollectionFiles()) {
      EXPECT_EQ(name.find(".NEW"), std::string::npos) << c.where << " " << name;
    }
  }
}

// The fake clock, telling each wait.
class HookedClock final : public Clock {
 public:
  std::uint32_t Ticks() override { return inner.Ticks(); }
  void WaitMs(std::uint32_t ms) override {
    inner.WaitMs(ms);
    if (on_wait) on_wait();
  }
  DateTime Now() override { return inner.Now(); }
  FakeClock inner;
  std::function<void()> on_wait;
};

TEST_F(RunEndTest, SigintDuringTheThreeSecondWaitEndsItAtOnce) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  HookedClock hooked;
  SetClock(&hooked);
  bool dialog_seen = false;
  std::uint64_t at_dialog = 0;
  AtNextKey([&] {
    dialog_seen = true;
    at_dialog = hooked.inner.TotalWaitedMs();
  });
  Type(kKeyEscape);
  hooked.on_wait = [&] {
    if (dialog_seen && hooked.inner.TotalWaitedMs() - at_dialog >= 200) RequestInterrupt();
  };
  console.PushKey(kKeyEscape);  // for the closing note, never read
  EXPECT_EQ(Run(), kInterruptExitCode);
  EXPECT_LT(hooked.inner.TotalWaitedMs() - at_dialog, 1000u);  // not the three seconds
  EXPECT_EQ(console.KeysLeft(), 1u);  // the closing note read no key
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
  SetClock(&clock);
}

}  // namespace
}  // namespace zemp
