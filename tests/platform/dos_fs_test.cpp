/*
 * Checks DosFile and the free DOS file functions against real files in a temporary directory. A
 * DOS name is matched to a host name without regard to case, every result is a DOS error code with
 * 0 for success, and a failure is also left in LastExtendedError. Each test builds its tree with
 * tmp.WriteFile or MakeDir, works through tmp.Dos paths, then inspects the host side through
 * tmp.Host, stat or lstat. A DosFile must be opened or created before Read, Write, Seek and the
 * rest; an unopened one answers with kDosInvalidHandle.
 */
#include "platform/dos_fs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "other_user.h"
#include "temp_dir.h"

namespace zemp {
namespace {

using testing::TempDir;

// gtest builds a new fixture object for each test, so each test starts with its own empty TempDir.
class DosFsTest : public ::testing::Test {
 protected:
  TempDir tmp;
};

// This reads in a single Read call of at most 1000 bytes and keeps only the count reported in
// done; the files used here are shorter than that.
std::string ReadAll(DosFile& f) {
  std::string out(1000, '\0');
  std::size_t done = 0;
  EXPECT_EQ(f.Read(out.data(), out.size(), done), 0);
  out.resize(done);
  return out;
}

TEST_F(DosFsTest, UpperCasePathOpensLowerCaseHostFile) {
  tmp.WriteFile("sub/data/crt.zmp", "hello");
  DosFile f;
  ASSERT_EQ(f.Open(tmp.Dos("SUB\\DATA\\CRT.ZMP"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(ReadAll(f), "hello");
  // HostPath reports the host name that was actually found, in its host case, not the DOS spelling
  // passed to Open.
  EXPECT_EQ(f.HostPath(), tmp.Host("sub/data/crt.zmp"));
}

TEST_F(DosFsTest, ForwardSlashesAndMixedCaseAreAccepted) {
  tmp.WriteFile("Sub/File.Txt", "x");
  DosFile f;
  EXPECT_EQ(f.Open(tmp.Dos("sub/fILE.txt"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(f.Open("sub/file.txt", DosFile::Mode::kRead), 0);  // relative to the current dir
}

TEST_F(DosFsTest, ExactCaseMatchWinsElseFirstInByteOrder) {
  tmp.WriteFile("abc", "lower");
  tmp.WriteFile("ABC", "upper");
  tmp.WriteFile("Abc", "mixed");
  DosFile f;
  ASSERT_EQ(f.Open(tmp.Dos("abc"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(ReadAll(f), "lower");
  // 'A' (0x41) sorts before 'a' (0x61) and 'B' (0x42) before 'b' (0x62), so with no exact match
  // "aBC" resolves to "ABC".
  ASSERT_EQ(f.Open(tmp.Dos("aBC"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(ReadAll(f), "upper");  // "ABC" < "Abc" < "abc" in byte order
}

TEST_F(DosFsTest, CaseFoldingUsesCodePage437) {
  // 0x84 (a-umlaut) upper-cases to 0x8E; a host name with 0x84 is found under 0x8E.
  tmp.WriteFile("\x84x.txt", "umlaut");
  DosFile f;
  ASSERT_EQ(f.Open(tmp.Dos("\x8EX.TXT"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(ReadAll(f), "umlaut");
}

// A missing last name gives file-not-found, a missing directory on the way gives path-not-found, a
// directory opened as a file is refused in every mode, and any drive but C is invalid.
TEST_F(DosFsTest, OpenErrors) {
  tmp.MakeDir("dir");
  DosFile f;
  EXPECT_EQ(f.Open(tmp.Dos("MISSING.TXT"), DosFile::Mode::kRead), kDosFileNotFound);
  EXPECT_EQ(LastExtendedError().code, kDosFileNotFound);
  EXPECT_EQ(LastExtendedError().locus, kLocusBlockDevice);
  EXPECT_EQ(f.Open(tmp.Dos("NODIR\\FILE.TXT"), DosFile::Mode::kRead), kDosPathNotFound);
  EXPECT_EQ(f.Open(tmp.Dos("DIR"), DosFile::Mode::kRead), kDosAccessDenied);
  EXPECT_EQ(f.Open(tmp.Dos("DIR"), DosFile::Mode::kReadWrite), kDosAccessDenied);
  EXPECT_EQ(f.Open("D:\\FILE.TXT", DosFile::Mode::kRead), kDosInvalidDrive);
  // None of the failed opens leaves f holding a handle.
  EXPECT_FALSE(f.IsOpen());
}

// A named pipe or a device under a file's name is no file: refused at once, never waited on.
TEST_F(DosFsTest, NamedPipeAndDeviceAreRefusedWithoutWaiting) {
  // Opening a FIFO for reading blocks until a writer appears, so if this test hangs the refusal
  // did not happen before the open.
  ASSERT_EQ(mkfifo(tmp.Host("PIPE.ZMP").c_str(), 0666), 0);
  DosFile f;
  for (DosFile::Mode mode : {DosFile::Mode::kRead, DosFile::Mode::kWrite, DosFile::Mode::kReadWrite}) {
    EXPECT_EQ(f.Open(tmp.Dos("PIPE.ZMP"), mode), kDosAccessDenied);
  }
  EXPECT_EQ(f.Create(tmp.Dos("PIPE.ZMP")), kDosAccessDenied);
  EXPECT_FALSE(f.IsOpen());
  std::string null_device;
  ASSERT_EQ(DosToHostPath("C:\\DEV\\NULL", null_device), 0);
  // The device check only runs when the DOS path maps to /dev/null, which depends on where the
  // drive root points.
  if (null_device == "/dev/null") {
    EXPECT_EQ(f.Open("C:\\DEV\\NULL", DosFile::Mode::kRead), kDosAccessDenied);
  }
}

// The host ends a path at a zero byte: a path holding one names nothing, not a shorter path.
TEST_F(DosFsTest, PathWithAZeroByteNamesNothing) {
  tmp.WriteFile("CRT.ZMP", "kept");
  // The host would read this buffer as far as the zero byte, so a call that used it as given would
  // reach the existing CRT.ZMP.
  const std::string cut = tmp.Dos("CRT.ZMP") + std::string(1, '\0') + ".NEW";
  DosFile f;
  EXPECT_EQ(f.Open(cut, DosFile::Mode::kRead), kDosPathNotFound);
  EXPECT_EQ(f.Create(cut), kDosPathNotFound);
  EXPECT_EQ(DosErase(cut), kDosPathNotFound);
  EXPECT_EQ(DosRename(tmp.Dos("CRT.ZMP"), cut), kDosPathNotFound);
  // The unchanged content shows that neither the create, the erase nor the rename reached the
  // shorter name.
  EXPECT_EQ(tmp.ReadFile("CRT.ZMP"), "kept");
  std::uint8_t attr = 0;
  // Only failure is required here; the exact code is not pinned.
  EXPECT_NE(DosGetAttributes(cut, attr), 0);
}

TEST_F(DosFsTest, CreateKeepsGivenCaseAndTruncates) {
  DosFile f;
  ASSERT_EQ(f.Create(tmp.Dos("NewFile.Txt")), 0);
  std::size_t done = 0;
  ASSERT_EQ(f.Write("abcdef", 6, done), 0);
  EXPECT_EQ(done, 6u);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(tmp.ReadFile("NewFile.Txt"), "abcdef");
  // Creating under another case finds the existing file and truncates it.
  ASSERT_EQ(f.Create(tmp.Dos("NEWFILE.TXT")), 0);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_TRUE(tmp.Exists("NewFile.Txt"));
  EXPECT_FALSE(tmp.Exists("NEWFILE.TXT"));
  EXPECT_EQ(tmp.ReadFile("NewFile.Txt"), "");
}

// A create never writes through a link left under the name: the link goes, the file it pointed at
// stays as it was, and the new file is a plain file of its own.
TEST_F(DosFsTest, CreateRemovesALinkUnderTheNameWithoutFollowingIt) {
  tmp.WriteFile("victim.txt", "precious");
  ASSERT_EQ(symlink(tmp.Host("victim.txt").c_str(), tmp.Host("WORK.DDD").c_str()), 0);
  ASSERT_EQ(symlink(tmp.Host("nowhere").c_str(), tmp.Host("DANGLE.DDD").c_str()), 0);
  for (const char* name : {"WORK.DDD", "DANGLE.DDD"}) {
    DosFile f;
    ASSERT_EQ(f.Create(tmp.Dos(name)), 0) << name;
    std::size_t done = 0;
    ASSERT_EQ(f.Write("new", 3, done), 0);
    ASSERT_EQ(f.Close(), 0);
    struct stat st;
    // lstat is used instead of stat so that the name itself is examined; stat would follow a link
    // that had survived.
    ASSERT_EQ(lstat(tmp.Host(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(tmp.ReadFile(name), "new");
  }
  // Both files are unchanged: a write through the first link would have altered victim.txt, and
  // one through the dangling link would have created nowhere.
  EXPECT_EQ(tmp.ReadFile("victim.txt"), "precious");
  EXPECT_FALSE(tmp.Exists("nowhere"));
}

// Create does not make missing directories.
TEST_F(DosFsTest, CreateInMissingDirectoryIsPathNotFound) {
  DosFile f;
  EXPECT_EQ(f.Create(tmp.Dos("NODIR\\X.TXT")), kDosPathNotFound);
}

TEST_F(DosFsTest, CreateOverReadOnlyFileIsAccessDenied) {
  tmp.WriteFile("ro.txt", "keep");
  // Setting the read-only attribute clears the host write bits (see Attributes), which is why
  // every writing open or create below is refused while a read-only open still works.
  ASSERT_EQ(DosSetAttributes(tmp.Dos("RO.TXT"), kAttrReadOnly), 0);
  DosFile f;
  EXPECT_EQ(f.Create(tmp.Dos("RO.TXT")), kDosAccessDenied);
  EXPECT_EQ(f.Open(tmp.Dos("RO.TXT"), DosFile::Mode::kWrite), kDosAccessDenied);
  EXPECT_EQ(f.Open(tmp.Dos("RO.TXT"), DosFile::Mode::kReadWrite), kDosAccessDenied);
  EXPECT_EQ(f.Open(tmp.Dos("RO.TXT"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(tmp.ReadFile("ro.txt"), "keep");
}

TEST_F(DosFsTest, ReadCountsAtEndOfFile) {
  tmp.WriteFile("f.bin", "0123456789");
  DosFile f;
  ASSERT_EQ(f.Open(tmp.Dos("F.BIN"), DosFile::Mode::kRead), 0);
  char buf[8];
  std::size_t done = 0;
  EXPECT_EQ(f.Read(buf, 8, done), 0);
  EXPECT_EQ(done, 8u);
  // A short read at the end of the file still succeeds and reports the bytes it got; a read at the
  // end reports 0 bytes and also succeeds. Position is 8 plus 2, which is 10.
  EXPECT_EQ(f.Read(buf, 8, done), 0);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(f.Read(buf, 8, done), 0);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(f.Position(), 10);
}

TEST_F(DosFsTest, ModeIsEnforced) {
  tmp.WriteFile("f.bin", "abc");
  DosFile f;
  char buf[4];
  // done starts at 7 to show that a refused Write resets it to 0.
  std::size_t done = 7;
  ASSERT_EQ(f.Open(tmp.Dos("F.BIN"), DosFile::Mode::kRead), 0);
  EXPECT_EQ(f.Write("x", 1, done), kDosAccessDenied);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(f.Truncate(), kDosAccessDenied);
  ASSERT_EQ(f.Open(tmp.Dos("F.BIN"), DosFile::Mode::kWrite), 0);
  EXPECT_EQ(f.Read(buf, 1, done), kDosAccessDenied);
  // A write in kWrite mode at position 0 overwrites in place without truncating: "abc" becomes
  // "Xbc".
  EXPECT_EQ(f.Write("X", 1, done), 0);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(tmp.ReadFile("f.bin"), "Xbc");
}

TEST_F(DosFsTest, ClosedFileGivesInvalidHandle) {
  DosFile f;
  char buf[1];
  std::size_t done;
  std::int64_t size;
  std::uint32_t t;
  EXPECT_EQ(f.Close(), kDosInvalidHandle);
  EXPECT_EQ(f.Read(buf, 1, done), kDosInvalidHandle);
  EXPECT_EQ(f.Write(buf, 1, done), kDosInvalidHandle);
  EXPECT_EQ(f.Seek(0), kDosInvalidHandle);
  EXPECT_EQ(f.Size(size), kDosInvalidHandle);
  EXPECT_EQ(f.GetDateTime(t), kDosInvalidHandle);
  // Position uses -1, not an error code, to mark a file with no position.
  EXPECT_EQ(f.Position(), -1);
}

TEST_F(DosFsTest, SeekPastEndThenWriteFillsWithZeros) {
  DosFile f;
  ASSERT_EQ(f.Create(tmp.Dos("GAP.BIN")), 0);
  // On the empty file, the seek to 5 leaves the size at 0 and the read gets nothing. The one-byte
  // write at offset 5 then makes the size 6, and the host fills offsets 0 to 4 with zero bytes.
  ASSERT_EQ(f.Seek(5), 0);
  std::int64_t size = -1;
  ASSERT_EQ(f.Size(size), 0);
  EXPECT_EQ(size, 0);  // seeking alone does not grow the file
  std::size_t done = 0;
  char buf[8];
  EXPECT_EQ(f.Read(buf, 8, done), 0);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(f.Write("Z", 1, done), 0);
  ASSERT_EQ(f.Size(size), 0);
  EXPECT_EQ(size, 6);
  // A negative offset is refused with kDosSeekError.
  EXPECT_EQ(f.Seek(-1), kDosSeekError);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(tmp.ReadFile("GAP.BIN"), std::string("\0\0\0\0\0Z", 6));
}

TEST_F(DosFsTest, TruncateAtPosition) {
  tmp.WriteFile("t.bin", "0123456789");
  DosFile f;
  ASSERT_EQ(f.Open(tmp.Dos("T.BIN"), DosFile::Mode::kReadWrite), 0);
  ASSERT_EQ(f.Seek(4), 0);
  // Truncate cuts at the current position, here 4, keeping "0123", and leaves the position where
  // it was.
  ASSERT_EQ(f.Truncate(), 0);
  std::int64_t size = 0;
  ASSERT_EQ(f.Size(size), 0);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(f.Position(), 4);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(tmp.ReadFile("t.bin"), "0123");
}

TEST_F(DosFsTest, DateTimeRoundTripSurvivesLaterWrites) {
  DosFile f;
  ASSERT_EQ(f.Create(tmp.Dos("D.BIN")), 0);
  const std::uint32_t when = PackDosDateTime(1994, 8, 27, 13, 5, 42);
  // The write after SetDateTime and the close must not overwrite the stamp, and reopening the file
  // shows that it was stored on the file, not only in the object.
  ASSERT_EQ(f.SetDateTime(when), 0);
  std::uint32_t got = 0;
  ASSERT_EQ(f.GetDateTime(got), 0);
  EXPECT_EQ(got, when);
  std::size_t done;
  ASSERT_EQ(f.Write("data", 4, done), 0);
  ASSERT_EQ(f.Close(), 0);
  ASSERT_EQ(f.Open(tmp.Dos("D.BIN"), DosFile::Mode::kRead), 0);
  ASSERT_EQ(f.GetDateTime(got), 0);
  EXPECT_EQ(got, when);
}

TEST_F(DosFsTest, MoveTransfersOwnership) {
  tmp.WriteFile("m.txt", "move");
  DosFile a;
  ASSERT_EQ(a.Open(tmp.Dos("M.TXT"), DosFile::Mode::kRead), 0);
  // After a move, whether by construction or by assignment, only the destination holds the handle
  // and the source reports closed.
  DosFile b(std::move(a));
  EXPECT_FALSE(a.IsOpen());
  ASSERT_TRUE(b.IsOpen());
  EXPECT_EQ(ReadAll(b), "move");
  DosFile c;
  c = std::move(b);
  EXPECT_FALSE(b.IsOpen());
  EXPECT_TRUE(c.IsOpen());
}

TEST_F(DosFsTest, EraseFile) {
  tmp.WriteFile("gone.txt", "x");
  tmp.MakeDir("dir");
  // Erasing the same name twice gives file-not-found the second time, and a directory is refused
  // and left in place.
  EXPECT_EQ(DosErase(tmp.Dos("GONE.TXT")), 0);
  EXPECT_FALSE(tmp.Exists("gone.txt"));
  EXPECT_EQ(DosErase(tmp.Dos("GONE.TXT")), kDosFileNotFound);
  EXPECT_EQ(DosErase(tmp.Dos("NODIR\\GONE.TXT")), kDosPathNotFound);
  EXPECT_EQ(DosErase(tmp.Dos("DIR")), kDosAccessDenied);
  EXPECT_TRUE(tmp.Exists("dir"));
}

TEST_F(DosFsTest, EraseRefusesReadOnlyFile) {
  tmp.WriteFile("ro.txt", "x");
  ASSERT_EQ(DosSetAttributes(tmp.Dos("RO.TXT"), kAttrReadOnly), 0);
  EXPECT_EQ(DosErase(tmp.Dos("RO.TXT")), kDosAccessDenied);
  EXPECT_TRUE(tmp.Exists("ro.txt"));
}

TEST_F(DosFsTest, RenameMovesAndKeepsNewCase) {
  tmp.WriteFile("old.txt", "content");
  tmp.MakeDir("sub");
  // Rename can move a file into another directory, and the new name keeps the case it was given.
  ASSERT_EQ(DosRename(tmp.Dos("OLD.TXT"), tmp.Dos("SUB\\New.Txt")), 0);
  EXPECT_FALSE(tmp.Exists("old.txt"));
  EXPECT_EQ(tmp.ReadFile("sub/New.Txt"), "content");
}

TEST_F(DosFsTest, RenameRefusesExistingTargetAndTouchesNeither) {
  tmp.WriteFile("a.txt", "first");
  tmp.WriteFile("b.txt", "second");
  // A host rename would silently replace b.txt, so the existing target has to be refused with
  // kDosFileExists, with both files left as they were.
  EXPECT_EQ(DosRename(tmp.Dos("A.TXT"), tmp.Dos("B.TXT")), kDosFileExists);
  EXPECT_EQ(LastExtendedError().code, kDosFileExists);
  EXPECT_EQ(tmp.ReadFile("a.txt"), "first");
  EXPECT_EQ(tmp.ReadFile("b.txt"), "second");
}

TEST_F(DosFsTest, RenameChangingOnlyCase) {
  tmp.WriteFile("name.txt", "x");
  // Both DOS names resolve to the same host entry name.txt, so this is allowed and only changes
  // its host case.
  ASSERT_EQ(DosRename(tmp.Dos("NAME.TXT"), tmp.Dos("NAME.TXT")), 0);
  EXPECT_TRUE(tmp.Exists("NAME.TXT"));
  EXPECT_FALSE(tmp.Exists("name.txt"));
}

TEST_F(DosFsTest, RenameOntoHardLinkOfItselfIsRefused) {
  tmp.WriteFile("a.txt", "same");
  ASSERT_EQ(link(tmp.Host("a.txt").c_str(), tmp.Host("b.txt").c_str()), 0);
  // Two links to one file are different entries. A host rename between them succeeds and changes
  // nothing, so it is refused instead.
  EXPECT_EQ(DosRename(tmp.Dos("A.TXT"), tmp.Dos("B.TXT")), kDosFileExists);
  EXPECT_TRUE(tmp.Exists("a.txt"));
  EXPECT_TRUE(tmp.Exists("b.txt"));
}

TEST_F(DosFsTest, RenameErrors) {
  tmp.WriteFile("a.txt", "x");
  // Each failing rename leaves the source in place.
  EXPECT_EQ(DosRename(tmp.Dos("MISSING"), tmp.Dos("X")), kDosFileNotFound);
  EXPECT_EQ(DosRename(tmp.Dos("A.TXT"), tmp.Dos("NODIR\\X")), kDosPathNotFound);
  EXPECT_EQ(DosRename(tmp.Dos("A.TXT"), "D:\\X"), kDosInvalidDrive);
  EXPECT_EQ(tmp.ReadFile("a.txt"), "x");
}

TEST_F(DosFsTest, ReplacePutsNewFileInPlace) {
  tmp.WriteFile("data.zmp", "old");
  tmp.WriteFile("data.tmp", "new");
  ASSERT_EQ(DosReplace(tmp.Dos("DATA.TMP"), tmp.Dos("DATA.ZMP")), 0);
  EXPECT_EQ(tmp.ReadFile("data.zmp"), "new");
  EXPECT_FALSE(tmp.Exists("data.tmp"));
  // A target that does not exist yet is simply created.
  tmp.WriteFile("x.tmp", "x");
  ASSERT_EQ(DosReplace(tmp.Dos("X.TMP"), tmp.Dos("X.ZMP")), 0);
  EXPECT_EQ(tmp.ReadFile("X.ZMP"), "x");
  // With the source missing, the target keeps its earlier content.
  EXPECT_EQ(DosReplace(tmp.Dos("NONE.TMP"), tmp.Dos("DATA.ZMP")), kDosFileNotFound);
  EXPECT_EQ(tmp.ReadFile("data.zmp"), "new");
}

// The file put in place keeps the permission bits, owner and group of the file it replaces (the
// owner only where this process may give files away: as root here).
TEST_F(DosFsTest, ReplaceKeepsModeOwnerAndGroupOfTheFileReplaced) {
  tmp.WriteFile("data.zmp", "old");
  tmp.WriteFile("data.tmp", "new");
  // The source is 0600 and the target 0664; after the replace the mode is the target's, not the
  // source's.
  ASSERT_EQ(chmod(tmp.Host("data.zmp").c_str(), 0664), 0);
  ASSERT_EQ(chmod(tmp.Host("data.tmp").c_str(), 0600), 0);
  // Only root can give the target another owner, so the owner check runs only then.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(tmp.Host("data.zmp").c_str(), 65534, 65534), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(tmp.Host("data.zmp").c_str(), &before), 0);
  ASSERT_EQ(DosReplace(tmp.Dos("DATA.TMP"), tmp.Dos("DATA.ZMP")), 0);
  struct stat after;
  ASSERT_EQ(stat(tmp.Host("data.zmp").c_str(), &after), 0);
  EXPECT_EQ(tmp.ReadFile("data.zmp"), "new");
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (root) {
    EXPECT_EQ(after.st_uid, before.st_uid);
  }
}

// A user who may not give files away still replaces the file: the new one keeps the permission
// bits, but it is the user's own (owner and, outside the old group, group).
TEST_F(DosFsTest, ReplaceByAUserWhoMayNotSetTheOwnerStillReplacesKeepingTheMode) {
  // As root, the target is made root's, and a child process running as the other user creates
  // DATA.TMP and replaces it; exit codes 1 and 2 tell which step failed.
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  testing::OpenToOtherUsers(tmp.path());
  tmp.WriteFile("data.zmp", "old");
  ASSERT_EQ(chmod(tmp.Host("data.zmp").c_str(), 0666), 0);
  const int code = testing::InChildAsOtherUser([&] {
    DosFile f;
    std::size_t done = 0;
    if (f.Create(tmp.Dos("DATA.TMP")) != 0 || f.Write("new", 3, done) != 0 || f.Close() != 0) {
      return 1;
    }
    return DosReplace(tmp.Dos("DATA.TMP"), tmp.Dos("DATA.ZMP")) == 0 ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("data.zmp").c_str(), &st), 0);
  EXPECT_EQ(tmp.ReadFile("data.zmp"), "new");
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  // The child cannot keep root as owner, so owner and group are its own, while mode 0666 is still
  // carried over.
  EXPECT_EQ(st.st_uid, testing::kOtherUser);
  EXPECT_EQ(st.st_gid, testing::kOtherGroup);
}

// A link at the target is replaced itself (the caller that means the file behind it passes that).
TEST_F(DosFsTest, ReplaceOfALinkReplacesTheLinkNotItsTarget) {
  tmp.WriteFile("target.txt", "kept");
  tmp.WriteFile("data.tmp", "new");
  ASSERT_EQ(symlink(tmp.Host("target.txt").c_str(), tmp.Host("LINK.TXT").c_str()), 0);
  ASSERT_EQ(DosReplace(tmp.Dos("DATA.TMP"), tmp.Dos("LINK.TXT")), 0);
  struct stat st;
  // lstat shows that LINK.TXT is now a regular file, and target.txt still holds its old content.
  ASSERT_EQ(lstat(tmp.Host("LINK.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(tmp.ReadFile("LINK.TXT"), "new");
  EXPECT_EQ(tmp.ReadFile("target.txt"), "kept");
}

TEST_F(DosFsTest, ReplaceLeavesReadOnlyTargetAlone) {
  tmp.WriteFile("data.zmp", "old");
  tmp.WriteFile("data.tmp", "new");
  ASSERT_EQ(DosSetAttributes(tmp.Dos("DATA.ZMP"), kAttrReadOnly), 0);
  // A read-only target is refused before anything moves, so both files keep their content.
  EXPECT_EQ(DosReplace(tmp.Dos("DATA.TMP"), tmp.Dos("DATA.ZMP")), kDosAccessDenied);
  EXPECT_EQ(tmp.ReadFile("data.zmp"), "old");
  EXPECT_EQ(tmp.ReadFile("data.tmp"), "new");
}

// A file that may grow no further (here by the file size limit, in a child process) fails a write
// as a full disk does, with the count of the bytes that fitted.
TEST_F(DosFsTest, FullDiskGivesWriteErrorWithCount) {
  // The file size limit is set only in a forked child, so the parent test process is not limited.
  const pid_t pid = fork();
  if (pid == 0) {
    // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process. Ignored, the
    // write fails instead.
    signal(SIGXFSZ, SIG_IGN);
    // With a limit of two bytes, only "ab" of "abc" fits, so done must come back as 2.
    const rlimit limit{2, 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    DosFile f;
    if (f.Create(tmp.Dos("FULL.DAT")) != 0) _exit(10);
    RecordDosError(kDosFileNotFound);  // an earlier failure, which the write's must replace
    std::size_t done = 99;
    // _exit is used on every path so that the child skips the exit handlers it shares with the
    // parent; each code from 10 to 13 names the check that failed.
    if (f.Write("abc", 3, done) != kDosDiskWriteError) _exit(11);
    if (done != 2) _exit(12);
    if (LastExtendedError().code != kDosDiskWriteError) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tmp.ReadFile("FULL.DAT"), "ab");
}

TEST_F(DosFsTest, MakeAndRemoveDirectory) {
  ASSERT_EQ(DosMakeDir(tmp.Dos("NewDir")), 0);
  EXPECT_TRUE(tmp.Exists("NewDir"));
  // A second directory under another case counts as existing.
  EXPECT_EQ(DosMakeDir(tmp.Dos("NEWDIR")), kDosFileExists);
  tmp.WriteFile("NewDir/f", "x");
  // A non-empty directory is refused; once emptied it goes, and removing it again gives
  // path-not-found.
  EXPECT_EQ(DosRemoveDir(tmp.Dos("NEWDIR")), kDosAccessDenied);
  ASSERT_EQ(DosErase(tmp.Dos("NEWDIR\\F")), 0);
  EXPECT_EQ(DosRemoveDir(tmp.Dos("NEWDIR")), 0);
  EXPECT_FALSE(tmp.Exists("NewDir"));
  EXPECT_EQ(DosRemoveDir(tmp.Dos("NEWDIR")), kDosPathNotFound);
  // tmp.Dos() with no name is the temporary directory itself, and the expected
  // kDosCurrentDirectory shows the test treats it as current.
  EXPECT_EQ(DosRemoveDir(tmp.Dos()), kDosCurrentDirectory);
}

TEST_F(DosFsTest, Attributes) {
  tmp.WriteFile("plain.txt", "x");
  tmp.WriteFile(".hidden", "x");
  tmp.MakeDir("dir");
  std::uint8_t attr = 0xFF;
  ASSERT_EQ(DosGetAttributes(tmp.Dos("PLAIN.TXT"), attr), 0);
  // A plain file reports only archive, a leading dot adds hidden, and a directory reports
  // directory without archive.
  EXPECT_EQ(attr, kAttrArchive);
  ASSERT_EQ(DosGetAttributes(tmp.Dos(".HIDDEN"), attr), 0);
  EXPECT_EQ(attr, kAttrArchive | kAttrHidden);
  ASSERT_EQ(DosGetAttributes(tmp.Dos("DIR"), attr), 0);
  EXPECT_EQ(attr, kAttrDirectory);
  ASSERT_EQ(DosSetAttributes(tmp.Dos("PLAIN.TXT"), kAttrReadOnly | kAttrArchive), 0);
  ASSERT_EQ(DosGetAttributes(tmp.Dos("PLAIN.TXT"), attr), 0);
  EXPECT_EQ(attr, kAttrArchive | kAttrReadOnly);
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("plain.txt").c_str(), &st), 0);
  // Read-only clears every write bit (0222) on the host; setting archive alone afterwards brings
  // back a writable file.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(DosSetAttributes(tmp.Dos("PLAIN.TXT"), kAttrArchive), 0);
  ASSERT_EQ(DosGetAttributes(tmp.Dos("PLAIN.TXT"), attr), 0);
  EXPECT_EQ(attr, kAttrArchive);
  EXPECT_EQ(DosGetAttributes(tmp.Dos("NONE"), attr), kDosFileNotFound);
  EXPECT_EQ(DosSetAttributes(tmp.Dos("NONE"), 0), kDosFileNotFound);
}

TEST_F(DosFsTest, FreeSpace) {
  std::uint64_t bytes = 0;
  // Drive 0 means the current drive and a lower-case letter is accepted; the invalid drive D also
  // sets bytes to 0.
  ASSERT_EQ(DosFreeSpace(0, bytes), 0);
  EXPECT_GT(bytes, 0u);
  ASSERT_EQ(DosFreeSpace('c', bytes), 0);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(DosFreeSpace('D', bytes), kDosInvalidDrive);
  EXPECT_EQ(bytes, 0u);
}

}  // namespace
}  // namespace zemp
