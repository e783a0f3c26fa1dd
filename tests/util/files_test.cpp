#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../platform/other_user.h"
#include "../platform/temp_dir.h"
#include "platform/dos_fs.h"
#include "platform/process.h"

namespace zemp {
namespace {

using testing::TempDir;

// Drive C: is a fresh temporary directory (also the current one); PATH is empty unless a test
// sets it.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDriveRoot(tmp.path());
    OverrideEnvironment({});
  }
  void ChangeDir(const std::string& rel) { ASSERT_EQ(chdir(tmp.Host(rel).c_str()), 0); }
  TempDir tmp;
  ProcessOverrides process_overrides;
};

TEST_F(FilesTest, DrivesAreJudgedByLetter) {
  EXPECT_EQ(LastDriveLetter(), 'C');
  EXPECT_TRUE(DriveExists('C'));
  EXPECT_TRUE(DriveExists('c'));
  EXPECT_FALSE(DriveExists('D'));
  EXPECT_TRUE(DirExists("C:\\"));
  EXPECT_TRUE(DirExists("c:"));
  EXPECT_FALSE(DirExists("Z:\\"));
  EXPECT_FALSE(DirExists("D:"));
  EXPECT_TRUE(DriveOrDirExists("C:\\"));
  EXPECT_TRUE(DriveOrDirExists("C:"));
  EXPECT_FALSE(DriveOrDirExists("E:\\"));
}

TEST_F(FilesTest, DirExists) {
  tmp.WriteFile("zemp/crt.zmp", "x");
  tmp.WriteFile("zemp/plain", "x");
  tmp.MakeDir("old.dir");
  struct Case {
    std::string path;
    bool exists;
    bool directory;  // IsDirectory: the path itself
  };
  const std::vector<Case> cases = {
      {"C:\\ZEMP", true, true},
      {"c:\\zemp\\", true, true},
      {"C:/zemp", true, true},
      {"ZEMP", true, true},                 // relative to the current directory
      {"C:\\ZEMP\\*.ZMP", true, false},      // a mask: its directory
      {"C:\\ZEMP\\CRT.ZMP", true, false},    // a file name with a dot: its directory
      {"C:\\ZEMP\\PLAIN", false, false},     // a file without a dot is no directory
      {"C:\\NOPE", false, false},
      {"C:\\NOPE\\X.Y", false, false},
      {"C:\\OLD.DIR", true, true},
      {"C:\\OLD.DIR\\", true, true},
      {"C:\\", true, true},
      {"", false, false},
      {"   ", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirExists(c.path), c.exists) << "'" << c.path << "'";
    EXPECT_EQ(IsDirectory(c.path), c.directory) << "'" << c.path << "'";
  }
  EXPECT_TRUE(DriveOrDirExists("C:\\ZEMP\\"));
  EXPECT_FALSE(DriveOrDirExists("C:\\NOPE\\"));
}

TEST_F(FilesTest, FileExistsAndSizes) {
  tmp.WriteFile("sub/data.txt", "hello");
  tmp.WriteFile(".hidden", "abc");
  EXPECT_TRUE(FileExists("C:\\SUB\\DATA.TXT"));  // upper case finds the lower-case host name
  EXPECT_TRUE(FileExists("sub/Data.Txt"));
  EXPECT_FALSE(FileExists("C:\\SUB"));
  EXPECT_FALSE(FileExists("C:\\SUB\\NONE.TXT"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FileExists(".HIDDEN"));
  EXPECT_EQ(FileSizeOf("C:\\SUB\\DATA.TXT"), 5u);
  EXPECT_EQ(FileSizeOf("SUB\\*.TXT"), 5u);
  EXPECT_EQ(FileSizeOf("C:\\SUB\\NONE.TXT"), 0u);
  EXPECT_EQ(FileSizeOf(""), 0u);
}

TEST_F(FilesTest, AnyEntryExistsSeesEverything) {
  tmp.WriteFile("sub/a.zmp", "x");
  tmp.WriteFile(".hidden", "x");
  tmp.MakeDir("emptydir");
  EXPECT_TRUE(AnyEntryExists("C:\\SUB\\*.ZMP"));
  EXPECT_TRUE(AnyEntryExists("SUB\\A.ZMP"));
  EXPECT_TRUE(AnyEntryExists(".HIDDEN"));
  EXPECT_TRUE(AnyEntryExists("EMPTYDIR"));
  EXPECT_FALSE(AnyEntryExists("C:\\SUB\\*.DOC"));
  EXPECT_FALSE(AnyEntryExists("C:\\NOPE\\*.*"));
  EXPECT_FALSE(AnyEntryExists(""));
}

TEST_F(FilesTest, EraseFile) {
  tmp.WriteFile("sub/data.txt", "x");
  EXPECT_TRUE(EraseFile("C:\\SUB\\DATA.TXT"));
  EXPECT_FALSE(tmp.Exists("sub/data.txt"));
  EXPECT_FALSE(EraseFile("C:\\SUB\\DATA.TXT"));  // missing
  EXPECT_FALSE(EraseFile("C:\\SUB"));            // a directory
  EXPECT_TRUE(tmp.Exists("sub"));
  EXPECT_FALSE(EraseFile(""));
  // A read-only file opens but is not erased.
  tmp.WriteFile("sub/keep.txt", "x");
  ASSERT_EQ(DosSetAttributes("C:\\SUB\\KEEP.TXT", kAttrReadOnly), 0);
  EXPECT_FALSE(EraseFile("C:\\SUB\\KEEP.TXT"));
  EXPECT_TRUE(tmp.Exists("sub/keep.txt"));
}

TEST_F(FilesTest, EraseFileThatCannotBeOpenedIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  tmp.WriteFile("locked.dat", "x");
  std::filesystem::permissions(tmp.Host("locked.dat"), std::filesystem::perms::none);
  EXPECT_FALSE(EraseFile("LOCKED.DAT"));
  EXPECT_TRUE(tmp.Exists("locked.dat"));
}

// The file is opened in the program's file mode to prove it may be erased: one this user may read
// but not write stays when that mode is reading and writing, and goes when it is reading only.
TEST_F(FilesTest, EraseFileOpensInTheProgramsFileMode) {
  testing::OpenToOtherUsers(tmp.path());
  tmp.WriteFile("OTHERS.DAT", "not mine to change");
  ASSERT_EQ(chmod(tmp.Host("OTHERS.DAT").c_str(), 0644), 0);
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  const int refused = testing::InChildAsOtherUser([] {
    SetFileOpenMode(DosFile::Mode::kReadWrite);
    return EraseFile("OTHERS.DAT") ? 1 : 0;
  });
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(tmp.Exists("OTHERS.DAT"));
  const int erased = testing::InChildAsOtherUser([] {
    SetFileOpenMode(DosFile::Mode::kRead);
    return EraseFile("OTHERS.DAT") ? 1 : 0;
  });
  EXPECT_EQ(erased, 1);
  EXPECT_FALSE(tmp.Exists("OTHERS.DAT"));
}

TEST_F(FilesTest, RenameFileOntoExistingNameGives99AndTouchesNeither) {
  tmp.WriteFile("old.zmp", "old");
  tmp.WriteFile("new.zmp", "new");
  int code = -1;
  EXPECT_FALSE(RenameFile("OLD.ZMP", "NEW.ZMP", code));
  EXPECT_EQ(code, kRenameTargetExists);
  EXPECT_EQ(tmp.ReadFile("old.zmp"), "old");
  EXPECT_EQ(tmp.ReadFile("new.zmp"), "new");
}

TEST_F(FilesTest, RenameFile) {
  tmp.WriteFile("sub/crt.zmp", "packet");
  int code = -1;
  EXPECT_TRUE(RenameFile("C:\\SUB\\CRT.ZMP", "C:\\SUB\\CRT.___", code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(tmp.Exists("sub/crt.zmp"));
  EXPECT_EQ(tmp.ReadFile("sub/CRT.___"), "packet");
  // A source that cannot be opened: false, code stays 0.
  EXPECT_FALSE(RenameFile("C:\\SUB\\NONE.ZMP", "C:\\SUB\\X.ZMP", code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(tmp.Exists("sub/X.ZMP"));
  // A target that is an existing directory: refused by the rename, nothing moves.
  tmp.MakeDir("sub/target");
  EXPECT_FALSE(RenameFile("C:\\SUB\\CRT.___", "C:\\SUB\\TARGET", code));
  EXPECT_NE(code, 0);
  EXPECT_EQ(tmp.ReadFile("sub/CRT.___"), "packet");
  EXPECT_TRUE(RenameFile("C:\\SUB\\CRT.___", "C:\\SUB\\CRT.ZMP"));
}

TEST_F(FilesTest, GetEnvVar) {
  OverrideEnvironment({{"ZEMP", "C:\\ZEMP"}});
  EXPECT_EQ(GetEnvVar("ZEMP"), "C:\\ZEMP");
  EXPECT_EQ(GetEnvVar("NOT_SET_HERE"), "");
}

TEST_F(FilesTest, FindFileOfEmptyNameIsEmpty) { EXPECT_EQ(FindFile(""), ""); }

TEST_F(FilesTest, FindFileTakesTheNameItselfFirst) {
  tmp.WriteFile("a/crt.zmp", "x");
  tmp.WriteFile("b/crt.zmp", "x");
  ChangeDir("b");
  EXPECT_EQ(FindFile("C:\\A\\CRT.ZMP"), "C:\\A\\CRT.ZMP");
  EXPECT_EQ(FindFile("crt.zmp"), "C:\\B\\CRT.ZMP");      // the current directory
  EXPECT_EQ(FindFile("..\\A\\CRT.ZMP"), "C:\\A\\CRT.ZMP");
  EXPECT_EQ(FindFile("*.ZMP"), "C:\\B\\*.ZMP");
}

TEST_F(FilesTest, FindFileSearchesPathBeforeTheDrive) {
  tmp.WriteFile("aaa/reader.exe", "x");
  tmp.WriteFile("tools/bin/reader.exe", "x");
  tmp.MakeDir("work");
  ChangeDir("work");
  OverrideEnvironment({{"PATH", "/nonexistent/dir::" + tmp.Host("tools/bin")}});
  EXPECT_EQ(FindFile("READER.EXE"), "C:\\TOOLS\\BIN\\READER.EXE");
  // Without PATH the drive walk finds the copy whose directory sorts first.
  OverrideEnvironment({});
  EXPECT_EQ(FindFile("READER.EXE"), "C:\\AAA\\READER.EXE");
}

// After the name itself, the current directory and PATH comes the home tree ($HOME), then the
// rest of the drive.
TEST_F(FilesTest, FindFileSearchesTheHomeTreeBeforeTheRestOfTheDrive) {
  tmp.WriteFile("aaa/crt.zmp", "x");  // sorts first on the drive
  tmp.WriteFile("home/user/docs/snippets/zemp/crt.zmp", "x");
  tmp.MakeDir("home/user/a/b");
  tmp.MakeDir("work");
  ChangeDir("work");
  OverrideEnvironment({{"HOME", tmp.Host("home/user")}});
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\HOME\\USER\\DOCS\\SNIPPETS\\ZEMP\\CRT.ZMP");
  EXPECT_EQ(FindFile("*.ZMP"), "C:\\HOME\\USER\\DOCS\\SNIPPETS\\ZEMP\\*.ZMP");
  EXPECT_EQ(FindFile("zemp\\crt.zmp"), "C:\\HOME\\USER\\DOCS\\SNIPPETS\\ZEMP\\CRT.ZMP");
  // Given through a link, the home tree is still searched first.
  std::filesystem::create_directory_symlink(tmp.Host("home/user"), tmp.Host("work/me"));
  OverrideEnvironment({{"HOME", tmp.Host("work/me")}});
  EXPECT_EQ(HomeDosDir(), "C:\\HOME\\USER");
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\HOME\\USER\\DOCS\\SNIPPETS\\ZEMP\\CRT.ZMP");
  // PATH still comes before the home tree.
  tmp.WriteFile("tools/crt.zmp", "x");
  OverrideEnvironment({{"HOME", tmp.Host("home/user")}, {"PATH", tmp.Host("tools")}});
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\TOOLS\\CRT.ZMP");
  // Nothing in the home tree: the rest of the drive in byte order.
  OverrideEnvironment({{"HOME", tmp.Host("home/user")}});
  EXPECT_EQ(FindFile("DOS.ZMP"), "");
  tmp.WriteFile("zzz/dos.zmp", "x");
  EXPECT_EQ(FindFile("DOS.ZMP"), "C:\\ZZZ\\DOS.ZMP");
}

// A home that is missing, a file, relative, the drive root itself or outside the drive changes
// nothing: the drive is walked in byte order.
TEST_F(FilesTest, FindFileWithAnUnusableHomeWalksTheDrive) {
  tmp.WriteFile("aaa/crt.zmp", "x");
  tmp.WriteFile("home/user/zemp/crt.zmp", "x");
  tmp.WriteFile("plain", "x");
  tmp.MakeDir("work");
  ChangeDir("work");
  for (const std::string& home : {std::string(), tmp.Host("nowhere"), tmp.Host("plain"),
                                 std::string("home/user"), tmp.path(), std::string("/")}) {
    SCOPED_TRACE(home);
    OverrideEnvironment({{"HOME", home}});
    EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\AAA\\CRT.ZMP");
  }
}

TEST_F(FilesTest, FindFileInTwoSubdirectoriesTakesThePathThatSortsFirst) {
  // The host lists "B" before "a"; as DOS paths C:\A\ sorts before C:\B\.
  tmp.WriteFile("B/deep/crt.zmp", "x");
  tmp.WriteFile("a/deeper/still/crt.zmp", "x");
  tmp.MakeDir("work");
  ChangeDir("work");
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\A\\DEEPER\\STILL\\CRT.ZMP");
  EXPECT_EQ(FindFile("*.ZMP"), "C:\\A\\DEEPER\\STILL\\*.ZMP");
  // A directory name that sorts before "\" comes first: C:\A-\ < C:\A\.
  tmp.WriteFile("a-/crt.zmp", "x");
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\A-\\CRT.ZMP");
}

TEST_F(FilesTest, FindFileWithADirectoryInTheNameWalksTheDrive) {
  tmp.WriteFile("x/sub/crt.zmp", "x");
  tmp.WriteFile("y/sub/crt.zmp", "x");
  tmp.MakeDir("work");
  ChangeDir("work");
  EXPECT_EQ(FindFile("SUB\\CRT.ZMP"), "C:\\X\\SUB\\CRT.ZMP");
  EXPECT_EQ(FindFile("sub/*.zmp"), "C:\\X\\SUB\\*.ZMP");
}

TEST_F(FilesTest, FindFileGivesOnlyPathsThatLeadToTheFile) {
  // "A" and "a" share the DOS path C:\A\, which leads to "A" (the exact-case match); the copy in
  // "a" cannot be opened under that path, so the next directory's copy is the answer.
  tmp.MakeDir("A");
  tmp.WriteFile("a/crt.zmp", "x");
  tmp.WriteFile("zzz/crt.zmp", "x");
  tmp.MakeDir("work");
  ChangeDir("work");
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\ZZZ\\CRT.ZMP");
}

TEST_F(FilesTest, FindFileOfMissingNameIsEmpty) {
  tmp.WriteFile("a/b/c/other.txt", "x");
  EXPECT_EQ(FindFile("MISSING.ZMP"), "");
}

TEST_F(FilesTest, FindFileDoesNotEnterHiddenMarkedOrLinkedDirectories) {
  tmp.WriteFile(".hidden/crt.zmp", "x");
  tmp.WriteFile("save$$FM$$/crt.zmp", "x");
  tmp.WriteFile("zzz/real/crt.zmp", "x");
  std::filesystem::create_directory_symlink(tmp.Host("zzz/real"), tmp.Host("aaa_link"));
  std::filesystem::create_directory_symlink(tmp.path(), tmp.Host("zzz/loop"));
  tmp.MakeDir("work");
  ChangeDir("work");
  EXPECT_EQ(FindFile("CRT.ZMP"), "C:\\ZZZ\\REAL\\CRT.ZMP");
}

}  // namespace
}  // namespace zemp
