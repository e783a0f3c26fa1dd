/*
 * Checks the directory walker, which from a start directory, or the root when the start is not a
 * directory, hands out one directory per NextDir in byte order of the upper-cased DOS paths and
 * ends with an empty path. EndDirWalk resets the path to the root, the count to zero and the
 * pending list to empty, so each walk begins with it before a start path is set. Hidden,
 * $$FM$$-marked, linked, unreadable and virtual file system directories are not entered, and
 * ListDirTree lists a tree while leaving out one given subtree.
 */
#include "util/dir_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "platform/dos_path.h"

namespace zemp {
namespace {

using testing::TempDir;

class DirWalkTest : public ::testing::Test {
 protected:
  // Drive C: is the fresh temporary directory of each test.
  void SetUp() override { SetDriveRoot(tmp.path()); }

  // Every path the walker hands out, from StartDirWalk to the end.
  static std::vector<std::string> Walk(DirWalker& walker) {
    std::vector<std::string> seen;
    // An empty path marks the end of the walk, so the loop stops there.
    for (StartDirWalk(walker); !walker.path.empty(); NextDir(walker)) seen.push_back(walker.path);
    return seen;
  }

  TempDir tmp;
};

TEST_F(DirWalkTest, HandsOutEveryDirectoryInByteOrder) {
  tmp.MakeDir("B/x");
  tmp.MakeDir("a/z/deep");
  tmp.MakeDir("a-b");
  tmp.WriteFile("a/file.txt", "not a directory");
  DirWalker walker;
  EndDirWalk(walker);
  EXPECT_EQ(walker.path, "C:\\");
  const std::vector<std::string> expected = {
      "C:\\", "C:\\A-B\\", "C:\\A\\", "C:\\A\\Z\\", "C:\\A\\Z\\DEEP\\", "C:\\B\\", "C:\\B\\X\\",
  };
  EXPECT_EQ(Walk(walker), expected);
  EXPECT_EQ(walker.count, expected.size());
  EXPECT_EQ(walker.path, "");
  NextDir(walker);  // past the end stays ended
  EXPECT_EQ(walker.path, "");
  EndDirWalk(walker);
  EXPECT_EQ(walker.path, "C:\\");
  EXPECT_EQ(walker.count, 0u);
  EXPECT_TRUE(walker.dirs.empty());
}

TEST_F(DirWalkTest, StartsFromTheGivenDirectory) {
  tmp.MakeDir("zemp/sub/more");
  tmp.MakeDir("other");
  DirWalker walker;
  EndDirWalk(walker);
  // A lower-case start without a trailing backslash is handed out as C:\ZEMP\.
  walker.path = "c:\\zemp";
  const std::vector<std::string> expected = {"C:\\ZEMP\\", "C:\\ZEMP\\SUB\\", "C:\\ZEMP\\SUB\\MORE\\"};
  EXPECT_EQ(Walk(walker), expected);
  // A start that is not a directory means the root.
  EndDirWalk(walker);
  walker.path = "C:\\NOPE";
  // The root, OTHER, ZEMP, SUB and MORE make five.
  EXPECT_EQ(Walk(walker).size(), 5u);
}

TEST_F(DirWalkTest, SkipsHiddenMarkedAndLinkedDirectories) {
  tmp.MakeDir(".git/objects");
  tmp.MakeDir("keep$$FM$$/inner");
  tmp.MakeDir("x$$fm$$y");
  tmp.MakeDir("real");
  std::filesystem::create_directory_symlink(tmp.Host("real"), tmp.Host("link"));
  // One link points at a real directory and one back at the root; neither is handed out, so the
  // walk cannot loop.
  std::filesystem::create_directory_symlink(tmp.path(), tmp.Host("real/loop"));
  DirWalker walker;
  EndDirWalk(walker);
  const std::vector<std::string> expected = {"C:\\", "C:\\REAL\\"};
  EXPECT_EQ(Walk(walker), expected);
  EXPECT_EQ(walker.count, 2u);
}

TEST_F(DirWalkTest, ListingLeavesOutTheSkippedTreeAndNoOther) {
  tmp.MakeDir("home/user/docs");
  tmp.MakeDir("home/userx");
  tmp.MakeDir("usr/share");
  std::vector<std::string> dirs;
  std::vector<std::string> entries;
  ListDirTree("C:\\", dirs, [&](const std::string& dir, const DosSearch& e) {
    entries.push_back(dir + e.name);
  }, "C:\\HOME\\USER\\");
  std::sort(dirs.begin(), dirs.end());
  const std::vector<std::string> expected = {"C:\\", "C:\\HOME\\", "C:\\HOME\\USERX\\", "C:\\USR\\",
                                             "C:\\USR\\SHARE\\"};
  EXPECT_EQ(dirs, expected);
  // The skipped directory's own entry is seen in its parent; nothing inside it is read.
  EXPECT_NE(std::find(entries.begin(), entries.end(), "C:\\HOME\\user"), entries.end());
  for (const std::string& e : entries) EXPECT_EQ(e.find("C:\\HOME\\USER\\"), std::string::npos) << e;
}

TEST_F(DirWalkTest, UnreadableDirectoryIsListedButNotEntered) {
  // Root is not stopped by a mode of 0, so the test cannot show anything then.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  tmp.MakeDir("closed/inner");
  ASSERT_EQ(chmod(tmp.Host("closed").c_str(), 0), 0);
  DirWalker walker;
  EndDirWalk(walker);
  const std::vector<std::string> seen = Walk(walker);
  const std::vector<std::string> expected = {"C:\\", "C:\\CLOSED\\"};
  EXPECT_EQ(seen, expected);
  // The mode is given back so the tree can be read again.
  ASSERT_EQ(chmod(tmp.Host("closed").c_str(), 0755), 0);
}

TEST_F(DirWalkTest, AWalkCanBeRepeated) {
  tmp.MakeDir("a");
  DirWalker walker;
  EndDirWalk(walker);
  const auto first = Walk(walker);
  EndDirWalk(walker);
  tmp.MakeDir("b");
  // After EndDirWalk the walk reads the disk again and sees the new directory.
  const auto second = Walk(walker);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 3u);
}

TEST(DirWalkHost, VirtualFileSystemsAreNotEntered) {
  // Walk the host's /proc and /sys: everything below is on proc or sysfs and stays out.
  if (!std::filesystem::exists("/proc/self") || !std::filesystem::exists("/sys/kernel")) {
    GTEST_SKIP() << "no proc or sysfs here";
  }
  const std::string old_root = DriveRoot();
  SetDriveRoot("/");
  for (const char* start : {"C:\\PROC\\", "C:\\SYS\\"}) {
    DirWalker walker;
    EndDirWalk(walker);
    walker.path = start;
    StartDirWalk(walker);
    EXPECT_EQ(walker.count, 1u) << start;
    EXPECT_EQ(walker.path, start);
    EndDirWalk(walker);
  }
  SetDriveRoot(old_root);
}

}  // namespace
}  // namespace zemp
