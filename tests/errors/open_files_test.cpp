/*
 * Checks the open-file table behind UntypedFile. OpenUntypefile and RewriteUntypedfile register a
 * file under its exact name spelling: the same spelling shares one entry, one handle and one
 * position, while another spelling gets its own. The table is capped by MaxOpenFiles and evicts
 * the least recently used entry. Every copy of a file variable whose entry was closed fails with
 * kDosInvalidHandle. Failures go to the installed file-failure handler or are thrown as
 * FileFailureError, and a spare entry serves when entry allocation fails.
 */
#include "errors/open_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors_fixture.h"

namespace zemp {
namespace {

using testing::ErrorsTest;

class OpenFilesTest : public ErrorsTest {
 protected:
  // Creates host files f0.zmp .. f(n-1).zmp and gives their DOS names.
  std::vector<std::string> MakeFiles(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      std::string file = "f";  // appended step by step: GCC 12 warns wrongly on "f" + ...
      file += std::to_string(i);
      file += ".zmp";
      // Each file is 256 bytes, two 128-byte records, filled with a letter cycling a..z so reads
      // can tell files apart.
      tmp.WriteFile(file, std::string(256, static_cast<char>('a' + i % 26)));
      // The DOS name keeps the lower-case host spelling. It must be reused exactly to reopen or
      // close the file, since the table compares spellings.
      names.push_back("C:\\" + file);
    }
    return names;
  }
  std::string ReadRecord(UntypedFile& f) {
    // Sized for one record of the file's own record size, which may be the size of an earlier
    // opening.
    std::string buf(f.RecordSize(), '\0');
    std::uint32_t done = 0;
    EXPECT_EQ(f.BlockRead(buf.data(), 1, done), 0);
    // Shrinks the buffer to the whole records actually read, so a read at end of file gives an
    // empty string.
    buf.resize(done * f.RecordSize());
    return buf;
  }
};

TEST_F(OpenFilesTest, SameNameTwiceGivesOneEntryAndOneHandle) {
  tmp.WriteFile("crt.zmp", std::string(128, 'a') + std::string(128, 'b'));
  UntypedFile a, b;
  OpenUntypefile("C:\\CRT.ZMP", a, 128);
  OpenUntypefile("C:\\CRT.ZMP", b, 64);  // the record size of the first opening stays
  EXPECT_EQ(OpenFileCount(), 1);
  EXPECT_EQ(b.RecordSize(), 128);
  // One position: reading through a moves b too.
  EXPECT_EQ(ReadRecord(a), std::string(128, 'a'));
  // FilePos counts records, not bytes. After one read through a, b also reports position 1.
  std::int64_t pos = 0;
  EXPECT_EQ(b.FilePos(pos), 0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(ReadRecord(b), std::string(128, 'b'));
  // Closing by name once closes both.
  Closefile("C:\\CRT.ZMP");
  EXPECT_EQ(OpenFileCount(), 0);
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(b.IsOpen());
  char buf[128];
  // done starts at 7 to prove a refused read resets it to 0.
  std::uint32_t done = 7;
  EXPECT_EQ(a.BlockRead(buf, 1, done), kDosInvalidHandle);
  EXPECT_EQ(done, 0u);
  // Seek on the closed copy is refused the same way as reads.
  EXPECT_EQ(b.Seek(0), kDosInvalidHandle);
}

TEST_F(OpenFilesTest, UpperAndLowerCaseSpellingsGiveTwoEntriesAndTwoHandles) {
  tmp.WriteFile("crt.zmp", std::string(128, 'a') + std::string(128, 'b'));
  UntypedFile upper, lower;
  OpenUntypefile("C:\\CRT.ZMP", upper, 128);
  // The host file is the same, but the spelling is a different key, so each entry reads from
  // record 0.
  OpenUntypefile("c:\\crt.zmp", lower, 128);
  EXPECT_EQ(OpenFileCount(), 2);
  EXPECT_EQ(ReadRecord(upper), std::string(128, 'a'));
  EXPECT_EQ(ReadRecord(lower), std::string(128, 'a')) << "a handle of its own, at its own position";
  // Closing by the upper-case spelling leaves the lower-case entry open.
  Closefile("C:\\CRT.ZMP");
  EXPECT_FALSE(upper.IsOpen());
  EXPECT_TRUE(lower.IsOpen());
}

TEST_F(OpenFilesTest, TheFiftyFirstNameClosesTheLeastRecentlyUsed) {
  const auto names = MakeFiles(51);
  std::vector<UntypedFile> files(51);
  // Fills the table to its default limit of 50.
  for (int i = 0; i < 50; ++i) OpenUntypefile(names[i], files[i], 128);
  EXPECT_EQ(OpenFileCount(), 50);
  // Reopening the first name stamps it anew: the second is now the least recently used.
  UntypedFile again;
  // The name is already open, so no entry is added. Only its use stamp changes.
  OpenUntypefile(names[0], again, 128);
  EXPECT_EQ(OpenFileCount(), 50);
  // The 51st name evicts f1, which now has the oldest stamp.
  OpenUntypefile(names[50], files[50], 128);
  EXPECT_EQ(OpenFileCount(), 50);
  EXPECT_TRUE(files[0].IsOpen());
  EXPECT_FALSE(files[1].IsOpen());
  EXPECT_TRUE(files[2].IsOpen());
  EXPECT_TRUE(files[50].IsOpen());
  // OpenFileNames joins names with '|' and puts the newest first. f1 followed by a separator no
  // longer appears.
  EXPECT_EQ(OpenFileNames().find(names[1] + "|"), std::string::npos);
  EXPECT_EQ(OpenFileNames().substr(0, names[50].size()), names[50]) << "the newest heads the list";
  // A later open of the closed name opens a new handle; the old copy stays closed.
  UntypedFile reopened;
  // The table is full again, so opening the evicted name evicts once more.
  OpenUntypefile(names[1], reopened, 128);
  EXPECT_TRUE(reopened.IsOpen());
  EXPECT_FALSE(files[1].IsOpen());
  EXPECT_FALSE(files[2].IsOpen()) << "f2 was the least recently used one now";
}

TEST_F(OpenFilesTest, CopyOfAClosedEntryNeverReachesAReusedDescriptor) {
  tmp.WriteFile("old.zmp", std::string(128, 'o'));
  tmp.WriteFile("new.zmp", std::string(128, 'n'));
  UntypedFile old_copy, other;
  OpenUntypefile("C:\\OLD.ZMP", old_copy, 128);
  Closefile("C:\\OLD.ZMP");
  // The system hands out the freed descriptor number again for the next open.
  OpenUntypefile("C:\\NEW.ZMP", other, 128);
  const std::string data(128, 'X');
  std::uint32_t done = 9;
  // The stale copy refuses write, truncate and size with kDosInvalidHandle instead of acting on
  // the descriptor now used by NEW.ZMP. Each output is zeroed.
  EXPECT_EQ(old_copy.BlockWrite(data.data(), 1, done), kDosInvalidHandle);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(old_copy.Truncate(), kDosInvalidHandle);
  std::int64_t size = 5;
  EXPECT_EQ(old_copy.FileSize(size), kDosInvalidHandle);
  EXPECT_EQ(size, 0);
  // The refusal is also recorded as the last extended error.
  EXPECT_EQ(LastExtendedError().code, kDosInvalidHandle);
  // NEW.ZMP still holds its own bytes, so the write through the stale copy went nowhere.
  EXPECT_EQ(tmp.ReadFile("new.zmp"), std::string(128, 'n'));
  EXPECT_EQ(ReadRecord(other), std::string(128, 'n'));
}

TEST_F(OpenFilesTest, NeverOpenedFileVariableFailsCleanly) {
  UntypedFile never;
  EXPECT_FALSE(never.IsOpen());
  // pos starts nonzero to show the refusal clears it.
  std::int64_t pos = 3;
  EXPECT_EQ(never.FilePos(pos), kDosInvalidHandle);
  EXPECT_EQ(pos, 0);
}

TEST_F(OpenFilesTest, ClosefileOfANameNeverOpenedChangesNothingAndShowsNoBox) {
  const auto names = MakeFiles(2);
  UntypedFile a, b;
  OpenUntypefile(names[0], a, 128);
  OpenUntypefile(names[1], b, 128);
  // Snapshot of the screen, compared afterwards to prove no box was drawn.
  const std::string screen = con.Dump();
  Closefile("C:\\NOWHERE.ZMP");  // a box would read a key from an empty script and throw
  EXPECT_EQ(OpenFileCount(), 2);
  EXPECT_EQ(con.Dump(), screen);
  EXPECT_TRUE(a.IsOpen());
  EXPECT_TRUE(b.IsOpen());
}

TEST_F(OpenFilesTest, RecordsAreReadWholeAndTheSizeCountsWholeRecords) {
  // 300 bytes hold two whole 128-byte records plus a 44-byte tail.
  tmp.WriteFile("part.zmp", std::string(300, 'p'));
  UntypedFile f;
  OpenUntypefile("C:\\PART.ZMP", f, 128);
  std::int64_t records = 0;
  // FileSize counts whole records: 300 / 128 gives 2.
  EXPECT_EQ(f.FileSize(records), 0);
  EXPECT_EQ(records, 2);
  std::string buf(3 * 128, '\0');
  std::uint32_t done = 0;
  EXPECT_EQ(f.BlockRead(buf.data(), 3, done), 0);
  EXPECT_EQ(done, 2u) << "the partial last record is not counted";
  // Seek takes a record number.
  EXPECT_EQ(f.Seek(1), 0);
  std::int64_t pos = 0;
  EXPECT_EQ(f.FilePos(pos), 0);
  EXPECT_EQ(pos, 1);
  // A negative record number is refused with kDosSeekError.
  EXPECT_EQ(f.Seek(-1), kDosSeekError);
}

TEST_F(OpenFilesTest, RewriteClosesTheOpenEntryAndTruncates) {
  tmp.WriteFile("topic.zmp", std::string(256, 't'));
  UntypedFile old_copy, fresh;
  OpenUntypefile("C:\\TOPIC.ZMP", old_copy, 128);
  // Rewriting an open name closes its entry, so old_copy goes dead. The file is recreated empty
  // under a single entry.
  RewriteUntypedfile("C:\\TOPIC.ZMP", fresh, 128);
  EXPECT_EQ(OpenFileCount(), 1);
  EXPECT_FALSE(old_copy.IsOpen());
  EXPECT_TRUE(fresh.IsOpen());
  EXPECT_EQ(tmp.ReadFile("topic.zmp"), "");
  const std::string data(128, 'w');
  std::uint32_t done = 0;
  EXPECT_EQ(fresh.BlockWrite(data.data(), 1, done), 0);
  EXPECT_EQ(done, 1u);
  // After Closefile the host file holds exactly the one record written.
  Closefile("C:\\TOPIC.ZMP");
  EXPECT_EQ(tmp.ReadFile("topic.zmp"), data);
}

TEST_F(OpenFilesTest, RewriteCreatesANewFileKeepingItsCase) {
  UntypedFile f;
  // Record size 1 is kept as given.
  RewriteUntypedfile("C:\\Work.Ddd", f, 1);
  EXPECT_TRUE(f.IsOpen());
  // A created file keeps the mixed-case spelling of its name, both on the host and in Name().
  EXPECT_TRUE(tmp.Exists("Work.Ddd"));
  EXPECT_EQ(f.RecordSize(), 1);
  EXPECT_EQ(f.Name(), "C:\\Work.Ddd");
}

TEST_F(OpenFilesTest, FailedCreateShowsTheBoxWithItsLabelAndLeavesTheTableAlone) {
  const auto names = MakeFiles(1);
  UntypedFile a, f;
  OpenUntypefile(names[0], a, 128);
  std::string source_row;
  // The action runs while the box waits for its key and captures row 12, where the test expects
  // the source label.
  con.PushAction([&] { source_row = con.RowText(12); });
  con.PushKey(0x1C0D);
  // C:\MISSING does not exist, so the create fails. Enter dismisses the box, and the program ends
  // with kFailureExitCode.
  EXPECT_EQ(ExitCodeOf([&] { RewriteUntypedfile("C:\\MISSING\\NEW.ZMP", f, 128); }), kFailureExitCode);
  EXPECT_NE(source_row.find("RewriteUntypedfile - C:\\MISSING\\NEW.ZMP"), std::string::npos)
      << source_row;
  // The failed create leaves the one existing entry and does not take the spare entry.
  EXPECT_EQ(OpenFileCount(), 1);
  EXPECT_FALSE(SpareEntryInUse());
  EXPECT_FALSE(f.IsOpen());
}

// The failure itself is typed: without the error box installed, the checked operations throw it
// with the DOS code, the source the box would show and the action text, and draw nothing.
TEST_F(OpenFilesTest, WithoutAHandlerAFailureIsThrownWithItsCodeAndSource) {
  // An empty handler makes the checked operations throw FileFailureError.
  SetFileFailureHandler({});
  const std::string screen = con.Dump();
  // Runs the operation and returns the caught failure. If nothing throws, ADD_FAILURE marks the
  // test failed and a default FileFailure is returned, so the later checks still run.
  const auto failure_of = [](auto&& operation) -> FileFailure {
    try {
      operation();
    } catch (const FileFailureError& e) {
      return e.Failure();
    }
    ADD_FAILURE() << "no failure";
    return {};
  };
  UntypedFile f;
  const FileFailure open = failure_of([&] { OpenUntypefile("C:\\MISSING.ZMP", f, 128); });
  EXPECT_EQ(open.code, kDosFileNotFound);
  EXPECT_EQ(open.source, "OpenUntypefile - C:\\MISSING.ZMP");
  EXPECT_EQ(open.action, testing::kNotifyAction);
  const FileFailure create =
      failure_of([&] { RewriteUntypedfile("C:\\NO\\NEW.ZMP", f, 128); });
  // A missing directory gives path not found rather than file not found.
  EXPECT_EQ(create.code, kDosPathNotFound);
  EXPECT_EQ(create.source, "RewriteUntypedfile - C:\\NO\\NEW.ZMP");
  EXPECT_EQ(OpenFileCount(), 0);
  EXPECT_FALSE(f.IsOpen());
  // Nothing was drawn, since no box handler was installed.
  EXPECT_EQ(con.Dump(), screen);
}

TEST_F(OpenFilesTest, OpensForReadingAndWritingUnlessTheModeIsChanged) {
  tmp.WriteFile("ro.zmp", "data");
  std::uint8_t attr = 0;
  ASSERT_EQ(DosGetAttributes("C:\\RO.ZMP", attr), 0);
  // Marks the host file read-only.
  ASSERT_EQ(DosSetAttributes("C:\\RO.ZMP", attr | kAttrReadOnly), 0);
  std::string rows;
  // Captures rows 13 and 14, where the test expects the code and its description.
  con.PushAction([&] { rows = con.RowText(13) + con.RowText(14); });
  con.PushKey(0x1C0D);
  UntypedFile f;
  // The default mode opens for reading and writing, so the read-only file is refused with code 5,
  // shown as "5 - $0005".
  EXPECT_EQ(ExitCodeOf([&] { OpenUntypefile("C:\\RO.ZMP", f, 1); }), kFailureExitCode);
  EXPECT_NE(rows.find("5 - $0005"), std::string::npos) << rows;
  EXPECT_NE(rows.find("File access denied "), std::string::npos) << rows;
  // In read mode the same file opens, but a write through it is denied.
  SetOpenFileMode(DosFile::Mode::kRead);
  OpenUntypefile("C:\\RO.ZMP", f, 1);
  EXPECT_TRUE(f.IsOpen());
  std::uint32_t done = 0;
  EXPECT_EQ(f.BlockWrite("x", 1, done), kDosAccessDenied);
}

TEST_F(OpenFilesTest, ShortHeapUsesTheSpareEntryOnlyWhenNoFileIsOpen) {
  const auto names = MakeFiles(5);
  // Entry allocation now fails, so the first open takes the spare entry.
  SimulateEntryHeapExhausted(true);
  UntypedFile first, second;
  OpenUntypefile(names[0], first, 128);
  EXPECT_TRUE(SpareEntryInUse());
  EXPECT_EQ(OpenFileCount(), 1);
  // A file is open: it is closed to make room, and a new entry is allocated.
  OpenUntypefile(names[1], second, 128);
  EXPECT_EQ(OpenFileCount(), 1);
  EXPECT_FALSE(SpareEntryInUse());
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  // The spare entry serves again after it was freed; the old copy of it stays closed.
  Closefile(names[1]);
  UntypedFile third;
  OpenUntypefile(names[2], third, 128);
  EXPECT_TRUE(SpareEntryInUse());
  EXPECT_TRUE(third.IsOpen());
  EXPECT_FALSE(first.IsOpen()) << "the spare entry's earlier copy does not see the new file";
  // With allocation working again, a new entry is added beside the spare one, giving a count of 2.
  SimulateEntryHeapExhausted(false);
  UntypedFile fourth;
  OpenUntypefile(names[3], fourth, 128);
  EXPECT_EQ(OpenFileCount(), 2);
}

TEST_F(OpenFilesTest, SetMaxOpenFilesClosesLeastRecentlyUsedDownToTheLimit) {
  const auto names = MakeFiles(4);
  std::vector<UntypedFile> files(4);
  for (int i = 0; i < 4; ++i) OpenUntypefile(names[i], files[i], 128);
  UntypedFile again;
  OpenUntypefile(names[0], again, 128);  // f0 is now the most recently used
  // Lowering the limit to 2 evicts f1 and f2, the least recently used, and leaves f3 and f0.
  SetMaxOpenFiles(2);
  EXPECT_EQ(MaxOpenFiles(), 2);
  EXPECT_EQ(OpenFileNames(), names[3] + "|" + names[0]) << "the list keeps the order of opening";
  SetMaxOpenFiles(0);
  EXPECT_EQ(MaxOpenFiles(), 2) << "0 is ignored";
  // On the full table of 2, reopening f1 evicts f3, the oldest stamp, and f1 heads the list.
  OpenUntypefile(names[1], files[1], 128);
  EXPECT_EQ(OpenFileNames(), names[1] + "|" + names[0]);
  // Raising the limit reopens nothing, so the count stays 2.
  SetMaxOpenFiles(10);
  EXPECT_EQ(MaxOpenFiles(), 10);
  EXPECT_EQ(OpenFileCount(), 2);
}

TEST_F(OpenFilesTest, CloseAllFilesClosesEveryEntry) {
  const auto names = MakeFiles(3);
  std::vector<UntypedFile> files(3);
  for (int i = 0; i < 3; ++i) OpenUntypefile(names[i], files[i], 128);
  CloseAllFiles();
  EXPECT_EQ(OpenFileCount(), 0);
  for (const auto& f : files) EXPECT_FALSE(f.IsOpen());
  // Each close sets the error context's source, so the source left after the last close shows
  // which entry closed last.
  EXPECT_EQ(CurrentErrorContext().source, "Closefile - " + names[0]) << "the oldest closed last";
}

// A name longer than the table keeps is refused as a path not found, never cut to the name of
// another file that would be opened, closed or created in its place.
TEST_F(OpenFilesTest, NameLongerThanTheTableKeepsIsRefusedNotCut) {
  const std::string dir(150, 'd');
  const std::string file(255 - 3 - 150 - 1, 'f');  // "C:\" + dir + "\" + file = 255
  // The host path uses '/' while the DOS name uses '\'.
  tmp.WriteFile(dir + "/" + file, "data");
  const std::string name = "C:\\" + dir + "\\" + file;
  ASSERT_EQ(name.size(), 255u);
  UntypedFile a, b;
  // A name of exactly 255 characters fits and opens, keeping its full spelling.
  OpenUntypefile(name, a, 1);
  ASSERT_TRUE(a.IsOpen());
  EXPECT_EQ(a.Name(), name);

  std::string rows;
  // Captures the whole glyph plane rather than fixed rows.
  con.PushAction([&] { rows = con.GlyphPlane(); });
  con.PushKey(0x1C0D);
  // Appending X gives 256 characters. The create is refused as path not found, and a and its data
  // stay as they were.
  EXPECT_EQ(ExitCodeOf([&] { RewriteUntypedfile(name + "X", b, 1); }), kFailureExitCode);
  EXPECT_NE(rows.find("RewriteUntypedfile - "), std::string::npos) << rows;
  EXPECT_NE(rows.find("Path not found"), std::string::npos) << rows;
  EXPECT_FALSE(b.IsOpen());
  EXPECT_TRUE(a.IsOpen());
  EXPECT_EQ(OpenFileCount(), 1);
  EXPECT_EQ(tmp.ReadFile(dir + "/" + file), "data");

  con.PushKey(0x1C0D);
  // Opening the overlong name is refused the same way.
  EXPECT_EQ(ExitCodeOf([&] { OpenUntypefile(name + "X", b, 1); }), kFailureExitCode);
  EXPECT_FALSE(b.IsOpen());
  // The overlong name matches no entry, so closing it leaves a open.
  Closefile(name + "X");
  EXPECT_TRUE(a.IsOpen());
}

TEST_F(OpenFilesTest, StartUpClosesWhatAnEarlierRunLeftOpen) {
  const auto names = MakeFiles(2);
  UntypedFile a;
  OpenUntypefile(names[0], a, 128);
  // The limit is changed first to show StartOpenFiles restores the default of 50.
  SetMaxOpenFiles(3);
  // Closes every entry left open, resets the limit and frees the spare entry.
  StartOpenFiles();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_EQ(OpenFileCount(), 0);
  EXPECT_EQ(MaxOpenFiles(), 50);
  EXPECT_FALSE(SpareEntryInUse());
}

}  // namespace
}  // namespace zemp
