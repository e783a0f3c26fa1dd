// zemptool lzh a/x/l as a user runs it: exit codes, messages, and archives other tools accept.
#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_dir.h"
#include "../support/command.h"
#include "round_trip.h"
#include "test_data.h"

#ifdef ZEMPTOOL_PATH

namespace zemp {
namespace {

// What one tool run returned: its exit status and everything it printed.
struct Result {
  int code;
  std::string output;  // standard output and error together
};

// Runs through the shell, so single quotes in args keep wildcards away from the shell and hand
// them to the tool; 2>&1 puts error messages into output.
Result Zemptool(const std::string& args) {
  const testing::CommandResult r = testing::RunCommand(std::string(ZEMPTOOL_PATH) + " " + args + " 2>&1");
  return {r.ExitCode(), r.output};
}

// Adds a directory of two files, lists the archive, then extracts only the files that match *.PAS.
TEST(Zemptool, AddListExtract) {
  testing::TempDir tmp;
  const testing::Bytes text = testing::TextBytes(40000, 21);
  tmp.MakeDir("src");
  testing::WriteWholeFile(tmp.Host("src/prog.pas"), text);
  tmp.WriteFile("src/notes.txt", "short notes");
  // The quoted pattern is expanded by the tool, not the shell.
  Result r = Zemptool("lzh a SET 'src/*.*'");
  ASSERT_EQ(r.code, 0) << r.output;
  ASSERT_TRUE(tmp.Exists("SET.LZH"));
  r = Zemptool("lzh l SET.LZH");
  EXPECT_EQ(r.code, 0);
  // The listing shows stored names in upper case with backslash separators.
  EXPECT_NE(r.output.find("SRC\\NOTES.TXT"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("SRC\\PROG.PAS"), std::string::npos);
  EXPECT_NE(r.output.find("-lh1-"), std::string::npos);
  EXPECT_NE(r.output.find("2 member(s)"), std::string::npos);
  tmp.MakeDir("out");
  // Extraction writes into the current directory, so the test moves into out and names the archive
  // as ../SET.LZH.
  ASSERT_EQ(chdir(tmp.Host("out").c_str()), 0);
  r = Zemptool("lzh x ../SET.LZH '*.PAS'");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(testing::ReadWholeFile(tmp.Host("out/PROG.PAS")), text);
  // The pattern leaves NOTES.TXT in the archive unextracted.
  EXPECT_FALSE(tmp.Exists("out/NOTES.TXT"));
  if (testing::LhasaInstalled()) {
    EXPECT_EQ(std::system(("lhasa t '" + tmp.Host("SET.LZH") + "' >/dev/null 2>&1").c_str()), 0);
  }
}

// Runtime failures exit with 1 and print the reason; misused command lines exit with 2.
TEST(Zemptool, FailuresSayWhyAndExitNonZero) {
  testing::TempDir tmp;
  Result r = Zemptool("lzh a NEW.LZH nothing*.xyz");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("File not found"), std::string::npos) << r.output;
  tmp.WriteFile("EXISTS.LZH", "x");
  // An archive that already exists is refused rather than added to.
  r = Zemptool("lzh a EXISTS.LZH EXISTS.LZH");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("zemptool: EXISTS.LZH exists"), std::string::npos) << r.output;
  // Without an extension the name is tried with .LZH added, so it meets the same existing file.
  r = Zemptool("lzh a EXISTS EXISTS.LZH");  // the name as tried, with ".LZH" added
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("zemptool: EXISTS.LZH exists"), std::string::npos) << r.output;
  tmp.WriteFile("plain.txt", "no archive here at all");
  r = Zemptool("lzh x plain.txt");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Not an LZH file"), std::string::npos) << r.output;
  r = Zemptool("lzh l missing.lzh");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("File not found"), std::string::npos) << r.output;
  // Two file arguments after the archive are a usage error whose message mentions quoting the
  // pattern.
  r = Zemptool("lzh a X.LZH one.txt two.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("quote"), std::string::npos) << r.output;
  // An unknown command letter prints the usage text.
  r = Zemptool("lzh q");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("usage"), std::string::npos);
}

}  // namespace
}  // namespace zemp

#endif
