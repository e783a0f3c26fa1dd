/*
 * Tests the prompts built on the console: the yes/no question, PairWord's word pairs, the button
 * message box and the path input dialog. Keys are queued ahead, and console actions or recording
 * clocks capture the screen while a prompt is waiting or pausing. Several tests compare that
 * capture with stored golden screens and then check that the prompt restored the screen underneath
 * it.
 */
#include "ui/prompts.h"

#include <gtest/gtest.h>

#include "../golden/golden.h"
#include "platform/console_keys.h"
#include "ui/edit_field.h"
#include "ui_fixture.h"

namespace zemp {
namespace {

using PromptsTest = testing::UiTest;

// Converts a character to the key word the console delivers for it.
KeyWord Ch(char c) { return KeyWordForChar(static_cast<std::uint8_t>(c)); }

// The default letter decides what Enter means: Enter with default Y answers 'Y', and with default
// N it answers 13 and false. Escape, n, N and Space answer false, y and Y answer true, and every
// other key is ignored.
TEST_F(PromptsTest, AskYesNoAnswers) {
  struct Case {
    char def;
    std::vector<KeyWord> keys;
    bool result;
    int answer;
  } cases[] = {
      {'Y', {kKeyEnter}, true, 'Y'},
      {'Y', {kKeyEscape}, false, 27},
      {'Y', {Ch('n')}, false, 'n'},
      {'Y', {Ch('q'), kKeyF1, Ch('y')}, true, 'y'},  // other keys are ignored
      {'y', {kKeyEnter}, true, 'Y'},
      {'N', {kKeyEnter}, false, 13},
      {'N', {kKeySpace}, false, ' '},
      {'N', {Ch('Y')}, true, 'Y'},
  };
  for (const auto& c : cases) {
    for (KeyWord k : c.keys) con.PushKey(k);
    std::uint8_t answer = 0;
    EXPECT_EQ(AskYesNo(20, 10, 0x3F, " Compress Files (Y/N) ", c.def, answer), c.result);
    EXPECT_EQ(answer, c.answer);
    // Every key was read, so the ignored keys were consumed rather than left in the queue.
    EXPECT_EQ(con.KeysLeft(), 0u);
  }
}

TEST_F(PromptsTest, AskYesNoShowsThePromptAndPlacesTheCursor) {
  HideCursor();
  WriteAt(20, 10, 0x07, std::string(40, 'x'));
  con.PushAction([this] {
    EXPECT_EQ(Text(20, 10, 26), " Compress Files (Y/N) Y xx");
    EXPECT_TRUE(con.CursorVisible());
    EXPECT_EQ(con.CursorRow(), 20);
    // The prompt is 22 characters, so the default 'Y' and the cursor are at column 10 + 22 = 32.
    EXPECT_EQ(con.CursorCol(), 32);
  });
  con.PushKey(kKeyEnter);
  std::uint8_t answer;
  AskYesNo(20, 10, 0x3F, " Compress Files (Y/N) ", 'Y', answer);
  EXPECT_EQ(Attrs(20, 10, 1), "3F");
  // HideCursor ran before the prompt, and AskYesNo puts back that hidden shape after showing its
  // own cursor.
  EXPECT_FALSE(con.CursorVisible());  // cursor shape restored
  EXPECT_EQ(Text(20, 10, 26), " Compress Files (Y/N) Y xx");  // the prompt stays
}

// The second argument picks a pair and the boolean picks one of its two words; pair 8 gives an
// empty string.
TEST_F(PromptsTest, PairWords) {
  EXPECT_EQ(PairWord(true, 7), "~R~ight");
  EXPECT_EQ(PairWord(false, 7), "~L~eft");
  EXPECT_EQ(PairWord(true, 0), "ON");
  EXPECT_EQ(PairWord(false, 1), "NO");
  EXPECT_EQ(PairWord(false, 6), "STOP");
  EXPECT_EQ(PairWord(true, 5), "RETRY");
  EXPECT_EQ(PairWord(true, 8), "");
}

TEST_F(PromptsTest, ButtonMessageMovedLeftWhenTooLong) {
  FillArea({1, 1, 25, 80}, 0x17, 177);
  const std::string before = con.Dump();
  const std::string text = "ERROR : ZEMP file. " + std::string(47, '-') + " ~Key~";
  // 72 characters do not fit from column 20, so the box is moved left; the saved dump checks that
  // the screen is fully restored.
  ASSERT_EQ(text.size(), 72u);
  std::string during;
  con.PushAction([&] { during = con.Dump(); });
  con.PushKey(Ch('k'));
  const auto waited = clock.TotalWaitedMs();
  std::uint8_t key = 0;
  ShowButtonMessage(12, 20, 0x4F, text, key);
  EXPECT_EQ(key, 'k');
  // The message pauses for 250 ms in total while the button is shown pressed.
  EXPECT_EQ(clock.TotalWaitedMs() - waited, 250u);
  EXPECT_EQ(con.Dump(), before);
  EXPECT_TRUE(testing::MatchesGolden("button_message", during));
}

TEST_F(PromptsTest, ButtonMessageOfSeventyCharactersMovesToColumn6) {
  std::string text(70, 'x');
  con.PushAction([this] {
    EXPECT_EQ(Text(13, 6, 2), "\xB3\x20");
    EXPECT_EQ(Text(13, 8, 70), std::string(70, 'x'));
    // 0xCF is the given 0x4F with the blink bit 0x80 added.
    EXPECT_EQ(Attrs(13, 8, 1), "CF");  // blinking
    EXPECT_EQ(Text(12, 6, 1), "\xDA");
    EXPECT_EQ(Text(12, 79, 1), "\xBF");
  });
  con.PushKey(kKeyEnter);
  std::uint8_t key = 0;
  ShowButtonMessage(12, 20, 0x4F, text, key);
  EXPECT_EQ(key, 13);
}

TEST_F(PromptsTest, ButtonIsPressedSunkenBeforeTheScreenReturns) {
  std::vector<std::string> attrs;
  class Rec final : public Clock {
   public:
    Rec(MemoryConsole& c, std::vector<std::string>& out) : c_(c), out_(out) {}
    std::uint32_t Ticks() override { return 0; }
    // Records the two cells at columns 10 and 11 of row 10 (four hex digits from offset 18) each
    // time the message waits.
    void WaitMs(std::uint32_t) override { out_.push_back(c_.RowAttrs(10).substr(18, 4)); }
    DateTime Now() override { return {}; }

   private:
    MemoryConsole& c_;
    std::vector<std::string>& out_;
  } rec(con, attrs);
  SetClock(&rec);
  con.PushKey(kKeyEnter);
  std::uint8_t key = 0;
  ShowButtonMessage(10, 10, 0x4E, "OK", key);
  // Exactly one wait occurs, while the button is drawn sunken.
  ASSERT_EQ(attrs.size(), 1u);
  EXPECT_EQ(attrs[0], "4040");  // top edge black while pressed (raised: bright)
}

TEST_F(PromptsTest, InputDialogGoldenAndResult) {
  FillArea({1, 1, 25, 80}, 0x17, 177);
  const std::string before = con.Dump();
  std::string during;
  con.PushAction([&] { during = con.Dump(); });
  con.PushKey(kKeyEnter);
  std::string path = "C:\\ZEMP\\";
  std::uint8_t exit = 0;
  InputDialog(path, " Enter ZEMP Path ", " ZEMP Files Path : ", 0x7E, 0x3F, 0x7F, 2, exit);
  EXPECT_EQ(exit, 13);
  EXPECT_EQ(path, "C:\\ZEMP\\");
  EXPECT_EQ(con.Dump(), before);  // the window imploded and the screen came back
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_FALSE(con.CursorVisible());
  // The field: 43 cells from column 30 to 72, the last inside the frame.
  const auto rows = testing::SplitLines(during);
  const std::string field_row = Utf8ToCp437(rows[14]);
  // The frame's left edge is at column 9, and the label starts at column 11.
  EXPECT_EQ(field_row.substr(8, 1), "\xB3");
  EXPECT_EQ(field_row.substr(10, 19), " ZEMP Files Path : ");
  EXPECT_EQ(field_row.substr(29, 44), "C:\\ZEMP\\" + std::string(35, ' ') + "\xB3");
  const std::string field_attrs = testing::SplitLines(during)[26 + 14];
  EXPECT_EQ(field_attrs.substr(2 * 29, 2 * 43), [] {
    std::string s;
    for (int i = 0; i < 43; ++i) s += "3F";
    return s;
  }());
  EXPECT_EQ(field_attrs.substr(2 * 72, 2), "7F");  // sunken right edge
  EXPECT_TRUE(testing::MatchesGolden("input_dialog", during));
}

// Conversion 2 uppercases, so the first key 'd' replaces the whole path with "D"; a key typed
// after Home is inserted instead.
TEST_F(PromptsTest, InputDialogFirstLowerCaseLetterReplacesInUpperCase) {
  con.PushKeys({Ch('d'), Ch(':'), kKeyEnter});
  std::string path = "C:\\ZEMP\\";
  std::uint8_t exit = 0;
  InputDialog(path, " Enter ZEMP Path ", " ZEMP Files Path : ", 0x7E, 0x3F, 0x7F, 2, exit);
  EXPECT_EQ(path, "D:");
  con.PushKeys({kKeyHome, Ch('x'), kKeyEscape});
  // Escape still keeps the edited text and reports 27.
  InputDialog(path, " T ", " ZEMP Files Path : ", 0x7E, 0x3F, 0x7F, 2, exit);
  EXPECT_EQ(path, "XD:");
  EXPECT_EQ(exit, 27);
  con.PushKeys({0x0082, kKeyEnter});  // 130 is refused: not among the allowed characters
  const int bells = con.Bells();
  InputDialog(path, " T ", " ZEMP Files Path : ", 0x7E, 0x3F, 0x7F, 2, exit);
  EXPECT_EQ(path, "XD:");
  EXPECT_EQ(con.Bells(), bells + 1);
}

// With the window stack full the dialog cannot open its window, yet it still runs and leaves the
// count at kMaxWindows.
TEST_F(PromptsTest, InputDialogOverAFullStackLeavesTheStack) {
  for (int i = 0; i < kMaxWindows; ++i)
    ASSERT_TRUE(OpenWindow({1, 1, 3, 10}, {.attr = 0x1F, .frame_attr = 0x1F}));
  con.PushKey(kKeyEnter);
  std::string path = "C:\\";
  std::uint8_t exit = 0;
  InputDialog(path, " T ", " L : ", 0x7E, 0x3F, 0x7F, 2, exit);
  EXPECT_EQ(WindowCount(), kMaxWindows);
}

}  // namespace
}  // namespace zemp
