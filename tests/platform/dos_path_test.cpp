#include "platform/dos_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/text_case.h"
#include "temp_dir.h"

namespace zemp {
namespace {

using testing::TempDir;

// The drive root is pointed at a temporary directory so the expected DOS paths are fixed.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.MakeDir("Work/Sub");
    SetDriveRoot(tmp.path());
    ASSERT_EQ(DosChangeDir("C:\\WORK"), 0);
  }
  TempDir tmp;
};

TEST_F(DosPathTest, CurrentDirectoryIsUpperCaseHostCwd) {
  EXPECT_EQ(DosCurrentDir(), "C:\\WORK");
  ASSERT_EQ(DosChangeDir("sub"), 0);
  EXPECT_EQ(DosCurrentDir(), "C:\\WORK\\SUB");
  ASSERT_EQ(DosChangeDir("\\"), 0);
  EXPECT_EQ(DosCurrentDir(), "C:\\");
  ASSERT_EQ(DosChangeDir("c:/work/sub/.."), 0);
  EXPECT_EQ(DosCurrentDir(), "C:\\WORK");
}

TEST_F(DosPathTest, ChangeDirErrors) {
  tmp.WriteFile("Work/file.txt", "x");
  EXPECT_EQ(DosChangeDir("C:\\NOPE"), kDosPathNotFound);
  EXPECT_EQ(DosChangeDir("FILE.TXT"), kDosPathNotFound);
  EXPECT_EQ(DosChangeDir("D:\\"), kDosInvalidDrive);
  EXPECT_EQ(DosCurrentDir(), "C:\\WORK");
}

struct FullPathCase {
  const char* in;
  const char* out;
};

TEST_F(DosPathTest, FullyQualifiedForms) {
  const FullPathCase cases[] = {
      {"crt.zmp", "C:\\WORK\\CRT.ZMP"},
      {".\\crt.zmp", "C:\\WORK\\CRT.ZMP"},
      {"..\\crt.zmp", "C:\\CRT.ZMP"},
      {"..\\..\\..\\crt.zmp", "C:\\CRT.ZMP"},  // never above the root
      {"sub/../sub/./x.txt", "C:\\WORK\\SUB\\X.TXT"},
      {"\\zemp\\crt.zmp", "C:\\ZEMP\\CRT.ZMP"},
      {"/zemp//crt.zmp", "C:\\ZEMP\\CRT.ZMP"},
      {"c:\\zemp\\", "C:\\ZEMP\\"},
      {"c:zemp", "C:\\WORK\\ZEMP"},
      {"C:", "C:\\WORK"},
      {"", "C:\\WORK"},
      {".", "C:\\WORK"},
      {"C:\\", "C:\\"},
      {"C:\\..", "C:\\"},
      {"d:\\x\\..\\y", "D:\\Y"},
      {"d:y", "D:\\Y"},
      {"\x84.txt", "\x8E.TXT"},
  };
  for (const auto& c : cases) {
    std::string want = c.out;
    if (want.rfind("\x8E", 0) == 0) want = "C:\\WORK\\" + want;
    EXPECT_EQ(DosFullPath(c.in), want) << "input: " << c.in;
  }
}

TEST_F(DosPathTest, HostPathResolvesCaseOfExistingComponents) {
  tmp.WriteFile("Work/Sub/Data.Txt", "x");
  std::string host;
  EXPECT_EQ(DosToHostPath("C:\\WORK\\SUB\\DATA.TXT", host), 0);
  EXPECT_EQ(host, tmp.Host("Work/Sub/Data.Txt"));
  // A missing last component keeps its case.
  EXPECT_EQ(DosToHostPath("sub\\NewName.Txt", host), 0);
  EXPECT_EQ(host, tmp.Host("Work/Sub/NewName.Txt"));
  // A missing directory on the way gives 3.
  EXPECT_EQ(DosToHostPath("C:\\WORK\\NONE\\X.TXT", host), kDosPathNotFound);
  // A file used as a directory gives 3 as well.
  EXPECT_EQ(DosToHostPath("C:\\WORK\\SUB\\DATA.TXT\\X", host), kDosPathNotFound);
  EXPECT_EQ(DosToHostPath("C:\\", host), 0);
  EXPECT_EQ(host, tmp.path());
  EXPECT_EQ(DosToHostPath("E:\\X", host), kDosInvalidDrive);
}

// The real path keeps the host's case, so that a later lookup reaches exactly that file and never
// its case twin, and follows links to where the file lives.
TEST_F(DosPathTest, RealPathKeepsHostCaseAndFollowsLinks) {
  tmp.WriteFile("Work/CRT.ZMP", "upper");
  tmp.WriteFile("Work/crt.zmp", "lower");
  tmp.WriteFile("Elsewhere/Data.Zmp", "target");
  ASSERT_EQ(symlink("../Elsewhere/Data.Zmp", tmp.Host("Work/LINK.ZMP").c_str()), 0);
  ASSERT_EQ(symlink("../Elsewhere/None.Zmp", tmp.Host("Work/DANGLING.ZMP").c_str()), 0);
  struct Case {
    const char* given;
    const char* real;
  };
  const Case cases[] = {
      {"crt.zmp", "C:\\Work\\crt.zmp"},
      {"C:\\WORK\\CRT.ZMP", "C:\\Work\\CRT.ZMP"},
      {"C:\\WORK\\Crt.Zmp", "C:\\Work\\CRT.ZMP"},  // no exact match: the first in byte order
      {"link.zmp", "C:\\Elsewhere\\Data.Zmp"},
      {"New.Zmp", "C:\\Work\\New.Zmp"},               // still to be made: the case given
      {"dangling.zmp", "C:\\Work\\DANGLING.ZMP"},     // the link itself
      {"SUB\\..\\crt.zmp", "C:\\Work\\crt.zmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(DosRealPath(c.given), c.real) << c.given;
  std::string host;
  ASSERT_EQ(DosToHostPath(DosRealPath("crt.zmp"), host), 0);
  EXPECT_EQ(host, tmp.Host("Work/crt.zmp"));
}

TEST_F(DosPathTest, HostToDosPath) {
  EXPECT_EQ(HostToDosPath(tmp.Host("Work/Sub/a.txt")), "C:\\WORK\\SUB\\A.TXT");
  EXPECT_EQ(HostToDosPath(tmp.path()), "C:\\");
  EXPECT_EQ(HostToDosPath("sub/x"), "C:\\WORK\\SUB\\X");
  EXPECT_EQ(HostToDosPath("/"), "");  // outside the drive root
  EXPECT_EQ(HostToDosPath(tmp.path() + "x/y"), "");  // a sibling sharing the prefix
}

TEST(DosPathRootTest, DefaultRootIsHostRoot) {
  TempDir tmp;
  SetDriveRoot("");
  EXPECT_EQ(DriveRoot(), "/");
  EXPECT_EQ(HostToDosPath("/usr/lib"), "C:\\USR\\LIB");
  std::string host;
  EXPECT_EQ(DosToHostPath("C:\\TMP", host), 0);
  EXPECT_EQ(host, "/tmp");
  EXPECT_EQ(DosCurrentDir(), HostToDosPath(tmp.path()));
}

TEST(DosDriveTest, OnlyDriveCExists) {
  EXPECT_EQ(DosLastDrive(), 'C');
  EXPECT_EQ(DosCurrentDrive(), 'C');
  EXPECT_EQ(DosSelectDrive('C'), 0);
  EXPECT_EQ(DosSelectDrive('c'), 0);
  EXPECT_EQ(DosSelectDrive('D'), kDosInvalidDrive);
  EXPECT_EQ(DosSelectDrive('A'), kDosInvalidDrive);
}

}  // namespace
}  // namespace zemp

namespace zemp {
namespace {

// Changes on the host between two look-ups are seen even when the directory's modification time
// stays the same (two changes within one tick of a coarse file system clock).
TEST(DosPathCaseTest, LookupsFollowHostChangesWithinOneTimeTick) {
  testing::TempDir tmp;
  tmp.MakeDir("d");
  tmp.WriteFile("d/file.txt", "x");
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("d").c_str(), &st), 0);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  std::string host;
  ASSERT_EQ(DosToHostPath(tmp.Dos("D\\FILE.TXT"), host), 0);
  EXPECT_EQ(host, tmp.Host("d/file.txt"));
  std::filesystem::rename(tmp.Host("d/file.txt"), tmp.Host("d/moved.txt"));
  ASSERT_EQ(utimensat(AT_FDCWD, tmp.Host("d").c_str(), times, 0), 0);
  ASSERT_EQ(DosToHostPath(tmp.Dos("D\\MOVED.TXT"), host), 0);
  EXPECT_EQ(host, tmp.Host("d/moved.txt"));
  tmp.WriteFile("d/file.txt", "back");
  std::filesystem::rename(tmp.Host("d/moved.txt"), tmp.Host("d/Gone.txt"));
  ASSERT_EQ(utimensat(AT_FDCWD, tmp.Host("d").c_str(), times, 0), 0);
  ASSERT_EQ(DosToHostPath(tmp.Dos("D\\MOVED.TXT"), host), 0);
  EXPECT_EQ(host, tmp.Host("d/MOVED.TXT"));  // gone: the name keeps the case given
  ASSERT_EQ(DosToHostPath(tmp.Dos("D\\GONE.TXT"), host), 0);
  EXPECT_EQ(host, tmp.Host("d/Gone.txt"));
}

}  // namespace
}  // namespace zemp
