#include "platform/dos_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_fs.h"
#include "temp_dir.h"

namespace zemp {
namespace {

using testing::TempDir;

std::vector<std::string> FindAll(const std::string& pattern, std::uint8_t mask) {
  std::vector<std::string> names;
  DosSearch s;
  for (int code = DosFindFirst(pattern, mask, s); code == 0; code = DosFindNext(s)) {
    names.push_back(s.name);
  }
  return names;
}

using Names = std::vector<std::string>;

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosNameMatchesTest, Table) {
  const MatchCase cases[] = {
      {"*.*", "crt.zmp", true},
      {"*.*", "README", true},
      {"*.*", ".profile", true},
      {"*.ZMP", "crt.zmp", true},
      {"*.ZMP", "crt.zmp.bak", false},
      {"*.ZMP", "crt.zmpx", false},
      // A name with several dots splits at its first: the extension of X.Y.Z is Y.Z.
      {"*.GZ", "a.tar.gz", false},
      {"*.TAR*", "a.tar.gz", true},
      {"*.Z", "X.Y.Z", false},
      {"*.Y*", "X.Y.Z", true},
      {"X.Y.Z", "x.y.z", true},
      {"X.*", "x.y.z", true},
      {"*", "README", true},
      {"*", "crt.zmp", false},  // no extension in the pattern: only names without one
      {"*.", "README", true},
      {"*.", "crt.zmp", false},
      {"CRT.ZMP", "Crt.Zmp", true},
      {"CRT.ZMP", "crt.zm", false},
      {"C?T.ZMP", "cat.zmp", true},
      {"C?T.ZMP", "ct.zmp", false},   // "?" inside a part needs a character
      {"CRT?.Z??", "crt.z", true},    // "?" at the end may stand for nothing
      {"CRT?.Z??", "crtxy.z", false},
      {"VERYLONGNAME*.*", "verylongnamefile.text", true},  // no 8.3 limits on host names
      {"AB*", "ab", true},
      {"AB*", "abcdefghijk", true},
      {"AB*", "a", false},
      {"A*Z.TXT", "abc.txt", true},  // what follows "*" in a part is ignored
      {"????????.???", "longername.txt", false},
      {"????????.???", "short.txt", true},
      {"\x8E.TXT", "\x84.txt", true},  // code page 437 folding
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.matches)
        << "pattern " << c.pattern << " name " << c.name;
  }
}

class DosSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.WriteFile("b.zmp", "12345");
    tmp.WriteFile("A.ZMP", "1");
    tmp.WriteFile("c.txt", "");
    tmp.WriteFile(".hidden.zmp", "");
    tmp.MakeDir("subdir.zmp");
    tmp.MakeDir(".git");
  }
  TempDir tmp;
};

TEST_F(DosSearchTest, NormalFilesOnlyByDefault) {
  EXPECT_EQ(FindAll(tmp.Dos("*.ZMP"), 0), (Names{"A.ZMP", "b.zmp"}));
  EXPECT_EQ(FindAll(tmp.Dos("*.*"), kAttrReadOnly | kAttrArchive), (Names{"A.ZMP", "b.zmp", "c.txt"}));
}

TEST_F(DosSearchTest, MaskAddsHiddenAndDirectories) {
  EXPECT_EQ(FindAll(tmp.Dos("*.ZMP"), kAttrHidden), (Names{".hidden.zmp", "A.ZMP", "b.zmp"}));
  EXPECT_EQ(FindAll(tmp.Dos("*.ZMP"), kAttrDirectory), (Names{"A.ZMP", "b.zmp", "subdir.zmp"}));
  EXPECT_EQ(FindAll(tmp.Dos("*.*"), kAttrAll),
            (Names{".git", ".hidden.zmp", "A.ZMP", "b.zmp", "c.txt", "subdir.zmp"}));
  // The mask of the archiver's file expansion lists files of every kind but no directories.
  EXPECT_EQ(FindAll(tmp.Dos("*.*"), 0x2F), (Names{".hidden.zmp", "A.ZMP", "b.zmp", "c.txt"}));
  // A volume label search finds nothing on the host.
  EXPECT_TRUE(FindAll(tmp.Dos("*.*"), kAttrVolume).empty());
}

TEST_F(DosSearchTest, EntryFields) {
  ASSERT_EQ(DosSetAttributes(tmp.Dos("B.ZMP"), kAttrReadOnly), 0);
  {
    DosFile f;
    ASSERT_EQ(f.Open(tmp.Dos("C.TXT"), DosFile::Mode::kWrite), 0);
    ASSERT_EQ(f.SetDateTime(PackDosDateTime(1994, 8, 27, 13, 5, 0)), 0);
  }
  DosSearch s;
  ASSERT_EQ(DosFindFirst(tmp.Dos("B.ZMP"), 0, s), 0);
  EXPECT_EQ(s.name, "b.zmp");
  EXPECT_EQ(s.size, 5);
  EXPECT_EQ(s.attr, kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(DosFindNext(s), kDosNoMoreFiles);
  EXPECT_EQ(DosFindNext(s), kDosNoMoreFiles);
  ASSERT_EQ(DosFindFirst(tmp.Dos("c.txt"), 0, s), 0);
  EXPECT_EQ(s.time, PackDosDateTime(1994, 8, 27, 13, 5, 0));
  EXPECT_EQ(s.size, 0);
  ASSERT_EQ(DosFindFirst(tmp.Dos("SUBDIR.ZMP"), kAttrDirectory, s), 0);
  EXPECT_EQ(s.attr, kAttrDirectory);
  EXPECT_EQ(s.size, 0);
}

TEST_F(DosSearchTest, Failures) {
  DosSearch s;
  EXPECT_EQ(DosFindFirst(tmp.Dos("*.LZH"), kAttrAll, s), kDosFileNotFound);
  EXPECT_EQ(DosFindFirst(tmp.Dos("NODIR\\*.*"), kAttrAll, s), kDosPathNotFound);
  EXPECT_EQ(DosFindFirst(tmp.Dos("C.TXT\\*.*"), kAttrAll, s), kDosPathNotFound);
  EXPECT_EQ(DosFindFirst("D:\\*.*", kAttrAll, s), kDosInvalidDrive);
  // A directory is found only with the directory bit.
  EXPECT_EQ(DosFindFirst(tmp.Dos("SUBDIR.ZMP"), 0, s), kDosFileNotFound);
}

TEST_F(DosSearchTest, RelativePatternsUseCurrentDirectory) {
  tmp.WriteFile("subdir.zmp/inner.zmp", "");
  EXPECT_EQ(FindAll("*.zmp", 0), (Names{"A.ZMP", "b.zmp"}));
  EXPECT_EQ(FindAll("C:*.zmp", 0), (Names{"A.ZMP", "b.zmp"}));
  EXPECT_EQ(FindAll("SUBDIR.ZMP/*.*", 0), (Names{"inner.zmp"}));
}

TEST_F(DosSearchTest, SymbolicLinks) {
  tmp.MakeDir("real");
  ASSERT_EQ(symlink(tmp.Host("real").c_str(), tmp.Host("linkdir").c_str()), 0);
  ASSERT_EQ(symlink(tmp.Host("b.zmp").c_str(), tmp.Host("linkfile.zmp").c_str()), 0);
  ASSERT_EQ(symlink(tmp.Host("missing").c_str(), tmp.Host("dangling.zmp").c_str()), 0);
  // The link to a file is listed as that file; the link to a directory and the dangling link not.
  EXPECT_EQ(FindAll(tmp.Dos("*.*"), kAttrDirectory),
            (Names{"A.ZMP", "b.zmp", "c.txt", "linkfile.zmp", "real", "subdir.zmp"}));
  DosSearch s;
  ASSERT_EQ(DosFindFirst(tmp.Dos("LINKFILE.ZMP"), 0, s), 0);
  EXPECT_EQ(s.size, 5);
}

}  // namespace
}  // namespace zemp

namespace zemp {
namespace {

TEST(VirtualFileSystemTest, ProcAndSysAreVirtualTempIsNot) {
  testing::TempDir tmp;
  SetDriveRoot("");
  EXPECT_TRUE(IsVirtualFileSystem("C:\\PROC"));
  EXPECT_TRUE(IsVirtualFileSystem("C:\\proc\\self"));
  EXPECT_TRUE(IsVirtualFileSystem("C:\\SYS"));
  EXPECT_FALSE(IsVirtualFileSystem("C:\\PROCESS"));  // only whole components count
  EXPECT_FALSE(IsVirtualFileSystem("C:\\"));
  EXPECT_FALSE(IsVirtualFileSystem(tmp.Dos()));
  // Under another drive root the same DOS name is an ordinary directory.
  tmp.MakeDir("proc");
  SetDriveRoot(tmp.path());
  EXPECT_FALSE(IsVirtualFileSystem("C:\\PROC"));
}

}  // namespace
}  // namespace zemp
