#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/console_keys.h"
#include "platform/memory_console.h"

namespace zemp {
namespace {

TEST(Console, CellsOutsideTheScreenAreIgnored) {
  MemoryConsole con;
  con.WriteChars(1, 78, 0x1F, "ABCDE");  // cut at column 80
  EXPECT_EQ(con.RowBytes(1).substr(77), "ABC");
  EXPECT_EQ(con.RowBytes(2).substr(0, 2), "  ");
  con.SetCell(0, 1, Cell{'X', 1});
  con.SetCell(26, 1, Cell{'X', 1});
  EXPECT_EQ(con.GetCell(26, 1), Cell{});
  EXPECT_EQ(con.GetCell(1, 80), (Cell{'C', 0x1F}));
}

TEST(Console, SetAttrsKeepsCharacters) {
  MemoryConsole con;
  con.WriteChars(3, 1, 0x07, "abc");
  con.SetAttrs(3, 2, 5, 0x4E);
  EXPECT_EQ(con.RowBytes(3).substr(0, 3), "abc");
  EXPECT_EQ(con.RowAttrs(3).substr(0, 14), "074E4E4E4E4E07");
}

TEST(Console, ScrollRectangleUpAndDown) {
  MemoryConsole con;
  for (int r = 1; r <= 4; ++r) con.WriteChars(r, 1, 0x07, std::string(4, static_cast<char>('0' + r)));
  con.ScrollUp({2, 2, 4, 3}, 0x30);
  EXPECT_EQ(con.RowBytes(1).substr(0, 4), "1111");
  EXPECT_EQ(con.RowBytes(2).substr(0, 4), "2332");
  EXPECT_EQ(con.RowBytes(3).substr(0, 4), "3443");
  EXPECT_EQ(con.RowBytes(4).substr(0, 4), "4  4");
  EXPECT_EQ(con.RowAttrs(4).substr(0, 8), "07303007");
  con.ScrollDown({1, 1, 4, 1}, 0x11);
  EXPECT_EQ(con.RowBytes(1).substr(0, 1), " ");
  EXPECT_EQ(con.RowBytes(2).substr(0, 1), "1");
  EXPECT_EQ(con.RowBytes(4).substr(0, 1), "3");
}

TEST(Console, TextOutputWrapsAndScrollsInsideTheWindow) {
  MemoryConsole con;
  con.WriteChars(6, 10, 0x07, "outside");
  con.SetOutputWindow({3, 5, 4, 8});  // 2 rows of 4 columns
  con.SetTextAttr(0x1E);
  con.ClearOutputWindow();
  EXPECT_EQ(con.CursorRow(), 3);
  EXPECT_EQ(con.CursorCol(), 5);
  con.Write("abcdefgh");  // fills both rows, wraps, scrolls once at the end
  EXPECT_EQ(con.RowBytes(3).substr(4, 4), "efgh");
  EXPECT_EQ(con.RowBytes(4).substr(4, 4), "    ");
  EXPECT_EQ(con.RowAttrs(4).substr(8, 8), "1E1E1E1E");
  con.WriteLine("xy");
  EXPECT_EQ(con.RowBytes(3).substr(4, 4), "xy  ");  // the line end scrolled it up
  EXPECT_EQ(con.RowBytes(4).substr(4, 4), "    ");
  EXPECT_EQ(con.CursorRow(), 4);
  EXPECT_EQ(con.CursorCol(), 5);
  EXPECT_EQ(con.RowBytes(6).substr(9, 7), "outside");
}

TEST(Console, TextOutputRingsTheBellAndShowsOtherControls) {
  MemoryConsole con;
  con.Write("\a\aToo\x1b\b!");
  EXPECT_EQ(con.Bells(), 2);
  EXPECT_EQ(con.RowBytes(1).substr(0, 4), "Too!");
}

TEST(Console, AnsiOutputMovesColoursAndClears) {
  MemoryConsole con;
  con.SetOutputWindow({2, 3, 10, 40});
  con.SetTextAttr(0x07);
  con.SetAnsiOutput(true);
  con.Write("\x1b[2J\x1b[3;5HAB\x1b[1;33;44mC\x1b[0m\x1b[sD\x1b[2CE\x1b[uF");
  EXPECT_EQ(con.RowBytes(4).substr(6, 8), "ABCF  E ");
  EXPECT_EQ(con.GetCell(4, 9).attr, 0x1E);  // bright yellow on blue
  EXPECT_EQ(con.GetCell(4, 10).attr, 0x07);
  con.Write("\x1b[5;7mR\x1b[K");
  EXPECT_EQ(con.GetCell(4, 11).attr, 0xF0);  // reverse of light grey, blinking
  EXPECT_EQ(con.RowBytes(4).substr(11, 5), "     ");
  con.Write("\x1b[99;99H");  // clamped into the window
  EXPECT_EQ(con.CursorRow(), 10);
  EXPECT_EQ(con.CursorCol(), 40);
  // A sequence split over two writes still acts; with ANSI off Escape is shown.
  con.Write("\x1b[1;");
  con.Write("1HQ");
  EXPECT_EQ(con.GetCell(2, 3).ch, 'Q');
  con.SetAnsiOutput(false);
  con.Write("\x1b[m");
  EXPECT_EQ(con.RowBytes(2).substr(3, 3), "\x1b[m");
}

// Hostile numbers never overflow: huge counts stop at the window edge, numbers too long for any
// integer count as huge, and broken sequences end without moving anything else.
TEST(Console, AnsiHostileSequencesStayInsideTheWindow) {
  struct Case {
    std::string sequence;
    int row, col;             // cursor afterwards (screen rows and columns)
    std::string shown = "";   // text the sequence leaves at the start position, if any
  };
  // Window rows 2-10, columns 3-40; every case starts at row 5, column 10 of the window (6, 12).
  const std::string many_params = [] {
    std::string s = "\x1b[";
    for (int i = 0; i < 200; ++i) s += "2147483647;";
    return s + "B";
  }();
  const Case cases[] = {
      {"\x1b[2147483647B", 10, 12},
      {"\x1b[2147483647C", 6, 40},
      {"\x1b[2147483647A", 2, 12},
      {"\x1b[2147483647D", 6, 3},
      {"\x1b[2147483647;2147483647H", 10, 40},
      {"\x1b[2147483647;2147483647f", 10, 40},
      {"\x1b[99999999999999999999999B", 10, 12},  // longer than any integer
      {"\x1b[4294967295C", 6, 40},                // -1 read as unsigned
      {"\x1b[2147483648D", 6, 3},                 // INT_MAX + 1
      {"\x1b[0B", 7, 12},                         // zero moves one
      {"\x1b[;;;;B", 7, 12},                      // only missing numbers
      {many_params, 10, 12},
      {"\x1b[-5B", 6, 14, "5B"},                  // '-' ends the sequence; the rest is text
      {"\x1b[12\nAB", 6, 14, "AB"},               // unterminated: cut by the line feed
      {"\x1b[2147483647m\x1b[2147483647J\x1b[2147483647K", 6, 12},
      {"\x1b[2147483647s\x1b[9B\x1b[2147483647u", 6, 12},  // saved and restored
      {"\x1b[=2147483647h\x1b[?2147483647l", 6, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sequence));
    MemoryConsole con;
    con.SetOutputWindow({2, 3, 10, 40});
    con.SetTextAttr(0x07);
    con.SetAnsiOutput(true);
    con.Write("\x1b[2J\x1b[5;10H");
    con.Write(c.sequence);
    EXPECT_EQ(con.CursorRow(), c.row);
    EXPECT_EQ(con.CursorCol(), c.col);
    const std::string expected = c.shown + std::string(4 - c.shown.size(), ' ');
    EXPECT_EQ(con.RowBytes(6).substr(11, 4), expected);
    EXPECT_EQ(con.GetCell(6, 12).attr, 0x07);
    // The interpreter is back in plain text afterwards.
    con.Write("\x1b[1;1HZ");
    EXPECT_EQ(con.GetCell(2, 3).ch, 'Z');
  }
}

TEST(Console, TallModeNeedsRoom) {
  MemoryConsole small(25, kAdapterVgaColour, 30);
  EXPECT_FALSE(small.SetTallMode(true));
  EXPECT_EQ(small.Height(), 25);
  MemoryConsole mid(25, kAdapterVgaColour, 45);
  EXPECT_TRUE(mid.SetTallMode(true));
  EXPECT_EQ(mid.Height(), 43);
  MemoryConsole big(25, kAdapterVgaColour, 60);
  EXPECT_TRUE(big.SetTallMode(true));
  EXPECT_EQ(big.Height(), 50);
  EXPECT_EQ(big.OutputWindow(), (ScreenRect{1, 1, 50, 80}));
  EXPECT_TRUE(big.SetTallMode(false));
  EXPECT_EQ(big.Height(), 25);
}

TEST(MemoryConsole, ScriptedKeysPeekReadAndFlush) {
  MemoryConsole con;
  con.PushText("a");
  con.PushKey(kKeyF1);
  int seen = 0;
  con.PushAction([&] { seen = con.KeysRead(); });
  con.PushKey(kKeyEscape);
  EXPECT_EQ(con.PeekKey(), KeyWord{0x1E61});
  EXPECT_EQ(con.ReadKey(), KeyWord{0x1E61});
  con.FlushKeys();  // drops F1, not the Escape typed later
  EXPECT_EQ(con.ReadKey(), kKeyEscape);
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(con.PeekKey().has_value());
  EXPECT_THROW(con.ReadKey(), MemoryConsole::OutOfKeys);
  con.SetKeyWhenEmpty(kKeyEnter);
  EXPECT_EQ(con.ReadKey(), kKeyEnter);
}

TEST(ConsoleKeys, KeyWordsAndCodes) {
  EXPECT_EQ(KeyWordForChar(27), 283);
  EXPECT_EQ(KeyWordForChar(' '), 14624);
  EXPECT_EQ(KeyWordForChar('-'), 3117);
  EXPECT_EQ(KeyWordForChar('+'), 3371);
  EXPECT_EQ(KeyWordForChar(0x84), 0x0084);
  struct Case {
    KeyWord key;
    int code;
  } cases[] = {{kKeyF1, 187},   {kKeyF10, 196},   {kKeyHome, 199},     {kKeyUp, 200},
               {kKeyPageUp, 201}, {kKeyLeft, 203}, {kKeyRight, 205},   {kKeyEnd, 207},
               {kKeyDown, 208}, {kKeyPageDown, 209}, {kKeyInsert, 210}, {kKeyDelete, 211},
               {kKeyCtrlLeft, 243}, {kKeyCtrlRight, 244}, {kKeyEscape, 27}, {0, 0},
               {FunctionKey(2), 188}};
  for (const auto& c : cases) EXPECT_EQ(KeyCodeOf(c.key), c.code) << c.key;
}

TEST(Console, CurrentConsoleIsReplaceable) {
  MemoryConsole mine;
  SetConsole(&mine);
  EXPECT_EQ(&CurrentConsole(), &mine);
  SetConsole(nullptr);
  EXPECT_NE(&CurrentConsole(), &mine);
}

}  // namespace
}  // namespace zemp
