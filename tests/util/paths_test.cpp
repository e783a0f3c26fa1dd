/*
 * Checks the DOS-style path helpers against tables of expected texts. PathTexts tests cover
 * functions that work on the text alone: trailing backslashes, splitting into directory, name and
 * extension, and extension handling. PathsTest cases cover NormalizeDir and JoinPath, whose
 * answers can depend on what exists on drive C, so that fixture maps C: to a temporary directory
 * before each test. Every loop streams the input into the failure message, so a failing row names
 * itself.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "platform/dos_path.h"

namespace zemp {
namespace {

using testing::TempDir;

// Drive C: is a fresh temporary directory, which is also the current directory, so results that
// go through the file system do not depend on the machine.
class PathsTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each test starts with its own empty temporary
  // directory as drive C, and directories made by one test never reach another.
  void SetUp() override { SetDriveRoot(tmp.path()); }
  TempDir tmp;
};

struct TextCase {
  std::string in, out;
};

// A separator is added only after a non-empty path that does not already end in one. The empty
// text and a bare drive C: stay as they are, and a trailing '/' counts as a separator.
TEST(PathTexts, AddBackslash) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"C:", "C:"},
      {"C:\\ZEMP", "C:\\ZEMP\\"},
      {"C:\\ZEMP\\", "C:\\ZEMP\\"},
      {"C:/ZEMP/", "C:/ZEMP/"},
      {"ZEMP", "ZEMP\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.in), c.out) << c.in;
}

TEST(PathTexts, StripBackslash) {
  const std::vector<TextCase> cases = {
      {"\\", "\\"},          {"C:\\", "C:\\"},          {"c:/", "c:/"},
      {"C:\\ZEMP\\", "C:\\ZEMP"}, {"C:\\ZEMP", "C:\\ZEMP"}, {"ZEMP\\\\", "ZEMP\\"},
      {"", ""},             {"/", "/"},                {"C:", "C:"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripBackslash(c.in), c.out) << c.in;
}

TEST_F(PathsTest, NormalizeDirOfTexts) {
  const std::vector<TextCase> cases = {
      {"C:\\ZEMP\\*.ZMP", "C:\\ZEMP\\"},
      {"C:\\ZEMP\\CRT.ZMP", "C:\\ZEMP\\"},
      {"C:\\ZEMP\\CRT??", "C:\\ZEMP\\"},
      {"C:\\ZEMP", "C:\\ZEMP\\"},
      {"C:\\ZEMP\\", "C:\\ZEMP\\"},
      {"C", "C:\\"},
      {"d", "d:\\"},
      {"C:\\CRT.ZMP", "C:\\"},  // a file in the root: the root
      {"C:CRT.ZMP", "C:"},      // a file in drive C's current directory
      {"*.ZMP", ""},
      {"", ""},
      {"C:\\OLD.DIR\\", "C:\\OLD.DIR\\"},  // the last component is empty, nothing is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDir(c.in), c.out) << c.in;
  // DirWithoutBackslash gives the same directory without its trailing backslash, except that a
  // root keeps it: C gives C:\.
  EXPECT_EQ(DirWithoutBackslash("C:\\ZEMP\\*.ZMP"), "C:\\ZEMP");
  EXPECT_EQ(DirWithoutBackslash("C"), "C:\\");
}

// Here the file system decides. ZEMP.D exists on the host in lower case, so it is kept as a
// directory despite its dot. NOPE.D does not exist, so it is dropped like a file name. JoinPath
// finds the same directory from a lower-case dir and gives the result in upper case.
TEST_F(PathsTest, NormalizeDirKeepsAnExistingDirectoryWithADot) {
  tmp.MakeDir("zemp.d");
  tmp.WriteFile("zemp.d/crt.zmp", "x");
  EXPECT_EQ(NormalizeDir("C:\\ZEMP.D"), "C:\\ZEMP.D\\");
  EXPECT_EQ(NormalizeDir("C:\\ZEMP.D\\CRT.ZMP"), "C:\\ZEMP.D\\");
  EXPECT_EQ(NormalizeDir("C:\\ZEMP.D\\*.*"), "C:\\ZEMP.D\\");
  EXPECT_EQ(NormalizeDir("C:\\NOPE.D"), "C:\\");
  EXPECT_EQ(JoinPath("c:\\zemp.d", "CRT.ZMP"), "C:\\ZEMP.D\\CRT.ZMP");
}

// SplitPath returns the last component and leaves the rest in its argument. A root keeps its
// backslash, so C:\CRT.ZMP leaves C:\, while any other directory loses it. A lone capital letter
// is taken as a drive, giving C: with an empty name.
TEST(PathTexts, SplitPath) {
  struct Case {
    std::string in, name, path;
  };
  const std::vector<Case> cases = {
      {"C:\\ZEMP\\CRT.ZMP", "CRT.ZMP", "C:\\ZEMP"},
      {"C:\\CRT.ZMP", "CRT.ZMP", "C:\\"},
      {"CRT.ZMP", "CRT.ZMP", ""},
      {"C", "", "C:"},
      {"C:", "", "C:"},
      {"C:CRT.ZMP", "CRT.ZMP", "C:"},
      {"\\CRT.ZMP", "CRT.ZMP", "\\"},
      {"C:\\ZEMP\\", "", "C:\\ZEMP"},
      {"c", "c", ""},  // only a capital letter stands for a drive
  };
  for (const auto& c : cases) {
    // A copy, because SplitPath rewrites its argument and the table is const.
    std::string path = c.in;
    EXPECT_EQ(SplitPath(path), c.name) << c.in;
    EXPECT_EQ(path, c.path) << c.in;
  }
}

// Results here come out in upper case with backslashes, and blanks around both parts go. The name
// cannot leave the directory: a leading backslash and .. components are dropped, and a drive is
// dropped with any directories after it (D:\OTHER\X.ZMP gives X.ZMP). A plain subdirectory such as
// SUB\FILE is kept. The directory is read as NormalizeDir reads it, so a trailing *.ZMP or
// READER.EXE goes, and a lone C becomes C:\.
TEST_F(PathsTest, JoinPath) {
  struct Case {
    std::string dir, name, out;
  };
  const std::vector<Case> cases = {
      {"C:\\ZEMP", "CRT.ZMP", "C:\\ZEMP\\CRT.ZMP"},
      {"C:\\ZEMP\\", "crt.zmp", "C:\\ZEMP\\CRT.ZMP"},
      {"  C:\\ZEMP\\  ", "  CRT.ZMP  ", "C:\\ZEMP\\CRT.ZMP"},
      {"C:\\ZEMP", "..\\..\\X.ZMP", "C:\\ZEMP\\X.ZMP"},      // a directory hidden in the name
      {"C:\\ZEMP", "D:X.ZMP", "C:\\ZEMP\\X.ZMP"},            // a drive hidden in the name
      {"C:\\ZEMP", "D:\\OTHER\\X.ZMP", "C:\\ZEMP\\X.ZMP"},
      {"C:\\ZEMP", "a/../../b.zmp", "C:\\ZEMP\\B.ZMP"},
      {"C:\\ZEMP", "\\SUB", "C:\\ZEMP\\SUB"},
      {"C:\\ZEMP", "SUB\\FILE", "C:\\ZEMP\\SUB\\FILE"},
      {"C:\\ZEMP\\*.ZMP", "CRT.ZMP", "C:\\ZEMP\\CRT.ZMP"},
      {"C:\\ZEMP\\READER.EXE", "READER.INI", "C:\\ZEMP\\READER.INI"},
      {"C:\\ZEMP", "*.ZMP", "C:\\ZEMP\\*.ZMP"},
      {"C:\\", "X", "C:\\X"},
      {"C", "X.Y", "C:\\X.Y"},
      {"C:/zemp/", "x.y", "C:\\ZEMP\\X.Y"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.dir, c.name), c.out) << c.dir << " + " << c.name;
  // A relative directory is taken from the current one.
  EXPECT_EQ(JoinPath("SUB", "X.Y"), "C:\\SUB\\X.Y");
}

// Unlike HasExtension and ForceExtension, the extension here starts at the first dot of the name.
// So archive.tar.gz gives .tar.gz, and .profile is all extension. The directory keeps its trailing
// separator, and long names are not cut to eight and three characters. DirPart, NamePart and
// NameExtPart must agree with the parts for every row.
TEST(PathTexts, SplitPathPartsNeverCutsHostNames) {
  struct Case {
    std::string in, dir, name, ext;
  };
  const std::vector<Case> cases = {
      {"C:\\ZEMP\\CRT.ZMP", "C:\\ZEMP\\", "CRT", ".ZMP"},
      {"archive.tar.gz", "", "archive", ".tar.gz"},
      {"C:\\DOCS\\LONGFILENAME.TEXT", "C:\\DOCS\\", "LONGFILENAME", ".TEXT"},
      {"C:\\ZEMP\\", "C:\\ZEMP\\", "", ""},
      {".profile", "", "", ".profile"},
      {"C:NAME", "C:", "NAME", ""},
      {"a/b/c.d", "a/b/", "c", ".d"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    const PathParts parts = SplitPathParts(c.in);
    EXPECT_EQ(parts.dir, c.dir) << c.in;
    EXPECT_EQ(parts.name, c.name) << c.in;
    EXPECT_EQ(parts.ext, c.ext) << c.in;
    EXPECT_EQ(DirPart(c.in), c.dir) << c.in;
    EXPECT_EQ(NamePart(c.in), c.name) << c.in;
    EXPECT_EQ(NameExtPart(c.in), c.name + c.ext) << c.in;
  }
  EXPECT_EQ(NamePart("ZEMP9408.DDD"), "ZEMP9408");
}

TEST(PathTexts, JustFileNameAndJustPath) {
  struct Case {
    std::string in, name, path;
  };
  const std::vector<Case> cases = {
      {"C:\\ZEMP\\CRT.ZMP", "CRT.ZMP", "C:\\ZEMP"},
      {"C:\\CRT.ZMP", "CRT.ZMP", "C:\\"},
      {"CRT.ZMP", "CRT.ZMP", ""},
      {"\\CRT.ZMP", "CRT.ZMP", "\\"},
      {"C:CRT.ZMP", "CRT.ZMP", "C:"},
      {"SUB\\", "", "SUB"},
      {"a/b/c.txt", "c.txt", "a/b"},
      {"VERYLONGHOSTNAME_WITHOUT_LIMIT.EXTENSION", "VERYLONGHOSTNAME_WITHOUT_LIMIT.EXTENSION", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JustFileName(c.in), c.name) << c.in;
    EXPECT_EQ(JustPath(c.in), c.path) << c.in;
  }
}

// The offset is that of the last dot in the last component, so A.B.C gives 3, not 1. A trailing
// dot counts as an extension, but a dot in a directory does not. Without an extension the offset
// is set to npos.
TEST(PathTexts, HasExtension) {
  std::size_t dot = 0;
  EXPECT_TRUE(HasExtension("CRT.ZMP", dot));
  EXPECT_EQ(dot, 3u);
  EXPECT_TRUE(HasExtension("A.B.C", dot));
  EXPECT_EQ(dot, 3u);
  EXPECT_TRUE(HasExtension("CRT.", dot));
  EXPECT_FALSE(HasExtension("C:\\OLD.DIR\\CRT", dot));
  EXPECT_FALSE(HasExtension("C:/OLD.DIR/CRT"));
  EXPECT_FALSE(HasExtension("CRT", dot));
  EXPECT_EQ(dot, std::string_view::npos);
}

TEST(PathTexts, ForceAndDefaultExtension) {
  EXPECT_EQ(ForceExtension("C:\\ZEMP\\CRT.ZMP", "___"), "C:\\ZEMP\\CRT.___");
  EXPECT_EQ(ForceExtension("CRT", ".ZMP"), "CRT.ZMP");
  EXPECT_EQ(ForceExtension("CRT.___", "ZMP"), "CRT.ZMP");
  EXPECT_EQ(ForceExtension("C:\\OLD.DIR\\CRT", "ZMP"), "C:\\OLD.DIR\\CRT.ZMP");
  EXPECT_EQ(ForceExtension("X.Y", ".LONGER"), "X.LON");
  EXPECT_EQ(ForceExtension("X.Y", "ABCDE"), "X.ABCD");
  EXPECT_EQ(ForceExtension("archive.tar.gz", "ZMP"), "archive.tar.ZMP");
  EXPECT_EQ(DefaultExtension("ARC", "LZH"), "ARC.LZH");
  EXPECT_EQ(DefaultExtension("ARC.ZIP", "LZH"), "ARC.ZIP");
  EXPECT_EQ(DefaultExtension("C:\\OLD.DIR\\ARC", "LZH"), "C:\\OLD.DIR\\ARC.LZH");
}

}  // namespace
}  // namespace zemp
