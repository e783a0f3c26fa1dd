/*
 * Checks the full-screen error box and the error context it reads, on a scripted console fixture.
 * A test queues an action that captures the screen, blinking and cursor state while the box waits,
 * then queues the key that answers it. Without retry, or when Abort is chosen, ShowError ends the
 * program with kFailureExitCode, which ExitCodeOf catches; any other key with retry allowed
 * returns to the caller's loop. The cases cover the box's geometry and colours, titles chosen by
 * code, system errors replaced by the last recorded system error, sound, cutting of long texts,
 * and the reset at start-up.
 */
#include "errors/error_box.h"

#include <gtest/gtest.h>

#include <string>

#include "../golden/golden.h"
#include "errors/error_text.h"
#include "errors_fixture.h"
#include "platform/console_keys.h"
#include "platform/dos_fs.h"

namespace zemp {
namespace {

using testing::ErrorsTest;
using testing::ScreenMatchesGolden;

// Concatenates s n times, giving an empty string for n of zero or less; used to build expected
// attribute runs such as "B6" twenty times.
std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class ErrorBoxTest : public ErrorsTest {
 protected:
  // The installer's background: the screen filled with character 177.
  void FillBackground() {
    // A known background lets tests prove the screen under the box is restored after it closes.
    for (int r = 1; r <= 25; ++r) con.WriteChars(r, 1, 0x17, std::string(80, '\xB1'));
  }
  // Looks at the screen while the box waits for its key, then presses key.
  void WhileWaiting(KeyWord key) {
    // The action runs while the box waits, before the key is taken; after the key the box restores
    // blinking, the cursor and the screen, so those states are captured here.
    con.PushAction([this] {
      shown = con.Dump();
      blinking_while_shown = con.Blinking();
      cursor_while_shown = con.CursorVisible();
    });
    con.PushKey(key);
  }
  // Shows the box for code with the given source and action and no retry; the program ends.
  void ShowCode(std::uint16_t code, const std::string& source, const std::string& action) {
    // SetErrorContext clears the code, so the code must be set after it.
    SetErrorContext(source, action, false);
    CurrentErrorContext().code = code;
    WhileWaiting(kKeyEnter);
    EXPECT_EQ(ExitCodeOf([] { ShowError(); }), kFailureExitCode);
  }
  void ExpectText(int row, int col, const std::string& expected) {
    EXPECT_EQ(Text(row, col, static_cast<int>(expected.size())), expected) << "row " << row;
  }
  // Row text of the box's glyph dump captured while it waited.
  std::string ShownRow(int row) const {
    const auto lines = testing::SplitLines(shown);
    // Rows are 1-based; at() throws when the dump has fewer rows than asked.
    return lines.at(static_cast<std::size_t>(row - 1));
  }

  std::string shown;
  // Both start true, so a test whose action never ran fails its EXPECT_FALSE checks.
  bool blinking_while_shown = true;
  bool cursor_while_shown = true;
};

TEST_F(ErrorBoxTest, MissingFileOpenedThroughTheTableGoldenAndEndsAfterExitProcessing) {
  // Clears notes left from earlier tests so that only this run's note is compared.
  TakeExitNotes();
  tmp.MakeDir("ZEMP");
  FillBackground();
  const std::string before = con.GlyphPlane() + con.AttrPlane();
  WhileWaiting(kKeyEnter);
  bool exit_processing_ran = false;
  // Runs a main body and then the exit processing, giving the exit code the program ends with.
  const int code = RunMainBody(
      [] {
        UntypedFile f;
        // Opening a missing file through the open-file table shows the box and never returns.
        OpenUntypefile("C:\\ZEMP\\CRT.ZMP", f, 128);
        ADD_FAILURE() << "the program went on after the error box";
      },
      [&] {
        CloseAllFiles();
        exit_processing_ran = true;
      });
  EXPECT_EQ(code, kFailureExitCode);
  EXPECT_TRUE(exit_processing_ran);
  // What the box said outlives the screen, for standard error.
  EXPECT_EQ(TakeExitNotes(),
            std::vector<std::string>{"OpenUntypefile - C:\\ZEMP\\CRT.ZMP: error 2 - File not found"});
  EXPECT_TRUE(testing::MatchesGolden("error_box_missing_file", shown));
  EXPECT_NE(shown.find(" Disk Error "), std::string::npos);
  EXPECT_NE(shown.find("OpenUntypefile - C:\\ZEMP\\CRT.ZMP"), std::string::npos);
  // The code is shown in decimal and then as four hex digits.
  EXPECT_NE(shown.find("2 - $0002"), std::string::npos);
  EXPECT_NE(shown.find("File not found "), std::string::npos);
  EXPECT_NE(shown.find("Print Screen And Notify TULMEX"), std::string::npos);
  EXPECT_NE(shown.find("Any Key Continues"), std::string::npos);
  EXPECT_FALSE(blinking_while_shown);
  EXPECT_FALSE(cursor_while_shown);
  // Three warnings, each ringing once; the box is gone and the screen under it is back.
  EXPECT_EQ(con.Bells(), 3);
  // Both planes match the snapshot taken before the box appeared.
  EXPECT_EQ(con.GlyphPlane() + con.AttrPlane(), before);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_TRUE(con.Blinking());
  EXPECT_TRUE(con.CursorVisible());
  EXPECT_EQ(PendingErrorCode(), 0);
  // The exit processing closed every file in the table.
  EXPECT_EQ(OpenFileCount(), 0);
}

TEST_F(ErrorBoxTest, BoxWithoutActionHasNineRowsAndTheButtonOnItsBottomFrame) {
  FillBackground();
  ShowCode(300, "Unpacker", "");
  EXPECT_TRUE(testing::MatchesGolden("error_box_no_action", shown));
  // Width 18 + 25 = 43 from column 18 to 60; rows 10 to 18.
  const std::string top = ShownRow(10), bottom = ShownRow(18);
  EXPECT_NE(top.find("Catastrophic Error"), std::string::npos);
  EXPECT_NE(ShownRow(14).find("Unknown error #300 "), std::string::npos);
  // With no action text the action row is left out, so the box has nine rows instead of eleven.
  EXPECT_EQ(ShownRow(16).find("Action To Take"), std::string::npos);
  EXPECT_NE(bottom.find("Any Key Continues"), std::string::npos);
  // Read after the box closed: this part of row 18 holds the background fill again.
  EXPECT_EQ(Text(18, 30, 17), "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1")
      << "the screen under the box comes back";
}

TEST_F(ErrorBoxTest, GeometryColoursAndLabels) {
  // Longest value 30 characters: width 55, columns 12 to 66, labels at 14, values at 35.
  const std::string source(30, 'S');
  con.PushAction([&] {
    // The action checks corners, colours, labels and shadow while the box waits; Escape then ends
    // the program because retry is off.
    EXPECT_EQ(Text(10, 12, 1), "\xDA");  // frame style 3
    EXPECT_EQ(Text(10, 66, 1), "\xBF");
    EXPECT_EQ(Text(20, 12, 1), "\xC0");
    EXPECT_EQ(Text(20, 66, 1), "\xD9");
    EXPECT_EQ(Attrs(10, 12, 1), "B8");
    EXPECT_EQ(Attrs(15, 13, 1), "B8");
    // The title centred on the top border.
    EXPECT_EQ(Text(10, 30, 20), " Catastrophic Error ");
    EXPECT_EQ(Attrs(10, 30, 20), Rep("7E", 20));
    // Labels of 20 characters at column 14, values at column 35.
    ExpectText(12, 14, "Error Source      :  S");
    ExpectText(13, 14, "Error Code        :  106 - $006A ");
    ExpectText(14, 14, "Error Description :  Invalid numeric format ");
    ExpectText(16, 14, "Action To Take    :  Do something ");
    // Labels and values use different attributes over their full widths.
    EXPECT_EQ(Attrs(12, 14, 20), Rep("B6", 20));
    EXPECT_EQ(Attrs(12, 35, 30), Rep("B8", 30));
    EXPECT_EQ(Attrs(16, 14, 20), Rep("B6", 20));
    // The shadow lies to the lower left.
    EXPECT_EQ(Attrs(21, 12, 1), "08");
    // The shadow takes the two columns to the left of the frame and the row below it.
    EXPECT_EQ(Attrs(15, 10, 2), "0808");
  });
  con.PushKey(kKeyEscape);
  SetErrorContext(source, "Do something", false);
  CurrentErrorContext().code = 106;
  EXPECT_EQ(ExitCodeOf([] { ShowError(); }), kFailureExitCode);
}

TEST_F(ErrorBoxTest, RetryButtonsAndAbortEndsTheProgramInEitherCase) {
  // Abort ends the program for a lower-case and an upper-case a alike.
  for (KeyWord key : {KeyWordForChar('a'), KeyWordForChar('A')}) {
    SetErrorContext("Copy", "Try again", true);
    CurrentErrorContext().code = 101;
    con.PushAction([this] {
      EXPECT_EQ(Text(18, 30, 5), "Retry");
      EXPECT_EQ(Text(18, 40, 5), "Abort");
      // The first letter of each button has its own attribute, marking it as the hot key.
      EXPECT_EQ(Attrs(18, 30, 2), "7F7E");  // the first letter is the hot one
      EXPECT_EQ(Attrs(18, 40, 2), "7F7E");
      EXPECT_EQ(Text(18, 35, 1), "\xDF");  // half-block shadow right of the label
    });
    con.PushKey(key);
    EXPECT_EQ(ExitCodeOf([] { ShowError(); }), kFailureExitCode) << key;
  }
}

TEST_F(ErrorBoxTest, WithRetryAnyOtherKeyReturnsAndTheCallerRepeats) {
  for (KeyWord key : {KeyWordForChar('r'), kKeyEnter, kKeyEscape, kKeyF1}) {
    // Clears the system errors recorded in the previous round so each key starts alike.
    ResetDosErrors();
    tmp.MakeDir("DATA");
    // The caller's loop: the file is missing at first; the user creates it before pressing the key.
    con.PushAction([this] { tmp.WriteFile("DATA/TOPIC.ZMP", "x"); });
    con.PushKey(key);
    SetErrorContext("Open TOPIC.ZMP", ActionText(), true);
    int attempts = 0;
    DosFile f;
    do {
      ++attempts;
      // The open's result becomes the pending code; zero ends the loop.
      SetPendingErrorCode(static_cast<std::uint16_t>(f.Open("C:\\DATA\\TOPIC.ZMP", DosFile::Mode::kRead)));
      if (PendingErrorCode() != 0) ShowError();
    } while (PendingErrorCode() != 0);
    EXPECT_EQ(attempts, 2) << key;
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_FALSE(con.CursorVisible()) << "the cursor stays hidden after a retry";
    f.Close();
    // Removed so that the next key's round starts with the file missing again.
    std::remove(tmp.Host("DATA/TOPIC.ZMP").c_str());
  }
}

struct TitleCase {
  std::uint16_t code;
  const char* title;
  const char* description;
};

TEST_F(ErrorBoxTest, CategoryTitlesOfCodesFromNinetyEightOn) {
  // Titles depend on the code's range; a code with no description text shows "Unknown error #" and
  // the number.
  const TitleCase kCases[] = {
      {163, " Network Problem ", "Sharing Confilct"},
      {159, " Serial Device Error ", "Printer out of paper"},
      {200, " Catastrophic Error ", "Division by zero "},
      {300, " Catastrophic Error ", "Unknown error #300 "},
      {98, " Disk Error ", "Disk Full"},
      {101, " Disk Error ", "Disk write error"},
      {203, " Memory Error ", "Heap overflow error "},
      {9903, " Filer Problem ", "File not found"},
  };
  for (const auto& c : kCases) {
    ShowCode(c.code, "Test", "");
    EXPECT_NE(ShownRow(10).find(c.title), std::string::npos) << c.code << "\n" << ShownRow(10);
    EXPECT_NE(ShownRow(14).find(std::string(":  ") + c.description), std::string::npos) << c.code;
  }
}

TEST_F(ErrorBoxTest, SystemCodesShowTheExtendedErrorAndItsLocus) {
  // The caller stored 5, but the system's last failure was "too many open files" (locus unknown).
  RecordDosError(kDosTooManyOpenFiles);
  // Code 5 is shown as 4, the last recorded system error, with that error's title and description.
  ShowCode(5, "Open", "");
  EXPECT_NE(ShownRow(13).find("4 - $0004"), std::string::npos);
  EXPECT_NE(ShownRow(14).find("Too many open files "), std::string::npos);
  EXPECT_NE(ShownRow(10).find(" Disk Error "), std::string::npos);

  RecordDosError(kDosNotEnoughMemory);  // memory locus
  // A not-enough-memory system error shows the memory title instead of the disk title.
  ShowCode(8, "Alloc", "");
  EXPECT_NE(ShownRow(10).find(" Memory Error "), std::string::npos);
  EXPECT_NE(ShownRow(14).find("Not Enough Memory"), std::string::npos);
}

TEST_F(ErrorBoxTest, SystemCodeWithoutExtendedErrorReturnsWithoutBox) {
  FillBackground();
  const std::string before = con.Dump();
  SetErrorContext("Open", ActionText(), false);
  // A system code with no recorded system error behind it makes ShowError return without drawing.
  SetPendingErrorCode(2);
  ShowError();  // no key is read: the script is empty and would throw
  EXPECT_EQ(con.Dump(), before);
  EXPECT_EQ(con.Bells(), 0);
  EXPECT_EQ(PendingErrorCode(), 2) << "the code stays for the caller's loop";
}

TEST_F(ErrorBoxTest, PendingCodeZeroTakesTheRunTimeExitCode) {
  RunTime().exit_code = 201;
  // Pending code zero makes the box show the run-time exit code instead.
  SetErrorContext("0000:0000", "", false);
  WhileWaiting(kKeyEnter);
  EXPECT_EQ(ExitCodeOf([] { ShowError(); }), kFailureExitCode);
  // 201 is shown as 201 - $00C9, and its description and title follow from that code.
  EXPECT_NE(ShownRow(13).find("201 - $00C9"), std::string::npos);
  EXPECT_NE(ShownRow(14).find("Range check error "), std::string::npos);
  EXPECT_NE(ShownRow(10).find(" Memory Error "), std::string::npos);
  // Nothing is left pending after the box.
  EXPECT_EQ(PendingErrorCode(), 0);
}

TEST_F(ErrorBoxTest, SoundSwitchOffGivesNoBellButTheSamePauses) {
  SetSoundOn(false);
  const auto waited = clock.TotalWaitedMs();
  ShowCode(300, "x", "");
  EXPECT_EQ(con.Bells(), 0);
  // The pauses between the three warnings still add up to at least 300 ms of waiting with sound
  // off.
  EXPECT_GE(clock.TotalWaitedMs() - waited, 300u);
}

TEST_F(ErrorBoxTest, LongHostPathIsCutInTheMiddleAndKeepsTheBox) {
  const std::string dir = "C:\\HOME\\SOMEBODY\\PROJECTS\\SNIPPET-COLLECTION\\ARCHIVE\\1994\\AUGUST";
  const std::string source = "OpenUntypefile - " + dir + "\\CRT.ZMP";
  // The source is longer than the 53 characters a value may take.
  ASSERT_GT(source.size(), 55u);
  FillBackground();
  RecordDosError(kDosFileNotFound);
  ShowCode(2, source, testing::kNotifyAction);
  EXPECT_TRUE(testing::MatchesGolden("error_box_long_path", shown));
  // Width 53 + 25 = 78 from column 1 to 78: both frames on the screen.
  EXPECT_EQ(ShownRow(12).substr(0, 3), "\xE2\x94\x82") << "left frame in column 1";
  // The middle of the path is replaced by "..." so that both ends stay readable.
  EXPECT_NE(ShownRow(12).find("OpenUntypefile - C:\\HOME\\...CHIVE\\1994\\AUGUST\\CRT.ZMP"),
            std::string::npos)
      << ShownRow(12);
}

// Texts of up to 53 characters pass unchanged; longer ones keep their first and last 25 characters
// joined by "...".
TEST(FitErrorBoxTextTest, CutsOnlyLongerTexts) {
  EXPECT_EQ(FitErrorBoxText(""), "");
  EXPECT_EQ(FitErrorBoxText(std::string(53, 'x')), std::string(53, 'x'));
  const std::string long_text = std::string(25, 'a') + std::string(10, 'm') + std::string(25, 'z');
  // A 60-character text becomes 25 + 3 + 25 = 53 characters, and all 10 middle letters are
  // dropped.
  EXPECT_EQ(FitErrorBoxText(long_text), std::string(25, 'a') + "..." + std::string(25, 'z'));
  EXPECT_EQ(FitErrorBoxText(long_text).size(), 53u);
}

TEST_F(ErrorBoxTest, SetErrorContextCutsAndClearsTheCode) {
  CurrentErrorContext().code = 7;
  // The source is cut to 255 characters and the action to 79, and the stored code goes back to 0.
  SetErrorContext(std::string(300, 's'), std::string(100, 'a'), true);
  EXPECT_EQ(CurrentErrorContext().source.size(), 255u);
  EXPECT_EQ(CurrentErrorContext().action.size(), 79u);
  EXPECT_TRUE(CurrentErrorContext().retry_allowed);
  EXPECT_EQ(CurrentErrorContext().code, 0);
}

TEST_F(ErrorBoxTest, StartUpEmptiesTheContextAndRestoresTheInitialActionText) {
  SetErrorContext("x", "y", true);
  SetActionText("Other");
  SetWriteErrorLog(true);
  SetPendingErrorCode(9);
  RunTime().exit_code = 204;
  // Start-up empties the context, restores the default action text, turns off the error log,
  // clears the pending and exit codes, resets the address text and enables the run-time error
  // hook.
  StartErrorHandler();
  EXPECT_EQ(CurrentErrorContext().source, "");
  EXPECT_EQ(CurrentErrorContext().action, "");
  EXPECT_FALSE(CurrentErrorContext().retry_allowed);
  EXPECT_EQ(ActionText(), "Print Screen And Call Supervisor");
  EXPECT_FALSE(WriteErrorLog());
  EXPECT_EQ(PendingErrorCode(), 0);
  EXPECT_EQ(RunTime().exit_code, 0);
  EXPECT_EQ(ErrorAddressText(), "0000:0000");
  EXPECT_TRUE(RuntimeErrorHookEnabled());
}

}  // namespace
}  // namespace zemp
