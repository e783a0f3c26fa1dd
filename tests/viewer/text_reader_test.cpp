/*
 * Checks the text reader that serves a DOS file line by line. Each test writes bytes into its own
 * temporary directory, which serves as the C: drive root, and opens them with OpenReader at a
 * chosen buffer size. It then moves with ReaderGotoLine and checks currentLine, ReaderStatus and
 * ReaderLineCount. The tests fix the rules for CR, LF, CR LF and the 26 end mark, the 255-byte cut
 * of long lines, line ends and index entries across block boundaries, the block reads a move
 * costs, the limits that make OpenReader give none, the status texts, and that the host file
 * descriptor is released.
 */
#include "viewer/text_reader.h"

#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zemp {
namespace {

namespace fs = std::filesystem;

// Gives every test a fresh host directory named by process id and test name, so tests and parallel
// runs never share files, and points the C: drive root at it for the duration of the test.
class TextReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zemp_reader_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // From here on DOS names such as C:\FILE.TXT resolve inside dir_; TearDown resets the root
    // before removing the directory so no later test sees it.
    SetDriveRoot(dir_.string());
  }
  void TearDown() override {
    SetDriveRoot("");
    fs::remove_all(dir_);
  }

  // Writes the bytes to a host file in the drive root and gives its DOS path.
  std::string Write(const std::string& bytes, const std::string& name = "FILE.TXT") {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before OpenReader sees it; writing the same name again truncates the earlier
    // content.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return "C:\\" + name;
  }

  // Every line of the reader, read in order from 1.
  static std::vector<std::string> AllLines(TextReader& r) {
    std::vector<std::string> lines;
    for (std::int32_t n = 1; n <= ReaderLineCount(r); ++n) {
      ReaderGotoLine(r, n);
      EXPECT_EQ(ReaderStatus(r), kReaderOk) << "line " << n;
      lines.push_back(r.currentLine);
    }
    return lines;
  }

  fs::path dir_;
};

using Lines = std::vector<std::string>;

TEST_F(TextReaderTest, EmptyFile) {
  auto r = OpenReader(Write(""), 8192);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ReaderStatus(*r), kReaderOk);
  EXPECT_EQ(ReaderLineCount(*r), 0);
  ReaderGotoLine(*r, 1);
  EXPECT_EQ(ReaderStatus(*r), kReaderPastEnd);
  EXPECT_EQ(ReaderStatusText(*r), "Attempted to read past End Of File.");
}

// The 8192-byte buffer is larger than every case, so no block boundary takes part. CR, LF and CR
// LF each end one line; LF then CR ends two; a last line needs no end; a final 26 byte is dropped.
// Example "a\r\r\nb": the first CR ends "a", the CR LF after it ends an empty line, and "b" is the
// last line, giving three lines.
TEST_F(TextReaderTest, LineEndingsTable) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"cr only", "one\rtwo\r", {"one", "two"}},
      {"last line without cr", "one\r\ntwo", {"one", "two"}},
      {"empty lines count", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
      {"eof mark after last line", std::string("a\r\nb\r\n\x1A"), {"a", "b"}},
      {"eof mark ends unterminated line", std::string("a\r\nb\x1A"), {"a", "b"}},
      {"lf only", "one\ntwo\n", {"one", "two"}},
      {"lone lf at end", "a\r\n\n", {"a", ""}},
      {"lf after cr lf is an empty line", "a\r\n\nb", {"a", "", "b"}},
      {"lone lf ends a line", "a\nb\r\n", {"a", "b"}},
      {"mixed endings", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
      {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"lf lf", "a\n\nb\n", {"a", "", "b"}},
      {"only a carriage return", "\r", {""}},
      {"only a line feed", "\n", {""}},
      {"only an eof mark", std::string("\x1A"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = OpenReader(Write(c.bytes), 8192);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReaderStatus(*r), kReaderOk);
    EXPECT_EQ(ReaderLineCount(*r), static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(AllLines(*r), c.lines);
    // One past the last line must report past end, including 1 for the file that is only an end
    // mark.
    ReaderGotoLine(*r, ReaderLineCount(*r) + 1);
    EXPECT_EQ(ReaderStatus(*r), kReaderPastEnd);
  }
}

// With a 256-byte buffer a 300-byte line keeps its first 255 bytes; the 45 'y' bytes after them
// are skipped up to the CR LF, so the next line read is "next", not the remainder of the long
// line.
TEST_F(TextReaderTest, LongLineIsCutAt255AndNextLineFollowsItsCarriageReturn) {
  const std::string long_line = std::string(255, 'x') + std::string(45, 'y');
  auto r = OpenReader(Write(long_line + "\r\nnext\r\n"), 256);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(AllLines(*r), (Lines{std::string(255, 'x'), "next"}));
}

TEST_F(TextReaderTest, EndOfFileMarkAtAnyBlockEndIsDropped) {
  // Block size 256: byte 255 (end of block 1) is a 26 in the middle of a line.
  std::string bytes(300, 'a');
  bytes[255] = '\x1A';
  bytes += "\r\nz\r\n";
  auto r = OpenReader(Write(bytes), 256);
  ASSERT_NE(r, nullptr);
  std::string expected(255, 'a');  // 299 letters remain, cut to 255
  EXPECT_EQ(AllLines(*r), (Lines{expected, "z"}));
  // A 26 that does not end a block stays in the text.
  auto r2 = OpenReader(Write(std::string("a\x1A" "b\r\n")), 256);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(AllLines(*r2), (Lines{std::string("a\x1A" "b")}));
}

// Block size 256: the line ends around offset 255/256 fall on both sides of the block boundary.
TEST_F(TextReaderTest, LineEndsAcrossABlockBoundary) {
  // 255 bytes of text put the line end at offset 255, the last byte of the first 256-byte block,
  // so the CR of a CR LF ends block 1 and its LF starts block 2.
  const std::string a(255, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"cr lf split", a + "\r\nb\r\n", {a, "b"}},
      {"cr lf split, then lf", a + "\r\n\nb", {a, "", "b"}},
      {"lone cr ends the block", a + "\rb\r", {a, "b"}},
      {"cr ends the block, then cr", a + "\r\rb", {a, "", "b"}},
      {"lone lf starts the next block", a + "\nb\n", {a, "b"}},
      {"lf ends the block, lf starts the next", std::string(254, 'a') + "\n\nb", {std::string(254, 'a'), "", "b"}},
      {"cr lf just before the boundary", std::string(254, 'a') + "\r\nb", {std::string(254, 'a'), "b"}},
      {"cr last byte of the file", a + "\r", {a}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = OpenReader(Write(c.bytes), 256);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReaderLineCount(*r), static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(AllLines(*r), c.lines);
    // Back to the first line and forward again through the index gives the same.
    ReaderGotoLine(*r, static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(r->currentLine, c.lines.back());
  }
}

TEST_F(TextReaderTest, IndexEntryAfterDroppedMarkStillReachesItsLine) {
  // Line 1 runs into block 2 and ends with the CR at offset 510; offset 511 (end of block 2)
  // holds a 26, so the next line starts in block 3. The index entry made for line 2 must lead to
  // a readable position.
  std::string bytes(510, 'a');
  bytes += "\r\x1A";
  bytes += "second\r\nthird\r\n";
  auto r = OpenReader(Write(bytes), 256);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ReaderLineCount(*r), 3);
  ASSERT_GE(r->index.size(), 2u);
  EXPECT_EQ(r->index[1].line, 2u);
  ReaderGotoLine(*r, 1);
  ReaderGotoLine(*r, 3);  // not the next line: goes through index entry 1
  EXPECT_EQ(ReaderStatus(*r), kReaderOk);
  EXPECT_EQ(r->currentLine, "third");
  // Going back one line must also reach "second", the line that begins just after the dropped
  // mark.
  ReaderGotoLine(*r, 2);
  EXPECT_EQ(r->currentLine, "second");
}

// Builds 3000 random lines of 0 to 399 bytes with random CR LF, CR or LF ends and compares 2000
// random jumps with the model at three buffer sizes; model lines are cut to 255 bytes as the
// reader cuts them.
TEST_F(TextReaderTest, RandomAccessMatchesSequentialModel) {
  std::mt19937 rng(1994);
  Lines model;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    const int len = static_cast<int>(rng() % 400);
    std::string line;
    // '!' plus a value below 90 gives bytes 33 to 122, never CR, LF or 26, so only the chosen ends
    // split lines.
    for (int k = 0; k < len; ++k) line += static_cast<char>('!' + rng() % 90);
    bytes += line;
    static const char* const kEnds[] = {"\r\n", "\r", "\n"};
    std::string_view end = kEnds[rng() % 3];
    // An empty line after a lone CR cannot end with a lone LF: the two would be one CR LF.
    if (line.empty() && end == "\n" && !bytes.empty() && bytes.back() == '\r') end = "\r";
    bytes += end;
    model.push_back(line.substr(0, 255));
  }
  // The same bytes are reopened at each size, so line ends fall at different places relative to
  // block boundaries while the expected lines stay the same.
  for (std::uint16_t size : {256, 1000, 8192}) {
    SCOPED_TRACE(size);
    auto r = OpenReader(Write(bytes), size);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(ReaderLineCount(*r), static_cast<std::int32_t>(model.size()));
    // At most one index entry per block plus one: for example a 10000-byte file read in 1000-byte
    // blocks may have up to 11 entries.
    EXPECT_LE(r->index.size(), bytes.size() / size + 1);
    // The file spans many blocks at every size, so more than one entry is expected and the random
    // jumps go through the index.
    EXPECT_GT(r->index.size(), 1u);
    for (int probe = 0; probe < 2000; ++probe) {
      const auto n = static_cast<std::int32_t>(rng() % model.size()) + 1;
      ReaderGotoLine(*r, n);
      ASSERT_EQ(ReaderStatus(*r), kReaderOk) << n;
      ASSERT_EQ(r->currentLine, model[n - 1]) << n;
      ASSERT_EQ(r->currentLineNumber, n);
    }
    // Every index entry names the line that really starts at its offset (or after the line feed
    // of the carriage return before it).
    for (const auto& e : r->index) {
      // Entries whose line number is past the last line are not compared with the model.
      if (e.line > model.size()) continue;
      // When the entry's offset falls on the LF of a CR LF split at a block edge, skipLineFeed
      // marks that LF as part of the line end before it, so the line starts one byte later.
      const std::size_t at = e.offset + (e.skipLineFeed && bytes[e.offset] == '\n' ? 1 : 0);
      // A line start: after a line end, and never on the LF half of a CR LF.
      ASSERT_TRUE(at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r') << at;
      if (at > 0 && bytes[at - 1] == '\r') {
        ASSERT_NE(bytes[at], '\n') << at;
      }
      // The model line, already cut to 255 bytes, must appear in the file at that start.
      ASSERT_EQ(bytes.substr(at, model[e.line - 1].size()), model[e.line - 1]);
    }
  }
}

TEST_F(TextReaderTest, NextLineCostsNoSeekAndLineOneAfterLastCostsOneBlock) {
  std::string bytes;
  for (int i = 1; i <= 5000; ++i) bytes += "Line number " + std::to_string(i) + "\r\n";
  auto r = OpenReader(Write(bytes), 8192);
  ASSERT_NE(r, nullptr);
  // Rounds up: the 5000 lines take 88893 bytes, and (88893 + 8191) / 8192 gives 11 blocks.
  const std::uint64_t blocks = (bytes.size() + 8191) / 8192;
  EXPECT_EQ(r->file.blockReads, blocks + 1);  // the whole file once, plus the end-of-file read
  ReaderGotoLine(*r, 5000);
  EXPECT_EQ(r->currentLine, "Line number 5000");
  const auto before = r->file.blockReads;
  ReaderGotoLine(*r, 1);
  EXPECT_EQ(r->currentLine, "Line number 1");
  EXPECT_EQ(r->file.blockReads - before, 1u);
  // Stepping down the whole file reads each block once more.
  const auto start = r->file.blockReads;
  for (std::int32_t n = 2; n <= 5000; ++n) ReaderGotoLine(*r, n);
  EXPECT_EQ(r->currentLine, "Line number 5000");
  EXPECT_EQ(r->file.blockReads - start, blocks - 1);
}

// Writes about 50 MiB of lines and expects the reader to keep one 8192-byte buffer, an index of at
// most one entry per block plus one, and a current line no larger than twice kReaderMaxLine, while
// jumps to the last, first and middle line stay cheap in block reads.
TEST_F(TextReaderTest, FiftyMegabyteFileKeepsOneBufferAndSmallIndex) {
  const std::string path = "C:\\BIG.TXT";
  std::int32_t lines = 0;
  std::uint64_t size = 0;
  {
    std::ofstream out(dir_ / "BIG.TXT", std::ios::binary);
    std::string line;
    // Lines are appended until the running byte total reaches 50 * 1024 * 1024; lines counts them
    // for the expected line count and texts.
    while (size < 50u * 1024 * 1024) {
      ++lines;
      line = "This is line " + std::to_string(lines) + " of a large text file for the viewer.\r\n";
      out << line;
      size += line.size();
    }
  }
  auto r = OpenReader(path, 8192);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ReaderStatus(*r), kReaderOk);
  EXPECT_EQ(ReaderLineCount(*r), lines);
  EXPECT_EQ(r->file.buffer.size(), 8192u);
  EXPECT_LE(r->index.capacity(), size / 8192 + 1);
  EXPECT_LE(r->currentLine.capacity(), 2 * kReaderMaxLine);
  ReaderGotoLine(*r, lines);
  EXPECT_EQ(r->currentLine,
            "This is line " + std::to_string(lines) + " of a large text file for the viewer.");
  const auto before = r->file.blockReads;
  ReaderGotoLine(*r, 1);
  EXPECT_EQ(r->currentLine, "This is line 1 of a large text file for the viewer.");
  EXPECT_EQ(r->file.blockReads - before, 1u);
  // A line in the middle is reached from its index entry: at most two blocks.
  const auto mid_before = r->file.blockReads;
  ReaderGotoLine(*r, lines / 2);
  EXPECT_EQ(r->currentLine,
            "This is line " + std::to_string(lines / 2) + " of a large text file for the viewer.");
  EXPECT_LE(r->file.blockReads - mid_before, 2u);
}

// At 8191 * 256 - 1 bytes the last of 8191 blocks is one byte short and the file opens; adding the
// byte that fills it exactly makes OpenReader give none.
TEST_F(TextReaderTest, MoreThan8191BlocksGivesNone) {
  std::string bytes(8191u * 256 - 1, 'a');
  EXPECT_NE(OpenReader(Write(bytes), 256), nullptr);  // index size 8191
  bytes += 'a';
  EXPECT_EQ(OpenReader(Write(bytes), 256), nullptr);  // index size 8192
}

// Buffer sizes under 256, zero included, make OpenReader give none; 256 is the smallest size that
// opens.
TEST_F(TextReaderTest, BufferBelow256GivesNone) {
  const std::string path = Write("a\r\n");
  EXPECT_EQ(OpenReader(path, 255), nullptr);
  EXPECT_EQ(OpenReader(path, 0), nullptr);
  EXPECT_NE(OpenReader(path, 256), nullptr);
}

// A failed open still gives a reader, with zero lines and the DOS error in its status: 2 for a
// missing file, 3 for a missing directory and 5 for a directory opened as a file, matching the
// texts in the ReaderStatusText table.
TEST_F(TextReaderTest, OpenFailuresLeaveStatus) {
  auto missing = OpenReader("C:\\NOFILE.TXT", 8192);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(ReaderStatus(*missing), 2);
  EXPECT_EQ(ReaderStatusText(*missing), "File not found.");
  EXPECT_EQ(ReaderLineCount(*missing), 0);
  auto no_dir = OpenReader("C:\\NODIR\\X.TXT", 8192);
  ASSERT_NE(no_dir, nullptr);
  EXPECT_EQ(ReaderStatusText(*no_dir), "Path not found.");
  fs::create_directory(dir_ / "SUB");
  auto directory = OpenReader("C:\\SUB", 8192);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ReaderStatusText(*directory), "File access denied.");
}

TEST_F(TextReaderTest, LineZeroAndBeyondAreRefused) {
  auto r = OpenReader(Write("a\r\nb\r\n"), 256);
  ASSERT_NE(r, nullptr);
  ReaderGotoLine(*r, 0);
  EXPECT_EQ(ReaderStatus(*r), kReaderPastEnd);
  ReaderClearStatus(*r);
  ReaderGotoLine(*r, 3);
  EXPECT_EQ(ReaderStatus(*r), kReaderPastEnd);
  ReaderClearStatus(*r);
  ReaderGotoLine(*r, 2);
  EXPECT_EQ(ReaderStatus(*r), kReaderOk);
  EXPECT_EQ(r->currentLine, "b");
}

// Counts this process's open descriptors through /proc/self/fd; any descriptor used for the
// listing itself is counted on every call alike, so only differences between calls are compared.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// An open reader holds exactly one descriptor more; CloseReader releases it and sets the pointer
// to null, and calling it again on null does nothing.
TEST_F(TextReaderTest, CloseReaderClosesTheFile) {
  const std::string path = Write("a\r\n");
  const std::size_t before = OpenDescriptors();
  auto r = OpenReader(path, 256);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->file.handle.IsOpen());
  EXPECT_EQ(OpenDescriptors(), before + 1);
  CloseReader(r);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(OpenDescriptors(), before);
  CloseReader(r);  // closing none is harmless
  // A reader that gives none closes what it opened as well.
  const std::string big = Write(std::string(8192u * 256, 'a'), "BIG.TXT");
  EXPECT_EQ(OpenReader(big, 256), nullptr);
  EXPECT_EQ(OpenDescriptors(), before);
}

// The host file has a lower case name while the request mixes case, uses a slash and a lower drive
// letter; the reader must still find it and store the name as upper case with a backslash.
TEST_F(TextReaderTest, NameIsFullyQualifiedAndFoundWhateverItsCase) {
  std::ofstream(dir_ / "notes.txt", std::ios::binary) << "hello\r\n";
  auto r = OpenReader("c:/Notes.TXT", 8192);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ReaderStatus(*r), kReaderOk);
  EXPECT_EQ(r->fileName, "C:\\NOTES.TXT");
  ReaderGotoLine(*r, 1);
  EXPECT_EQ(r->currentLine, "hello");
}

// Known codes have fixed texts; any other code prints as "IOerror" with the code taken as unsigned
// 16-bit, so -2 shows as 65534 (65536 - 2).
TEST(ReaderStatusText, Table) {
  struct Case {
    std::int16_t status;
    const char* text;
  } cases[] = {
      {0, "Success"},
      {2, "File not found."},
      {3, "Path not found."},
      {4, "Too many files opened."},
      {5, "File access denied."},
      {6, "Invalid file handle."},
      {100, "Attempted to read past End Of File."},
      {101, "Disk write error."},
      {102, "File not assigned."},
      {103, "File not opened."},
      {104, "File not open for input."},
      {200, "Divide by zero.  Buffersize = 0?"},
      {-1, "End Of File."},
      {152, "IOerror 152"},
      {-2, "IOerror 65534"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReaderStatusText(c.status), c.text) << c.status;
}

}  // namespace
}  // namespace zemp
