// The program shell's run (its start-up and exit processing, the whole run under the error
// handler) and the proposal of the collection directory.
#include "shell/program_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "../collection/collection_fixture.h"
#include "collection/colour_scheme.h"
#include "collection/reader_settings.h"
#include "errors/error_context.h"
#include "packet/message_box.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "shell/path_dialog.h"
#include "ui/printer.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace zemp {
namespace {

using testing::CollectionFixture;

// Fixture for FindCollectionDir: the run is started in SetUp, so the search can show message boxes
// and read the environment each test overrides.
class FindCollectionDirTest : public CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    StartModules();
  }
  // FindCollectionDir takes dir by reference and leaves its answer there. The default "" means no
  // incoming value, so the variable and the search decide.
  std::string Find(std::string dir = "") {
    FindCollectionDir(dir);
    return dir;
  }
};

// The value "c:/snip" comes back upper-cased, with backslashes and a closing backslash. The packet
// under OTHER plays no part.
TEST_F(FindCollectionDirTest, VariableNamingADirectoryWinsWithoutSearch) {
  tmp.MakeDir("SNIP");
  Write("OTHER/CRT.ZMP", "x");
  OverrideEnvironment({{"ZEMP", "c:/snip"}});
  EXPECT_EQ(Find(), "C:\\SNIP\\");
}

// Each is said once in a message box (read back at its key) before the search takes over.
TEST_F(FindCollectionDirTest, VariableNamingAFileOrNothingFallsBackToTheSearch) {
  Write("NOTADIR", "x");
  Write("DEEP/DOWN/DOS.ZMP", "x");
  // None of the three values names a directory. Each round queues an action that copies row 13 and
  // one Enter key (0x1C0D), so the test sees the box's text and that exactly one key was used.
  for (const std::string value : {"C:\\NOTADIR", "C:\\MISSING", "C:\\DEEP\\DOWN\\DOS.ZMP"}) {
    SCOPED_TRACE(value);
    OverrideEnvironment({{"ZEMP", value}});
    std::string row;
    // The action runs while the box waits for its key, before the Enter is read, so row holds the
    // box's text.
    console.PushAction([&] { row = console.RowText(13); });
    console.PushKey(0x1C0D);
    EXPECT_EQ(Find(), "C:\\DEEP\\DOWN\\");
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_NE(row.find("ZEMP: \"" + value + "\" is not a directory"), std::string::npos) << row;
  }
  // Not set or empty: nothing to say.
  OverrideEnvironment({{"ZEMP", ""}});
  // With an empty value no box appears, so the keys read stay at the three of the loop.
  EXPECT_EQ(Find(), "C:\\DEEP\\DOWN\\");
  EXPECT_EQ(console.KeysRead(), 3u);
}

// The variable's name is an optional prefix, and the path is quoted. A 200-character path is cut
// at its start with "...", so the text stays within 74 characters and keeps its end.
TEST(NotADirectoryText, NamesThePathAndFitsAMessageBox) {
  EXPECT_EQ(NotADirectoryText("C:\\NOWHERE"), "\"C:\\NOWHERE\" is not a directory");
  EXPECT_EQ(NotADirectoryText("", "ZEMP"), "ZEMP: \"\" is not a directory");
  const std::string long_path = "C:\\" + std::string(200, 'D') + "\\END.TXT";
  const std::string text = NotADirectoryText(long_path, "ZEMP");
  EXPECT_LE(text.size(), 74u);  // the widest text a button message shows on 80 columns
  EXPECT_EQ(text.rfind("ZEMP: \"...DDD", 0), 0u) << text;  // shortened at its start
  EXPECT_NE(text.find("DDD\\END.TXT\" is not a directory"), std::string::npos) << text;
}

// PATH is searched in its order: C:\BIN holds no packet, so C:\TOOLS is found.
TEST_F(FindCollectionDirTest, PacketOnlyInADirectoryOnPath) {
  Write("TOOLS/CRT.ZMP", "x");
  OverrideEnvironment({{"PATH", "C:\\BIN;C:\\TOOLS"}});
  EXPECT_EQ(Find(), "C:\\TOOLS\\");
}

TEST_F(FindCollectionDirTest, PacketsInTheCurrentDirectoryComeFirst) {
  Write("CRT.ZMP", "x");
  Write("A/DOS.ZMP", "x");
  EXPECT_EQ(Find(), "C:\\");
}

TEST_F(FindCollectionDirTest, NoPacketAnywhereGivesTheCurrentDirectory) {
  tmp.MakeDir("WORK");
  ASSERT_EQ(DosChangeDir("C:\\WORK"), 0);
  EXPECT_EQ(Find(), "C:\\WORK");
  ASSERT_EQ(DosChangeDir("C:\\"), 0);
}

// An incoming value is kept over the search and cut after its last backslash, although C:\SNIP
// holds nothing.
TEST_F(FindCollectionDirTest, IncomingValueIsKeptAndCutToItsDirectory) {
  Write("ELSEWHERE/CRT.ZMP", "x");
  EXPECT_EQ(Find("C:\\SNIP\\CRT.ZMP"), "C:\\SNIP\\");
}

class ProgramRunTest : public CollectionFixture {};

// StartModules records the start directory. The first EndRun closes windows, returns there, shows
// the cursor and leaves tall mode; a second EndRun does nothing.
TEST_F(ProgramRunTest, StartupSetsActionTextAndExitRunsOnce) {
  tmp.MakeDir("SUB");
  StartModules();
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(ActionText(), "Print Screen And Notify TULMEX");
  EXPECT_EQ(program->StartDir(), "C:\\");
  ASSERT_EQ(DosChangeDir("C:\\SUB"), 0);
  OpenWindow(
      {5, 5, 5, 20},
      {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 1, .shadow_style = 11, .effect = 21});
  console.SetCursorShape(kCursorHidden);
  ASSERT_TRUE(console.SetTallMode(true));

  EndRun();
  EXPECT_FALSE(program->Running());
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(DosCurrentDir(), "C:\\");
  EXPECT_TRUE(console.CursorVisible());
  EXPECT_FALSE(console.TallMode());

  // A second exit does nothing: the directory changed since stays.
  ASSERT_EQ(DosChangeDir("C:\\SUB"), 0);
  EndRun();
  EXPECT_EQ(DosCurrentDir(), "C:\\SUB");
  ASSERT_EQ(DosChangeDir("C:\\"), 0);
}

// Tall mode that was on before the run started is not turned off at exit.
TEST_F(ProgramRunTest, TallModeOfTheStartIsKept) {
  ASSERT_TRUE(console.SetTallMode(true));
  StartModules();
  EndRun();
  EXPECT_TRUE(console.TallMode());
}

// The pause holds the Enter until the program runs. The fatal box takes that key and ends the run
// at once, so `after` stays false, and the exit processing puts back the cursor and directory.
TEST_F(ProgramRunTest, FatalMessageEndsTheRunWithExitCodeOneAndExitProcessing) {
  tmp.MakeDir("SUB");
  console.PushPause();  // typed once the program runs
  console.PushKey(0x1C0D);
  bool after = false;
  const int code = RunProgram([&](ProgramRun&) {
    ASSERT_EQ(DosChangeDir("C:\\SUB"), 0);
    HideCursor();
    ShowMessageBox("Error Extracting ZEMP pack", true);
    after = true;
  });
  EXPECT_EQ(code, kFailureExitCode);
  EXPECT_FALSE(after);
  EXPECT_TRUE(console.CursorVisible());  // the exit processing ran
  EXPECT_EQ(DosCurrentDir(), "C:\\");
}

// The out_of_range escaping the run body reaches the run's error handler. It shows the error box,
// which the Enter dismisses, then runs the exit processing that closes the window.
TEST_F(ProgramRunTest, RunTimeErrorEndsInTheErrorBoxAndTheExitProcessing) {
  tmp.MakeDir("SUB");
  console.PushPause();
  console.PushKey(0x1C0D);  // dismisses the error box
  int exits_seen = 0;
  const int code = RunProgram([&](ProgramRun& run) {
    ASSERT_EQ(DosChangeDir("C:\\SUB"), 0);
    OpenWindow(
      {5, 5, 5, 20},
      {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 1, .shadow_style = 11, .effect = 21});
    HideCursor();
    exits_seen = run.Running() ? 1 : 0;
    throw std::out_of_range("index");
  });
  EXPECT_EQ(code, kFailureExitCode);
  EXPECT_EQ(exits_seen, 1);
  EXPECT_TRUE(console.CursorVisible());  // the exit processing ran
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(DosCurrentDir(), "C:\\");
}

// An own path under READER makes this run the reader: READER.INI is read at start, and the changed
// sort key is written back at exit.
TEST_F(ProgramRunTest, ReaderReadsSettingsAtStartAndWritesThemAtExit) {
  Write("READER.INI", "COLOR=RED\r\nSORT=F\r\n");
  OverrideOwnHostPath(tmp.Host("READER/ZEMPUPD"));
  StartModules();
  EXPECT_EQ(SchemeName(), "RED");
  program->Settings().sort_key = 't';
  EndRun();
  EXPECT_NE(Read("READER.INI").find("SORT=t\r\n"), std::string::npos);
}

// A program outside READER keeps the default scheme and leaves READER.INI byte for byte as it was.
TEST_F(ProgramRunTest, OtherProgramsNeitherReadNorWriteSettings) {
  Write("READER.INI", "COLOR=RED\r\n");
  OverrideOwnHostPath(tmp.Host("TOOLS/ZEMPUPD"));
  StartModules();
  EXPECT_EQ(SchemeName(), "LIGHTGRAY");
  EndRun();
  EXPECT_EQ(Read("READER.INI"), "COLOR=RED\r\n");
}

// LPT1 and LPT2 are host files here. At the second start only LPT1 exists, so the stored LPT2
// gives way to LPT1.
TEST_F(ProgramRunTest, PrinterSettingSelectsAPortTheHostHas) {
  Write("READER.INI", "PRINTER=LPT2\r\n");
  OverrideOwnHostPath(tmp.Host("READER/READER"));
  OverrideEnvironment({{"LPT1", tmp.Host("P1")}, {"LPT2", tmp.Host("P2")}});
  StartModules();
  EXPECT_EQ(PrinterName(), "LPT2");
  EXPECT_EQ(program->Settings().printer, "LPT2");
  EndRun();

  // With one port only, the setting falls back to the port in use.
  OverrideEnvironment({{"LPT1", tmp.Host("P1")}});
  StartModules();
  EXPECT_EQ(PrinterName(), "LPT1");
  EXPECT_EQ(program->Settings().printer, "LPT1");
}

// A 25-row EGA mono console gets the window colour 0x70. The shared console is set back for the
// tests after.
TEST_F(ProgramRunTest, MonochromeDisplayGetsTheMonochromeTable) {
  MemoryConsole mono{25, kAdapterEgaMono};
  SetConsole(&mono);
  StartModules();
  EXPECT_EQ(SchemeColour(ColourRole::kWindow), 0x70);
  EndRun();
  SetConsole(&console);
}

}  // namespace
}  // namespace zemp
