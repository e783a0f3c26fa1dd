/*
 * Checks how the reader's settings file is found, parsed, bounded and written back, through a
 * fixture that starts the program's modules and works on the run's own ReaderSettings. Each test
 * writes READER.INI into the fixture's temporary drive, calls ReadReaderSettings or
 * WriteReaderSettings, then compares fields, the colour scheme name or the console rows.
 * Parameterised suites feed one setting line or one malformed file per case, and a shared Field
 * helper turns the named setting into text for comparison. Tests that swap the console or the
 * current directory put it back before returning, so later tests start from the fixture's state.
 */
#include "collection/reader_settings.h"

#include <gtest/gtest.h>

#include "collection/colour_scheme.h"
#include "collection_fixture.h"
#include "platform/dos_path.h"

namespace zemp {
namespace {

using testing::CollectionFixture;

class ReaderSettingsTest : public CollectionFixture {
 protected:
  // The base fixture must be set up before StartModules, since the modules use its console and
  // drive.
  void SetUp() override {
    CollectionFixture::SetUp();
    StartModules();
  }
  // The settings of the run, read and written.
  ReaderSettings& Settings() { return program->Settings(); }
  void ReadReaderSettings() { zemp::ReadReaderSettings(Settings()); }
  // Returns 0 on success and nonzero when the file cannot be replaced, as the last tests expect.
  int WriteReaderSettings() { return zemp::WriteReaderSettings(Settings()); }
};

// With no READER.INI found, the scheme stays LIGHTGRAY; reading any file gives at least CYAN,
// which the odd-file suite relies on.
TEST_F(ReaderSettingsTest, NoFileAnywhereKeepsDefaultsAndSaysItSearches) {
  ReadReaderSettings();
  EXPECT_EQ(SchemeName(), "LIGHTGRAY");
  const ReaderSettings& s = Settings();
  EXPECT_EQ(s.sort_key, 'n');
  EXPECT_EQ(s.text_ext, "PAS");
  EXPECT_EQ(s.printer, "LPT1");
  EXPECT_TRUE(s.added_snippets);
  EXPECT_EQ(s.collection_dir, "C:\\");
  EXPECT_EQ(console.RowText(25).substr(0, 23), "..Searching for ZEMP ..");
  EXPECT_EQ(console.RowAttrs(25).substr(0, 4), "0F0F");
}

TEST_F(ReaderSettingsTest, FileWithoutColourLineGivesCyan) {
  Write("READER.INI", "SORT=S\r\n");
  ReadReaderSettings();
  EXPECT_EQ(SchemeName(), "CYAN");
  EXPECT_EQ(Settings().sort_key, 's');
  // Found in the current directory: no search message.
  EXPECT_EQ(console.RowText(25).substr(0, 2), "  ");
}

struct LineCase {
  const char* line;
  const char* field;  // which setting to look at
  const char* expected;
};

// An unknown field name yields "?", which matches no expected value, so a misspelt case fails
// rather than passes.
std::string Field(const ReaderSettings& s, std::string_view field) {
  if (field == "scheme") return SchemeName();
  if (field == "sort") return std::string(1, s.sort_key);
  if (field == "textext") return s.text_ext;
  if (field == "printer") return s.printer;
  if (field == "adds") return s.added_snippets ? "on" : "off";
  if (field == "zempdir") return s.collection_dir;
  if (field == "extractdir") return s.extract_dir;
  return "?";
}

class SettingLineTest : public ReaderSettingsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SettingLineTest, AppliesOneLine) {
  tmp.MakeDir("SNIP");
  Write("READER.INI", std::string(GetParam().line) + "\r\n");
  ReadReaderSettings();
  EXPECT_EQ(Field(Settings(), GetParam().field), GetParam().expected) << GetParam().line;
}

// Worked bounds: "SORT=subject" keeps only 's'; "TEXTEXT=ABCDEFGHI" has 9 characters against a
// limit of 8, so PAS stays; "LPT12" has 5 against 4, so LPT1 stays; only NO or false turn ZEMPADDS
// off.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingLineTest,
    ::testing::Values(LineCase{"COLOR=BLUE", "scheme", "BLUE"},
                      LineCase{"color=red", "scheme", "RED"},
                      LineCase{"COLOR=YELLOW", "scheme", "CYAN"},
                      LineCase{"COLOR =BLUE", "scheme", "CYAN"},  // key with a blank: ignored
                      LineCase{"COLOR=LIGHTGRAY", "scheme", "LIGHTGRAY"},
                      LineCase{"SORT=subject", "sort", "s"},
                      LineCase{"SORT=X", "sort", "n"},
                      LineCase{"SORT=", "sort", "n"},
                      LineCase{"TEXTEXT=txt", "textext", "TXT"},
                      LineCase{"TEXTEXT=ABCDEFGHI", "textext", "PAS"},
                      LineCase{"TEXTEXT=", "textext", "PAS"},
                      LineCase{"PRINTER=LPT2", "printer", "LPT2"},
                      LineCase{"PRINTER=LPT12", "printer", "LPT1"},
                      LineCase{"ZEMPADDS=NO", "adds", "off"},
                      LineCase{"ZEMPADDS=false", "adds", "off"},
                      LineCase{"ZEMPADDS=maybe", "adds", "on"},
                      LineCase{"ZEMPDIR=C:\\SNIP", "zempdir", "C:\\SNIP"},
                      LineCase{"ZEMPDIR=C:\\NOWHERE", "zempdir", "C:\\"},
                      LineCase{"EXTRACTDIR=c:\\snip", "extractdir", "C:\\SNIP"},
                      LineCase{"; COLOR=BLUE", "scheme", "CYAN"}));

TEST_F(ReaderSettingsTest, TallModeOnlyOnEgaOrBetter) {
  Write("READER.INI", "43/50=YES\r\n");
  ReadReaderSettings();
  EXPECT_TRUE(console.TallMode());

  // A CGA console refuses the 43/50 line mode even with the same file; the fixture console is
  // restored afterwards for teardown.
  MemoryConsole cga{25, kAdapterCga};
  SetConsole(&cga);
  ReadReaderSettings();
  EXPECT_FALSE(cga.TallMode());
  SetConsole(&console);
}

TEST_F(ReaderSettingsTest, BlueOnMonochromeDisplayGivesMonochromeTable) {
  // On a monochrome VGA adapter, COLOR=BLUE gives a table whose window colour is 0x70 and whose
  // scheme name is empty.
  MemoryConsole mono{25, kAdapterVgaMono};
  SetConsole(&mono);
  Write("READER.INI", "COLOR=BLUE\r\n");
  ReadReaderSettings();
  EXPECT_EQ(SchemeColour(ColourRole::kWindow), 0x70);
  EXPECT_EQ(SchemeName(), "");
  SetConsole(&console);
}

TEST_F(ReaderSettingsTest, FoundBesideTheReaderWhenNotInTheCurrentDirectory) {
  Write("READER/READER.EXE", "MZ");
  Write("READER/READER.INI", "COLOR=GREEN\nSORT=T\n");  // line feeds alone end lines too
  tmp.MakeDir("WORK");
  ASSERT_EQ(DosChangeDir("C:\\WORK"), 0);
  ReadReaderSettings();
  EXPECT_EQ(SchemeName(), "GREEN");
  EXPECT_EQ(Settings().sort_key, 't');
  EXPECT_EQ(Settings().file_name, "C:\\READER\\READER.INI");
  ASSERT_EQ(DosChangeDir("C:\\"), 0);
}

TEST_F(ReaderSettingsTest, LongLinesAreCutAndTheEndMarkEndsTheFile) {
  // The 300-character value is cut and so exceeds 8 characters, keeping PAS; the 0x1A byte ends
  // the file, so SORT=C after it never applies.
  Write("READER.INI", "TEXTEXT=" + std::string(300, 'A') + "\r\nSORT=F\r\n\x1ASORT=C\r\n");
  ReadReaderSettings();
  EXPECT_EQ(Settings().text_ext, "PAS");
  EXPECT_EQ(Settings().sort_key, 'f');
}

TEST_F(ReaderSettingsTest, WritesEveryLineInOrderAndReadsItBack) {
  tmp.MakeDir("SNIP");
  Write("READER.INI",
        "COLOR=MAGENTA\r\nSORT=C\r\nTEXTEXT=TXT\r\nPRINTER=LPT3\r\nZEMPDIR=C:\\SNIP\r\n"
        "ZEMPADDS=NO\r\nUSEPKUNZIP=NO\r\n");
  ReadReaderSettings();
  ASSERT_EQ(WriteReaderSettings(), 0);
  // Expected output shows the write order, lower-cased sort key, a trailing backslash added to
  // ZEMPDIR, the dropped USEPKUNZIP line, and no READER.$$$ left behind.
  EXPECT_EQ(Read("READER.INI"),
            "COLOR=MAGENTA\r\n43/50=NO\r\nSORT=c\r\nTEXTEXT=TXT\r\nEXTRACTDIR=C:\\\r\n"
            "PRINTER=LPT3\r\nZEMPDIR=C:\\SNIP\\\r\nZEMPADDS=NO\r\n");
  EXPECT_FALSE(Exists("READER.$$$"));

  // Resetting to defaults first proves the second read takes every value from the written file.
  Settings() = DefaultReaderSettings();
  ReadReaderSettings();
  EXPECT_EQ(SchemeName(), "MAGENTA");
  EXPECT_EQ(Settings().sort_key, 'c');
  EXPECT_EQ(Settings().collection_dir, "C:\\SNIP\\");
  EXPECT_FALSE(Settings().added_snippets);
}

// Settings files a user's disk may hold: odd lines are passed over, the good lines around them
// still count, and every setting stays within its bounds.
struct OddFileCase {
  const char* name;
  std::string content;
  const char* field;
  std::string expected;
};

// Prints only the case name, so a failure never dumps a megabyte or binary bytes.
void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

class OddSettingsFileTest : public ReaderSettingsTest,
                            public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddSettingsFileTest, KeepsTheGoodLinesAndValidSettings) {
  Write("READER.INI", GetParam().content);
  ReadReaderSettings();
  const ReaderSettings& s = Settings();
  // EXPECT_TRUE with a length keeps binary values out of the failure message.
  EXPECT_TRUE(Field(s, GetParam().field) == GetParam().expected)
      << Field(s, GetParam().field).size() << " characters";
  // Whatever the file held, the sort key stays one of c, f, n, s or t, and the lengths stay within
  // 8 and 4.
  EXPECT_NE(std::string("cfnst").find(s.sort_key), std::string::npos);
  EXPECT_LE(s.text_ext.size(), 8u);
  EXPECT_LE(s.printer.size(), 4u);
  EXPECT_NE(SchemeName(), "LIGHTGRAY");  // a file was read
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddSettingsFileTest,
    ::testing::Values(
        OddFileCase{"ZeroByteAfterValue", std::string("SORT=T\0\r\n", 9), "sort", "t"},
        OddFileCase{"BinaryLine", std::string("\0\1\2\xFF=\xFE\r\nSORT=C\r\n", 14), "sort", "c"},
        OddFileCase{"EmptyKey", "=BLUE\r\nCOLOR=GREEN", "scheme", "GREEN"},
        OddFileCase{"NoEqualsSign", "COLOR\r\nSORT=S", "sort", "s"},
        OddFileCase{"OpenerAloneOnALine", "{\r\nSORT=S\r\n}\r\n", "sort", "s"},
        OddFileCase{"CloserBeforeTheKey", "}SORT=S\r\n", "sort", "n"},
        OddFileCase{"CommentInsideTheLine", "SORT{=}=S{\r\n", "sort", "s"},
        OddFileCase{"MegabyteLine", std::string(1 << 20, '{') + "\r\nSORT=F", "sort", "f"},
        OddFileCase{"CarriageReturnsOnly", "COLOR=RED\r\r\rSORT=F\r", "scheme", "RED"},
        OddFileCase{"BinaryExtension", "TEXTEXT=\xFF\x01\r\n", "textext", "\xFF\x01"},
        OddFileCase{"LongDirectory", "ZEMPDIR=C:\\" + std::string(400, 'D'), "zempdir", "C:\\"},
        OddFileCase{"EndMarkOnly", "\x1A" "COLOR=RED", "scheme", "CYAN"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderSettingsTest, WriteIntoReadOnlyDirectoryReportsAndKeepsTheOldFile) {
  // Root ignores directory permissions, so a directory named READER.INI makes the replacement fail
  // instead.
  if (geteuid() == 0) {
    // Root writes anywhere; make the target a directory instead, which no one can replace.
    tmp.MakeDir("READER.INI");
    EXPECT_NE(WriteReaderSettings(), 0);
    EXPECT_FALSE(Exists("READER.$$$"));
    return;
  }
  Write("READER.INI", "COLOR=RED\r\n");
  std::filesystem::permissions(tmp.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_NE(WriteReaderSettings(), 0);
  // Write permission is given back so the fixture can remove the temporary tree.
  std::filesystem::permissions(tmp.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(Read("READER.INI"), "COLOR=RED\r\n");
}

}  // namespace
}  // namespace zemp
