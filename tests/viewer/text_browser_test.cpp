/*
 * Tests TextBrowser through ListBrowser, which generates the lines "row N" and records line reads,
 * prompts, messages and status calls. The ViewerTest fixture gives a scripted console (con) with
 * keys and screen cells, a clock that sums the waits, and a BrowserMemory shared by every browser
 * built in one test. HandleKey runs the key loop until it meets a key the browser does not handle
 * and returns that key. Run makes Escape the key given once the script is used up, so most loops
 * end with 27.
 */
#include "viewer/text_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/strings.h"
#include "viewer_fixture.h"

namespace zemp {
namespace {

// A browser over generated lines "row 1", "row 2", ... that records what it is asked to do.
class ListBrowser : public TextBrowser {
 public:
  // Fixes the text attribute at 0x1F, which the draw test reads back as "1F" cells. The memory is
  // shared, so an auto-scroll delay set through one browser carries over to the next.
  ListBrowser(BrowserArea area, std::int32_t count, BrowserMemory& memory)
      : TextBrowser(area, count, 0x1F, memory) {}
  std::string GetLine(std::int32_t n) override {
    ++lines_read;
    // An out-of-range line number gives an empty string, so rows past the last line are drawn
    // blank.
    if (n < 1 || n > LineCount()) return {};
    return "row " + std::to_string(n);
  }
  // Records each prompt and gives the same answer to all of them.
  std::string AskValue(std::string_view prompt) override {
    asked.emplace_back(prompt);
    return answer;
  }
  void ShowMessage(std::string_view text, bool click) override {
    // Marks messages that wait for a key with " [click]", so tests can tell them apart from
    // messages that don't wait.
    messages.push_back(std::string(text) + (click ? " [click]" : ""));
  }
  void ShowStatus() override { ++statuses; }

  int lines_read = 0;
  int statuses = 0;
  std::string answer;
  std::vector<std::string> asked;
  std::vector<std::string> messages;
};

class TextBrowserTest : public testing::ViewerTest {
 protected:
  // Area of 10 rows and 20 columns at row 3, column 5.
  static constexpr BrowserArea kArea{5, 3, 24, 12};
  // Runs the key loop over the keys; the loop ends with the Escape given when the script is done.
  std::uint8_t Run(TextBrowser& b, std::initializer_list<KeyWord> keys) {
    con.PushKeys(keys);
    // Keys pushed before this call are read first; the Escape comes only after them.
    con.SetKeyWhenEmpty(kKeyEscape);
    return b.HandleKey();
  }
};

TEST_F(TextBrowserTest, DrawsRowsFromTheFirstColumnCutAndPaddedToTheWidth) {
  ListBrowser b(kArea, 35, memory);
  // First column 3 drops two characters, so "row 1" is shown as "w 1", padded with spaces to the
  // 20 columns.
  b.SetFirstColumn(3);
  b.DrawAllRows();
  EXPECT_EQ(Text(3, 5, 20), PadRight("w 1", 20));
  EXPECT_EQ(Text(12, 5, 20), PadRight("w 10", 20));
  // Row 12 is the last row of the area, so row 13 keeps the console's blank cell.
  EXPECT_EQ(Text(13, 5, 1), " ");  // below the area: untouched
  std::string text_attrs;
  for (int i = 0; i < 20; ++i) text_attrs += "1F";
  EXPECT_EQ(Attrs(3, 5, 20), text_attrs);
  EXPECT_EQ(Attrs(12, 5, 20), text_attrs);
  // Columns 4 and 25 lie just outside the area and keep the default attribute 07.
  EXPECT_EQ(Attrs(3, 4, 1), "07");
  EXPECT_EQ(Attrs(3, 25, 1), "07");
  // Drawing leaves the cursor at the bottom-left cell of the area.
  EXPECT_EQ(con.CursorRow(), 12);
  EXPECT_EQ(con.CursorCol(), 5);
}

struct MoveCase {
  const char* name;
  std::vector<KeyWord> keys;
  std::int32_t top;
};

class MovementTest : public TextBrowserTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovementTest, KeysMoveTheTopLine) {
  ListBrowser b(kArea, 35, memory);  // 10 rows, 35 lines: the last page starts at line 26
  b.DrawAllRows();
  for (KeyWord k : GetParam().keys) con.PushKey(k);
  con.SetKeyWhenEmpty(kKeyEscape);
  // Worked pages: Page Down moves 10 lines, 1 to 11 to 21, and a third press would reach 31 but
  // stops at 26 (35 - 10 + 1). Page Up from 26 gives 16. From top 3 it would go below 1, so it
  // goes to 1. From top 10 (11, then Up) it would give 0, so it also goes to 1.
  EXPECT_EQ(b.HandleKey(), 27);
  EXPECT_EQ(b.TopLine(), GetParam().top);
  // Whatever the way there, the rows show the lines from the top line on.
  EXPECT_EQ(Text(3, 5, 20), PadRight("row " + std::to_string(GetParam().top), 20));
  EXPECT_EQ(Text(12, 5, 20), PadRight("row " + std::to_string(GetParam().top + 9), 20));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MovementTest,
    ::testing::Values(
        MoveCase{"Down", {kKeyDown}, 2}, MoveCase{"DownDownUp", {kKeyDown, kKeyDown, kKeyUp}, 2},
        MoveCase{"UpAtTop", {kKeyUp}, 1}, MoveCase{"End", {kKeyEnd}, 26},
        MoveCase{"DownAtEnd", {kKeyEnd, kKeyDown}, 26},
        MoveCase{"UpFromEnd", {kKeyEnd, kKeyUp}, 25},
        MoveCase{"PageDown", {kKeyPageDown}, 11},
        MoveCase{"PageDownTwice", {kKeyPageDown, kKeyPageDown}, 21},
        MoveCase{"PageDownNearEndGoesToEnd", {kKeyPageDown, kKeyPageDown, kKeyPageDown}, 26},
        MoveCase{"PageUpFromEnd", {kKeyEnd, kKeyPageUp}, 16},
        MoveCase{"PageUpBelowTopGoesHome", {kKeyDown, kKeyDown, kKeyPageUp}, 1},
        MoveCase{"PageUpWhenTopEqualsHeight", {kKeyPageDown, kKeyUp, kKeyPageUp}, 1},
        MoveCase{"Home", {kKeyEnd, kKeyRight, kKeyHome}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBrowserTest, FewerLinesThanRowsKeepsTheTopLine) {
  ListBrowser b(kArea, 4, memory);
  EXPECT_EQ(Run(b, {kKeyEnd, kKeyDown, kKeyPageDown}), 27);
  EXPECT_EQ(b.TopLine(), 1);
  EXPECT_EQ(Text(6, 5, 20), PadRight("row 4", 20));
  EXPECT_EQ(Text(7, 5, 20), std::string(20, ' '));  // beyond the last line: an empty row
}

TEST_F(TextBrowserTest, LineDownScrollsTheAreaAndDrawsOnlyTheNewRow) {
  ListBrowser b(kArea, 35, memory);
  b.DrawAllRows();
  // Cells just outside the area on both sides show that scrolling moves only the area's columns.
  con.SetCell(3, 4, Cell{'L', 0x07});    // left of the area
  con.SetCell(12, 25, Cell{'R', 0x07});  // right of the area
  b.lines_read = 0;
  b.LineDown();
  // One line read: the other nine rows were moved by scrolling, not redrawn.
  EXPECT_EQ(b.lines_read, 1);
  EXPECT_EQ(Text(3, 5, 20), PadRight("row 2", 20));
  EXPECT_EQ(Text(11, 5, 20), PadRight("row 10", 20));
  EXPECT_EQ(Text(12, 5, 20), PadRight("row 11", 20));
  EXPECT_EQ(Text(3, 4, 1), "L");
  EXPECT_EQ(Text(12, 25, 1), "R");
  b.lines_read = 0;
  b.LineUp();
  EXPECT_EQ(b.lines_read, 1);
  EXPECT_EQ(Text(3, 5, 20), PadRight("row 1", 20));
  EXPECT_EQ(Text(12, 5, 20), PadRight("row 10", 20));
}

TEST_F(TextBrowserTest, OneRowAreaMovesWithoutScrolling) {
  ListBrowser b({5, 3, 24, 3}, 3, memory);
  con.SetCell(4, 5, Cell{'x', 0x07});
  EXPECT_EQ(Run(b, {kKeyDown, kKeyDown, kKeyDown}), 27);
  EXPECT_EQ(b.TopLine(), 3);
  EXPECT_EQ(Text(3, 5, 20), PadRight("row 3", 20));
  EXPECT_EQ(Text(4, 5, 1), "x");
}

TEST_F(TextBrowserTest, ColumnsStayBetweenOneAnd255MinusTheWidth) {
  ListBrowser b(kArea, 35, memory);
  // Right moves 1 column (1 to 3) and Ctrl-Right moves 8 (3 to 11). Left then Ctrl-Left gives 11
  // to 10 to 2, and a further Ctrl-Left stops at 1 instead of going to -6.
  Run(b, {kKeyRight, kKeyRight});
  EXPECT_EQ(b.FirstColumn(), 3);
  EXPECT_EQ(Text(3, 5, 20), PadRight("w 1", 20));
  Run(b, {kKeyCtrlRight});
  EXPECT_EQ(b.FirstColumn(), 11);
  Run(b, {kKeyLeft, kKeyCtrlLeft});
  EXPECT_EQ(b.FirstColumn(), 2);
  Run(b, {kKeyCtrlLeft});
  EXPECT_EQ(b.FirstColumn(), 1);
  // Forty Ctrl-Right presses would pass 300, but the column stops at 235 (255 minus the width of
  // 20). The short lines then leave the row blank.
  for (int i = 0; i < 40; ++i) con.PushKey(kKeyCtrlRight);
  Run(b, {kKeyRight});
  EXPECT_EQ(b.FirstColumn(), 255 - 20);
  EXPECT_EQ(Text(3, 5, 20), std::string(20, ' '));
}

TEST_F(TextBrowserTest, KeysOutsideTheTableEndTheLoopUpperCased) {
  ListBrowser b(kArea, 35, memory);
  con.PushText("x5");
  // A plain letter outside the table ends the loop upper-cased. The digit is returned as it is and
  // changes neither the top line nor the delay.
  EXPECT_EQ(b.HandleKey(), 'X');
  EXPECT_EQ(b.HandleKey(), '5');  // a digit outside automatic scrolling does nothing
  EXPECT_EQ(b.TopLine(), 1);
  EXPECT_EQ(memory.auto_scroll_delay, 750);
  con.PushKey(FunctionKey(2));
  // F2 ends the loop with 188. The three HandleKey calls show the status three times.
  EXPECT_EQ(b.HandleKey(), 188);
  EXPECT_EQ(b.statuses, 3);  // the status is shown before every key
}

TEST_F(TextBrowserTest, HexAndStripKeysToggleTheModes) {
  ListBrowser b(kArea, 35, memory);
  Run(b, {KeyWordForChar('h'), KeyWordForChar('S')});
  EXPECT_TRUE(b.HexMode());
  EXPECT_TRUE(b.StripMode());
  Run(b, {KeyWordForChar('H'), KeyWordForChar('s')});
  EXPECT_FALSE(b.HexMode());
  EXPECT_FALSE(b.StripMode());
}

TEST_F(TextBrowserTest, AutoScrollStopsBeforeTheLastLineIsScrolledIn) {
  ListBrowser b(kArea, 35, memory);
  EXPECT_EQ(Run(b, {KeyWordForChar('a')}), 27);
  // Auto scroll goes from top 1 to 25, which is 24 steps of 750 ms. The status is shown once
  // before 'A', once per step and once before Escape.
  EXPECT_EQ(b.TopLine(), 25);  // lines 25..34 shown; line 35 is not scrolled in
  EXPECT_EQ(clock.TotalWaitedMs(), 24u * 750u);
  EXPECT_EQ(b.statuses, 1 + 24 + 1);  // once per step, and before each key
}

TEST_F(TextBrowserTest, DigitWhileScrollingSetsTheDelayForThisAndLaterScrolls) {
  ListBrowser b(kArea, 35, memory);
  // The digit '0' pressed during scrolling makes every step wait 150 ms and stores 150 in the
  // shared memory.
  EXPECT_EQ(Run(b, {KeyWordForChar('A'), KeyWordForChar('0')}), 27);
  EXPECT_EQ(b.TopLine(), 25);
  EXPECT_EQ(clock.TotalWaitedMs(), 24u * 150u);
  EXPECT_EQ(memory.auto_scroll_delay, 150);

  ListBrowser later(kArea, 12, memory);
  const auto before = clock.TotalWaitedMs();
  Run(later, {KeyWordForChar('A')});
  // With 12 lines the scroll stops at top 2 after a single 150 ms step, so the stored delay was
  // used.
  EXPECT_EQ(later.TopLine(), 2);
  EXPECT_EQ(clock.TotalWaitedMs() - before, 150u);
  // Already at top 2, 'A' does not scroll, so the '9' is not taken as a delay: it ends the loop
  // and the delay stays 150.
  EXPECT_EQ(Run(later, {KeyWordForChar('A'), KeyWordForChar('9')}), '9');  // at the end already
  EXPECT_EQ(memory.auto_scroll_delay, 150);
  ListBrowser third(kArea, 35, memory);
  Run(third, {KeyWordForChar('A'), KeyWordForChar('9')});
  // During scrolling, '9' sets a delay of 1500.
  EXPECT_EQ(memory.auto_scroll_delay, 1500);
  const BrowserMemory fresh;  // another user's memory starts over
  EXPECT_EQ(fresh.auto_scroll_delay, 750);
}

TEST_F(TextBrowserTest, OtherKeyStopsAutoScrollAndIsUsedUp) {
  ListBrowser b(kArea, 35, memory);
  con.PushText("Ax");
  con.PushKey(kKeyEscape);
  // The 'x' ends the scrolling before any wait and is used up, so the Escape is what ends the
  // loop.
  EXPECT_EQ(b.HandleKey(), 27);  // the x stopped the scrolling and was not returned
  EXPECT_EQ(b.TopLine(), 1);
  EXPECT_EQ(clock.TotalWaitedMs(), 0u);
}

TEST_F(TextBrowserTest, FindIgnoringCaseThenNextThenNotFound) {
  ListBrowser b(kArea, 35, memory);
  b.answer = "Row 1";
  Run(b, {KeyWordForChar('f')});
  ASSERT_EQ(b.asked.size(), 1u);
  EXPECT_EQ(b.asked[0], "Search for:");
  EXPECT_EQ(b.SearchText(), "ROW 1");
  EXPECT_FALSE(b.CaseSensitive());
  EXPECT_EQ(b.TopLine(), 10);  // line 1 itself is the top line and is not searched
  EXPECT_EQ(b.messages.back(), "Searching forward for \"ROW 1\"");
  EXPECT_EQ(Text(3, 5, 20), PadRight("row 10", 20));
  Run(b, {KeyWordForChar('n')});
  EXPECT_EQ(b.TopLine(), 11);
  for (int i = 0; i < 8; ++i) con.PushKey(KeyWordForChar('N'));
  Run(b, {});
  EXPECT_EQ(b.TopLine(), 19);
  // After the last hit: the message with a click, a key (a key of code 0 does not count), and the
  // view unchanged; no wrap to the start.
  con.PushKeys({KeyWordForChar('N'), 0x0000, KeyWordForChar('q')});
  // The 'N' after 19 finds nothing and the message waits. The 0 code is passed over, 'q' dismisses
  // the message, and the Escape from the empty queue ends the loop.
  EXPECT_EQ(b.HandleKey(), 27);
  EXPECT_EQ(b.TopLine(), 19);
  EXPECT_EQ(b.messages.back(), "\"ROW 1\" Not Found.  Press any key [click]");
  EXPECT_EQ(con.KeysLeft(), 0u);
}

TEST_F(TextBrowserTest, FindExactlyKeepsTheTextsCase) {
  ListBrowser b(kArea, 35, memory);
  b.answer = "Row 2";
  Run(b, {KeyWordForChar('C'), KeyWordForChar('x')});
  EXPECT_TRUE(b.CaseSensitive());
  EXPECT_EQ(b.SearchText(), "Row 2");
  EXPECT_EQ(b.TopLine(), 1);
  ASSERT_FALSE(b.messages.empty());
  EXPECT_EQ(b.messages.back(), "\"Row 2\" Not Found.  Press any key [click]");
  b.answer = "row 2";
  Run(b, {KeyWordForChar('c')});
  EXPECT_EQ(b.TopLine(), 2);
}

TEST_F(TextBrowserTest, EmptySearchTextDoesNothing) {
  ListBrowser b(kArea, 35, memory);
  // 'N' with no search text neither prompts nor shows anything. 'F' prompts once, gets the empty
  // answer and also does nothing.
  Run(b, {KeyWordForChar('N'), KeyWordForChar('F')});
  EXPECT_TRUE(b.messages.empty());
  EXPECT_EQ(b.asked.size(), 1u);
  EXPECT_EQ(b.TopLine(), 1);
}

TEST_F(TextBrowserTest, SearchTextIsCutAt80) {
  ListBrowser b(kArea, 35, memory);
  b.answer = std::string(100, 'z');
  Run(b, {KeyWordForChar('F'), KeyWordForChar('x')});
  EXPECT_EQ(b.SearchText(), std::string(80, 'Z'));
}

TEST_F(TextBrowserTest, PlainBrowserAsksNothing) {
  HelpBrowser help({22, 4, 58, 21}, 0x0F, memory);
  // The base AskValue gives an empty answer, so 'F' on this browser searches for nothing and
  // leaves the top line at 1.
  EXPECT_EQ(help.AskValue("Search for:"), "");
  EXPECT_EQ(help.LineCount(), 18);
  EXPECT_EQ(help.GetLine(1), " F          Find text");
  EXPECT_EQ(help.GetLine(18), "Ctrl-Left   Scroll 8 chars left");
  EXPECT_EQ(help.GetLine(19), "");
  con.PushKey(KeyWordForChar('F'));
  con.SetKeyWhenEmpty(kKeyEscape);
  EXPECT_EQ(help.HandleKey(), 27);  // F asks nothing and finds nothing
  EXPECT_EQ(help.TopLine(), 1);
}

}  // namespace
}  // namespace zemp
