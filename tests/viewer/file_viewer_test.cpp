#include "viewer/file_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../golden/golden.h"
#include "platform/program_exit.h"
#include "util/strings.h"
#include "viewer/display_line.h"
#include "viewer_fixture.h"

namespace zemp {
namespace {

using testing::ScreenMatchesGolden;

class FileViewerTest : public testing::ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    dir.WriteFile("newfor.290", HundredLines());
  }
  // Runs the installer's call with the keys, looking at the screen after them; Escape ends.
  std::string ScreenAfter(std::initializer_list<KeyWord> keys) {
    con.PushKeys(keys);
    std::string screen;
    CaptureScreen(screen);
    con.PushKey(kKeyEscape);
    ViewNote();
    return screen;
  }
  // Row of a screen dump's glyph plane (from 1).
  static std::string DumpRow(const std::string& dump, int row) {
    return testing::SplitLines(dump)[static_cast<std::size_t>(row - 1)];
  }
};

TEST_F(FileViewerTest, TopOfAHundredLineFile) {
  std::string screen;
  CaptureScreen(screen);
  con.PushKey(kKeyEscape);
  con.SetCell(10, 10, Cell{'#', 0x4E});
  const std::string before = con.Dump();
  ViewNote();
  EXPECT_TRUE(testing::MatchesGolden("viewer/top", screen));
  EXPECT_EQ(DumpRow(screen, 1), PadRight(std::string(31, ' ') + " VIEW : NEWFOR.290 ", 80));
  EXPECT_EQ(DumpRow(screen, 2), PadRight("Line 001 The quick brown fox jumps over the lazy dog.", 80));
  EXPECT_EQ(DumpRow(screen, 24), PadRight("Line 023 The quick brown fox jumps over the lazy dog.", 80));
  // Escape puts the screen, the text attribute and the output window back.
  EXPECT_EQ(con.Dump(), before);
  EXPECT_EQ(con.TextAttr(), 0x07);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(con.KeysLeft(), 0u);
}

TEST_F(FileViewerTest, AfterEnd) {
  EXPECT_TRUE(testing::MatchesGolden("viewer/end", ScreenAfter({kKeyEnd})));
}

TEST_F(FileViewerTest, HexMode) {
  EXPECT_TRUE(testing::MatchesGolden("viewer/hex", ScreenAfter({KeyWordForChar('h')})));
}

TEST_F(FileViewerTest, StripMode) {
  EXPECT_TRUE(testing::MatchesGolden("viewer/strip", ScreenAfter({KeyWordForChar('S')})));
}

TEST_F(FileViewerTest, HelpWindow) {
  std::string help, after;
  con.PushKey(kKeyF1);
  CaptureScreen(help);
  con.PushKey(KeyWordForChar('q'));
  CaptureScreen(after);
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_TRUE(testing::MatchesGolden("viewer/help", help));
  // The help window goes and the viewer is drawn again.
  EXPECT_EQ(after, ScreenAfter({}));
}

TEST_F(FileViewerTest, SearchMovesTheLineToTheTop) {
  std::string dialog;
  con.PushKey(KeyWordForChar('f'));
  CaptureScreen(dialog);
  con.PushText("needle\r");
  EXPECT_TRUE(testing::MatchesGolden("viewer/search_found", ScreenAfter({})));
  EXPECT_TRUE(testing::MatchesGolden("viewer/search_dialog", dialog));
}

TEST_F(FileViewerTest, SearchNotFound) {
  std::string message;
  con.PushKey(KeyWordForChar('F'));
  con.PushText("missing\r");
  CaptureScreen(message);
  con.PushKey(KeyWordForChar('q'));  // dismisses the message
  const std::string after = ScreenAfter({});
  EXPECT_TRUE(testing::MatchesGolden("viewer/search_not_found", message));
  EXPECT_NE(after.find("Line : 1"), std::string::npos);
}

}  // namespace
}  // namespace zemp

namespace zemp {
namespace {

TEST_F(FileViewerTest, StatusLineFollowsLineColumnAndModes) {
  std::vector<std::string> rows;
  con.PushKeys({kKeyPageDown, kKeyDown, kKeyCtrlRight, kKeyRight, KeyWordForChar('s')});
  CaptureRows(rows);
  con.PushKey(kKeyEscape);
  ViewNote();
  const std::string& status = rows[24];
  EXPECT_EQ(status.substr(30, 12), "Line : 25   ");
  EXPECT_EQ(status.substr(43, 10), "Col : 10  ");
  EXPECT_EQ(status.substr(54, 11), "Strip[ON]  ");
  EXPECT_EQ(status.substr(66, 10), "Print[OFF]");
  EXPECT_EQ(rows[1], PadRight("The quick brown fox jumps over the lazy dog.", 80));
}

TEST_F(FileViewerTest, ExactSearchAndNextAndTheKeptDialogText) {
  std::string after_c, after_n, dialog_again;
  con.PushKey(KeyWordForChar('c'));
  con.PushText("needle\r");  // exact: "Needle" on line 42 does not count
  CaptureScreen(after_c);
  con.PushKey(kKeyHome);
  con.PushKey(KeyWordForChar('F'));
  CaptureScreen(dialog_again);
  con.PushKey(kKeyEnter);  // the dialog offers the text typed before
  con.PushKey(KeyWordForChar('n'));
  CaptureScreen(after_n);
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_EQ(DumpRow(after_c, 2), PadRight("Line 060 another needle", 80));
  EXPECT_NE(DumpRow(dialog_again, 15).find("Search for: needle"), std::string::npos);
  EXPECT_EQ(DumpRow(after_n, 2), PadRight("Line 060 another needle", 80));
}

TEST_F(FileViewerTest, DialogLeftWithEscapeSearchesNothing) {
  const std::string screen = ScreenAfter({KeyWordForChar('f'), kKeyEscape, KeyWordForChar('N')});
  EXPECT_EQ(DumpRow(screen, 2).substr(0, 8), "Line 001");
  EXPECT_EQ(con.Bells(), 0);
}

TEST_F(FileViewerTest, FileThatCannotBeOpenedShowsTheReaderStatus) {
  std::string message;
  CaptureScreen(message);
  con.PushKey(KeyWordForChar('x'));
  const std::string before = con.Dump();
  ViewFile("absent.txt", "", 15, 7, 14, 14, 15);
  EXPECT_EQ(DumpRow(message, 25), PadRight("> File not found. .. any Key", 80));
  EXPECT_EQ(DumpRow(message, 1).substr(31, 19), " VIEW : ABSENT.TXT ");
  EXPECT_EQ(clock.TotalWaitedMs(), 75u);  // the click
  EXPECT_EQ(con.Dump(), before);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(con.KeysLeft(), 0u);
}

TEST_F(FileViewerTest, TitleGivenIsShownInsteadOfTheName) {
  const std::string screen = [&] {
    std::string s;
    CaptureScreen(s);
    con.PushKey(kKeyEscape);
    ViewFile("newfor.290", "What is new", 15, 7, 14, 14, 15);
    return s;
  }();
  EXPECT_EQ(DumpRow(screen, 1).substr(0, 80), CenterText(" VIEW : What is new ", 79).insert(0, " ").substr(0, 80));
}

TEST_F(FileViewerTest, NoReaderEndsTheProgramWithExitCodeOne) {
  // More than 8191 blocks of 8192 bytes: the reader cannot index it (the file is sparse).
  std::filesystem::resize_file(dir.Host("newfor.290"), 8192ull * 8192ull);
  std::string message;
  CaptureScreen(message);
  con.PushKey(KeyWordForChar('x'));
  TakeExitNotes();
  try {
    ViewNote();
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(DumpRow(message, 25), PadRight("> Big Problem ???? .. Any Key", 80));
  std::string all = con.GlyphPlane();
  EXPECT_NE(all.find("Not enough memory."), std::string::npos);
  // Restoring the terminal takes the screen away: the message waits for standard error.
  EXPECT_EQ(TakeExitNotes(), std::vector<std::string>{"Not enough memory."});
}

TEST_F(FileViewerTest, TallScreenUsesEveryRow) {
  ASSERT_TRUE(con.SetTallMode(true));
  ASSERT_EQ(con.Height(), 50);
  std::vector<std::string> rows;
  con.PushKey(kKeyPageDown);
  CaptureRows(rows);
  con.PushKey(kKeyEscape);
  ViewNote();
  // 48 rows of text (2 to 49), the status on row 50; PgDn moves by 48 lines.
  EXPECT_EQ(rows[1].substr(0, 8), "Line 049");
  EXPECT_EQ(rows[48].substr(0, 8), "Line 096");
  EXPECT_EQ(rows[49].substr(30, 12), "Line : 49   ");
}

// A note written with a Linux editor (LF ends) shows the same rows as one with CR LF, also after
// moving to the end and back.
TEST_F(FileViewerTest, NoteWithLinuxLineEndsShowsItsLines) {
  std::string crlf = HundredLines();
  std::string lf;
  for (char c : crlf) {
    if (c != '\r') lf += c;
  }
  ASSERT_NE(lf, crlf);
  dir.WriteFile("newfor.290", crlf);
  const std::string expected = ScreenAfter({kKeyEnd, kKeyHome});
  dir.WriteFile("newfor.290", lf);
  const std::string shown = ScreenAfter({kKeyEnd, kKeyHome});
  EXPECT_EQ(DumpRow(shown, 3), PadRight("Line 002 The quick brown fox jumps over the lazy dog.", 80));
  EXPECT_EQ(shown, expected);
}

TEST_F(FileViewerTest, EmptyFileShowsEmptyRows) {
  dir.WriteFile("newfor.290", "");
  std::vector<std::string> rows;
  con.PushKeys({kKeyEnd, kKeyDown, kKeyPageDown});
  CaptureRows(rows);
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_EQ(rows[1], std::string(80, ' '));
  EXPECT_EQ(rows[23], std::string(80, ' '));
  EXPECT_EQ(rows[24].substr(30, 12), "Line : 1    ");
}

TEST_F(FileViewerTest, HomeAfterTheLastLineCostsOneBlockRead) {
  std::string text;
  for (int n = 1; n <= 20000; ++n) text += "line " + std::to_string(n) + " of a file of many blocks\r\n";
  dir.WriteFile("big.txt", text);
  FileViewer viewer({}, memory);
  ASSERT_EQ(viewer.Open("BIG.TXT", "BIG.TXT"), FileViewer::OpenResult::kReady);
  ASSERT_EQ(viewer.LineCount(), 20000);
  viewer.GoEnd();
  EXPECT_EQ(Text(24, 1, 16), "line 20000 of a ");
  const auto before = viewer.Reader()->file.blockReads;
  viewer.GoHome();  // 23 rows from line 1: one seek to offset 0, one block
  EXPECT_EQ(viewer.Reader()->file.blockReads - before, 1u);
  EXPECT_EQ(Text(2, 1, 8), "line 1 o");
  EXPECT_EQ(Text(24, 1, 8), "line 23 ");
}

}  // namespace
}  // namespace zemp

namespace zemp {
namespace {

class FileViewerPrintTest : public FileViewerTest {
 protected:
  void SetUp() override {
    FileViewerTest::SetUp();
    OverrideEnvironment({{"LPT1", dir.Host("lpt1.prn")}});
  }
  // Lines from to to of the test file as shown (tabs expanded), each with its line end.
  static std::string Lines(int from, int to) {
    const std::vector<std::string> all = testing::SplitLines(HundredLines());
    std::string text;
    for (int n = from; n <= to; ++n) {
      std::string line = all[static_cast<std::size_t>(n - 1)];
      line.pop_back();  // the carriage return left by the split at line feeds
      text += ExpandTabs(line) + "\r\n";
    }
    return text;
  }
  std::string Printed() { return dir.ReadFile("lpt1.prn"); }
};

TEST_F(FileViewerPrintTest, RowsTwoToTheLastThenEachNewBottomRowThenAFormFeed) {
  std::vector<std::string> rows;
  std::string printed_on, printed_after_downs;
  con.PushKey(KeyWordForChar('p'));
  con.PushAction([&] { printed_on = Printed(); });
  CaptureRows(rows);
  con.PushKeys({kKeyPageDown, kKeyPageDown, kKeyDown, kKeyDown});
  con.PushAction([&] { printed_after_downs = Printed(); });
  con.PushKey(KeyWordForChar('P'));
  con.PushKey(kKeyDown);  // printing is off again: nothing more
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_EQ(rows[24].substr(66, 9), "Print[ON]");
  EXPECT_EQ(printed_on, Lines(2, 23));
  // Page down twice draws all rows again (rows 2 to 23 of each page), then each Down prints its
  // new bottom row.
  EXPECT_EQ(printed_after_downs,
            Lines(2, 23) + Lines(25, 46) + Lines(48, 69) + Lines(70, 70) + Lines(71, 71));
  EXPECT_EQ(Printed(), printed_after_downs + "\f\r\n");
}

TEST_F(FileViewerPrintTest, EscapeWhilePrintingEndsThePrintoutWithAFormFeed) {
  con.PushKeys({KeyWordForChar('P'), kKeyDown, kKeyEscape});
  ViewNote();
  EXPECT_EQ(Printed(), Lines(2, 23) + Lines(24, 24) + "\f\r\n");
}

TEST_F(FileViewerPrintTest, PrintedLinesAreTheWholeShownLines) {
  // The printout has the transformed line from its start, whatever the first column.
  con.PushKeys({kKeyCtrlRight, KeyWordForChar('s'), kKeyDown, kKeyDown});
  con.PushKey(KeyWordForChar('P'));
  con.PushKey(kKeyEscape);
  ViewNote();
  const std::string printed = Printed();
  EXPECT_EQ(printed.substr(0, 22), "Line 004 The quick bro");
  EXPECT_NE(printed.find("Line 005 WordStar softmarks\r\n"), std::string::npos);
  EXPECT_NE(printed.find("Line 025 The quick brown fox jumps over the lazy dog.\r\n\f\r\n"),
            std::string::npos);
}

TEST_F(FileViewerPrintTest, PrinterThatRefusesEndsPrintingWithAMessage) {
  int bytes_offered = 0;
  SetPrinterService([&](int, std::uint8_t) {
    ++bytes_offered;
    return kPrinterTimeOut;
  });
  std::vector<std::string> message, after;
  con.PushKey(KeyWordForChar('P'));
  CaptureRows(message);
  con.PushKey(KeyWordForChar('k'));  // dismisses the message
  con.PushKey(kKeyDown);
  CaptureRows(after);
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_EQ(message[24], PadRight("> LPT1 not ready (status 1) .. any Key", 80));
  EXPECT_EQ(after[24].substr(66, 10), "Print[OFF]");
  EXPECT_EQ(after[1].substr(0, 8), "Line 002");
  EXPECT_EQ(bytes_offered, 1);  // no more lines, and no form feed at the end
  EXPECT_EQ(con.KeysLeft(), 0u);
}

TEST_F(FileViewerPrintTest, NothingIsPrintedWithoutPrintMode) {
  con.PushKeys({kKeyDown, kKeyPageDown, kKeyEnd});
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_FALSE(dir.Exists("lpt1.prn"));
}

}  // namespace
}  // namespace zemp

namespace zemp {
namespace {

// The replay waits after every line: this clock records each wait and lets a test act right after
// wait n (the keys of a replay are taken as soon as they are waiting, so a key meant for a later
// moment is pushed from here).
class HookedClock final : public Clock {
 public:
  explicit HookedClock(FakeClock& inner) : inner_(inner) {}
  std::uint32_t Ticks() override { return inner_.Ticks(); }
  DateTime Now() override { return inner_.Now(); }
  void WaitMs(std::uint32_t ms) override {
    inner_.WaitMs(ms);
    waits.push_back(ms);
    if (on_wait) on_wait(waits.size());
  }
  std::vector<std::uint32_t> waits;
  std::function<void(std::size_t)> on_wait;

 private:
  FakeClock& inner_;
};

class AnsiReplayTest : public FileViewerTest {
 protected:
  void SetUp() override {
    FileViewerTest::SetUp();
    SetClock(&hooked);
  }
  // n plain lines after a first line that sets a colour (so the replay starts at once).
  void WriteColouredLines(int n) {
    std::string text = "\x1B[32mgreen\r\n";
    for (int i = 2; i <= n; ++i) text += "plain " + std::to_string(i) + "\r\n";
    dir.WriteFile("newfor.290", text);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= con.Height(); ++r) rows.push_back(con.RowBytes(r));
    return rows;
  }
  HookedClock hooked{clock};
};

TEST_F(AnsiReplayTest, ColoursCursorMovesAndClearingReplayIntoTheCells) {
  dir.WriteFile("newfor.290",
                "\x1B[2J\x1B[1;31mRED\x1B[0m plain\r\n"
                "\x1B[5;10H\x1B[44;33mAT\r\n"
                "@wait@ here\r\n"
                "\x1B[s\x1B[10;1HX\x1B[u Y\x1B[K\r\n"
                "\x1B[7mreverse\x1B[A\x1B[3Cup\r\n");
  std::vector<std::string> at_wait, at_end, after;
  std::string end_attrs;
  hooked.on_wait = [&](std::size_t n) {
    if (n == 2) {  // the next line holds @WAIT@ and waits for a key
      CaptureRows(at_wait);
      con.PushKey(KeyWordForChar('w'));
      con.PushPause();  // keys after this count as typed later: the flush keeps them
    }
    if (n == 5) {  // the last line: the replay waits for a key at its end
      CaptureRows(at_end);
      con.PushAction([&] { end_attrs = con.AttrPlane(); });
      con.PushKey(KeyWordForChar('e'));
      CaptureRows(after);
      con.PushKey(kKeyEscape);
    }
  };
  ViewNote();

  EXPECT_EQ(hooked.waits, (std::vector<std::uint32_t>{50, 50, 50, 50, 50}));
  ASSERT_FALSE(at_wait.empty());
  EXPECT_EQ(at_wait[6].substr(0, 24), ".. any key continues .. ");
  EXPECT_EQ(at_wait[7], std::string(80, ' '));  // the @WAIT@ line itself comes after the key
  EXPECT_EQ(at_wait[24].substr(0, 40), "            + Speed Up    - Slow Down   ");
  ASSERT_FALSE(at_end.empty());
  EXPECT_EQ(at_end[24], PadRight(" ... Any key Continues ..", 80));
  // Row 2 (the window's first row): bold red, then plain after the reset.
  EXPECT_EQ(at_end[1].substr(0, 10), "RED plain ");
  const std::vector<std::string> attrs = testing::SplitLines(end_attrs);
  EXPECT_EQ(attrs[1].substr(0, 20), "0C0C0C0707070707070F");  // cleared in the text colour
  // Row 5, column 10 of the window is screen row 6: yellow (brown) on blue.
  EXPECT_EQ(at_end[5].substr(9, 2), "AT");
  EXPECT_EQ(attrs[5].substr(18, 4), "1616");
  EXPECT_EQ(at_end[6].substr(0, 23), ".. any key continues ..");
  EXPECT_EQ(at_end[7].substr(0, 11), "@wait@ here");
  // Saved and restored cursor: X on window row 10, then " Y" back on row 9; the rest of that
  // row cleared in the current colours.
  EXPECT_EQ(at_end[10].substr(0, 1), "X");
  EXPECT_EQ(at_end[8].substr(0, 3), " Y ");
  EXPECT_EQ(attrs[8].substr(4, 4), "1616");
  // Reverse video, then one row up and three columns right.
  EXPECT_EQ(at_end[9].substr(0, 7), "reverse");
  EXPECT_EQ(attrs[9].substr(0, 2), "61");
  EXPECT_EQ(at_end[8].substr(10, 2), "up");
  // Everything else of the text area is blank after the clearing.
  EXPECT_EQ(at_end[2], std::string(80, ' '));
  EXPECT_EQ(at_end[23], std::string(80, ' '));
  // Afterwards the normal view is drawn from line 1, with the escapes shown as characters.
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[1].substr(0, 4), "\x1B[2J");
  EXPECT_EQ(after[24].substr(30, 12), "Line : 1    ");
  EXPECT_FALSE(con.AnsiOutput());
  EXPECT_EQ(con.KeysLeft(), 0u);
}

TEST_F(AnsiReplayTest, EachLineWaitsTheDelayAndMinusAndPlusChangeIt) {
  WriteColouredLines(5);
  // A waiting key is taken right after the line is written.
  con.PushKey(KeyWordForChar('-'));  // after line 1: 100
  con.PushKey(kKeyPadMinus);         // after line 2: 150
  con.PushKey(KeyWordForChar('+'));  // after line 3: 100
  con.SetKeyWhenEmpty(kKeyEscape);
  ViewNote();
  EXPECT_EQ(hooked.waits, (std::vector<std::uint32_t>{100, 150, 100, 100, 100}));
}

TEST_F(AnsiReplayTest, PlusStopsAtNoDelay) {
  WriteColouredLines(4);
  con.PushKeys({kKeyPadPlus, kKeyPadPlus, KeyWordForChar('+')});
  con.SetKeyWhenEmpty(kKeyEscape);
  ViewNote();
  EXPECT_EQ(hooked.waits, (std::vector<std::uint32_t>{0, 0, 0, 0}));
}

TEST_F(AnsiReplayTest, EscapeStopsTheReplay) {
  WriteColouredLines(6);
  con.PushKey(KeyWordForChar('x'));  // after line 1: no effect
  con.PushKey(kKeyEscape);           // after line 2: stop, without the wait
  std::vector<std::string> rows;
  CaptureRows(rows);
  con.PushKey(KeyWordForChar('e'));
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_EQ(hooked.waits, (std::vector<std::uint32_t>{50}));
  EXPECT_EQ(rows[1].substr(0, 6), "green ");
  EXPECT_EQ(rows[2].substr(0, 8), "plain 2 ");
  EXPECT_EQ(rows[3], std::string(80, ' '));
  EXPECT_EQ(rows[24], PadRight(" ... Any key Continues ..", 80));
}

TEST_F(AnsiReplayTest, SpacePausesUntilAKey) {
  WriteColouredLines(3);
  std::vector<std::string> paused, done;
  con.PushKey(kKeySpace);  // after line 1
  CaptureRows(paused);
  con.PushKey(KeyWordForChar('k'));  // continues
  hooked.on_wait = [&](std::size_t n) {
    if (n == 3) done = Rows();
  };
  con.SetKeyWhenEmpty(kKeyEscape);
  ViewNote();
  EXPECT_EQ(paused[1].substr(0, 5), "green");
  EXPECT_EQ(paused[2], std::string(80, ' '));
  EXPECT_EQ(done[3].substr(0, 7), "plain 3");
  EXPECT_EQ(hooked.waits.size(), 3u);
}

TEST_F(AnsiReplayTest, TKeyReplaysAnyFileThenShowsItFromTheTop) {
  // No escape sequence in the first lines: no replay at the start.
  std::vector<std::string> first, replay, after;
  CaptureRows(first);
  con.PushKeys({kKeyEnd, KeyWordForChar('t')});
  hooked.on_wait = [&](std::size_t n) {
    if (n == 100) {
      replay = Rows();
      con.PushKey(KeyWordForChar('e'));
      CaptureRows(after);
      con.PushKey(kKeyEscape);
    }
  };
  ViewNote();
  EXPECT_EQ(first[1].substr(0, 8), "Line 001");
  EXPECT_EQ(hooked.waits, std::vector<std::uint32_t>(100, 50));
  // The window scrolled as the 100 lines went through it: the last 22 lines and an empty row.
  ASSERT_FALSE(replay.empty());
  EXPECT_EQ(replay[1].substr(0, 8), "Line 079");
  EXPECT_EQ(replay[22].substr(0, 8), "Line 100");
  EXPECT_EQ(replay[23], std::string(80, ' '));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[1].substr(0, 8), "Line 001");  // then as Home
  EXPECT_EQ(after[24].substr(30, 12), "Line : 1    ");
}

TEST_F(AnsiReplayTest, ChangedDelayIsKeptForTheNextReplayOfTheSameViewer) {
  WriteColouredLines(3);
  con.PushKeys({KeyWordForChar('-'), KeyWordForChar('-')});  // 100, then 150
  hooked.on_wait = [&](std::size_t n) {
    if (n == 3) con.PushKeys({KeyWordForChar('e'), KeyWordForChar('T')});
  };
  con.SetKeyWhenEmpty(kKeyEscape);
  ViewNote();
  EXPECT_EQ(hooked.waits, (std::vector<std::uint32_t>{100, 150, 150, 150, 150, 150}));
  // A new viewer starts again at 50 ms.
  hooked.waits.clear();
  hooked.on_wait = nullptr;
  ViewNote();
  EXPECT_EQ(hooked.waits, (std::vector<std::uint32_t>{50, 50, 50}));
}

TEST_F(AnsiReplayTest, ReplayAtTheStartOnlyWithEscapeBracketInTheFirst20Lines) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line\r\n";
  text += "\x1B[31mlate\r\n";
  dir.WriteFile("newfor.290", text);
  std::vector<std::string> rows;
  CaptureRows(rows);
  con.PushKey(kKeyEscape);
  ViewNote();
  EXPECT_EQ(rows[24].substr(0, 5), " PgDn");
  EXPECT_TRUE(hooked.waits.empty());
}

}  // namespace
}  // namespace zemp
