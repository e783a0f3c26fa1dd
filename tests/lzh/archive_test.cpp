/*
 * Exercises the LZH Archiver end to end: building archives from file masks, listing members,
 * extracting them, reporting progress and stopping on request, and the status codes for damaged,
 * foreign or hostile archives. The fixture points the DOS drive at a temporary directory and wraps
 * the open, act, close order each operation needs in Build, Members and Extract. Extract changes
 * the DOS current directory because extraction writes members there. Several tests build archive
 * bytes in memory with PatchedArchive, Lie, OneMemberArchive or ForeignArchive, re-signing the
 * header so the damage reaches the check under test. When lhasa is installed, archives are also
 * checked against it.
 */
#include "lzh/archive.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "../platform/temp_dir.h"
#include "lzh/crc16.h"
#include "lzh/header.h"
#include "platform/dos_path.h"
#include "round_trip.h"
#include "test_data.h"

namespace zemp {
namespace {

using testing::Bytes;

class ArchiveTest : public ::testing::Test {
 protected:
  // With the drive root at the temporary directory, DOS paths such as C:\ZEMP\... land inside it,
  // which is why tests that write C:\ZEMP\crt.zmp can read it back as zemp/crt.zmp.
  void SetUp() override { SetDriveRoot(tmp.path()); }

  // Creates ARCHIVE from the files the mask finds; expects success.
  void Build(const std::string& archive, const std::string& mask) {
    ASSERT_EQ(archiver.CreateArchive(archive), 0);
    ASSERT_EQ(archiver.AddFiles(mask), 0);
    archiver.CloseArchive();
  }

  // Failures of open or listing are recorded with EXPECT rather than ASSERT, so the list is still
  // returned and the caller's own size check reports the problem.
  std::vector<HeaderRead> Members(const std::string& archive) {
    EXPECT_EQ(archiver.OpenArchive(archive), 0);
    auto list = archiver.ListMembers();
    EXPECT_EQ(archiver.status(), 0);
    archiver.CloseArchive();
    return list;
  }

  // Every member's data starts right after its header, the next header after its data, and one
  // zero byte ends the archive as the file's last byte.
  void ExpectWellFormed(const std::string& archive) {
    // Walks the members in order: pos holds the offset where the current header should begin,
    // starting at 0 for the first.
    const auto members = Members(archive);
    const Bytes bytes = testing::ReadWholeFile(tmp.Host(archive));
    std::uint32_t pos = 0;
    for (const auto& m : members) {
      EXPECT_EQ(m.data_position, pos + HeaderLength(m.header));
      pos = m.next_position;
    }
    // The byte count must be exactly the end of the last member plus one, so a missing end marker
    // or trailing garbage both fail here.
    ASSERT_EQ(bytes.size(), pos + 1u);
    EXPECT_EQ(bytes.back(), 0);
    // Archive temporaries have names with ".)" such as U.)1( or A.)2(; any left over means a build
    // did not clean up.
    for (const auto& e : std::filesystem::directory_iterator(tmp.path())) {
      const std::string n = e.path().filename().string();
      EXPECT_EQ(n.find(".)"), std::string::npos) << "temporary file left: " << n;
    }
  }

  // Members are written into the DOS current directory, so this changes into into for the
  // extraction and back afterwards; the archive is opened through its DOS path because the current
  // directory has moved.
  void Extract(const std::string& archive, const std::string& mask, const std::string& into) {
    tmp.MakeDir(into);
    const std::string old = DosCurrentDir();
    ASSERT_EQ(DosChangeDir(into), 0);
    ASSERT_EQ(archiver.OpenArchive(tmp.Dos(archive)), 0);
    archiver.ExtractFiles(mask);
    archiver.CloseArchive();  // the status stays the extraction's
    ASSERT_EQ(DosChangeDir(old), 0);
  }

  testing::TempDir tmp;
  Archiver archiver;
};

// One round-trip case: the file content and the method digit the archiver is expected to choose
// for it.
struct FileCase {
  const char* name;
  Bytes content;
  char method;
};

class ArchiveRoundTrip : public ArchiveTest, public ::testing::WithParamInterface<FileCase> {};

// Each case writes DATA.BIN, archives it, checks the header, extracts it into out and compares the
// bytes.
TEST_P(ArchiveRoundTrip, AddThenExtractGivesBackBytesAndCrc) {
  const FileCase& c = GetParam();
  testing::WriteWholeFile(tmp.Host("data.bin"), c.content);
  Build("T.LZH", "DATA.BIN");
  ExpectWellFormed("T.LZH");
  const auto members = Members("T.LZH");
  ASSERT_EQ(members.size(), 1u);
  const LzhHeader& h = members[0].header;
  EXPECT_EQ(h.name, "DATA.BIN");
  // Index 3 is the digit in the "-lhN-" method field, as "-lh0-" in the empty-file test shows.
  EXPECT_EQ(h.method[3], c.method);
  EXPECT_EQ(h.original_size, c.content.size());
  EXPECT_EQ(h.crc, Crc16Update(0, c.content.data(), c.content.size()));
  // Stored members must have packed size equal to the original; compressed ones may not grow
  // beyond it.
  if (c.method == '0') {
    EXPECT_EQ(h.packed_size, c.content.size());
  } else {
    EXPECT_LE(h.packed_size, c.content.size());
  }
  EXPECT_EQ(h.attribute, 0x20);
  Extract("T.LZH", "*.*", "out");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_EQ(testing::ReadWholeFile(tmp.Host("out/DATA.BIN")), c.content);
  // The same archive bytes are also handed to lhasa when it is installed, so the format is checked
  // by a second reader.
  if (testing::LhasaInstalled()) testing::CheckWithLhasa(testing::ReadWholeFile(tmp.Host("T.LZH")), "DATA.BIN", c.content);
}

// Random data is expected to end up stored ('0') while repetitive or text data of 60 bytes or more
// gets method '1'; empty and one-byte files are stored too.
INSTANTIATE_TEST_SUITE_P(
    Files, ArchiveRoundTrip,
    ::testing::Values(FileCase{"Empty", {}, '0'}, FileCase{"OneByte", {'q'}, '0'},
                      FileCase{"SixtyBytes", testing::TextBytes(60, 1), '1'},
                      FileCase{"SixtyOneBytes", testing::TextBytes(61, 2), '1'},
                      FileCase{"AllSpaces", Bytes(5000, ' '), '1'},
                      FileCase{"OneRepeatedByte", Bytes(5000, 'z'), '1'},
                      FileCase{"Text", testing::TextBytes(200000, 3), '1'},
                      FileCase{"Random", testing::RandomBytes(30000, 4), '0'}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero-length file gets no data bytes, and its CRC is the seed value 0 since no byte updates it.
TEST_F(ArchiveTest, EmptyFileIsAStoredMemberWithoutData) {
  tmp.WriteFile("empty.txt", "");
  Build("E.LZH", "EMPTY.TXT");
  const auto m = Members("E.LZH");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(std::string(m[0].header.method, 5), "-lh0-");
  EXPECT_EQ(m[0].header.packed_size, 0u);
  EXPECT_EQ(m[0].header.crc, 0);
}

// b.txt is written before a.txt, yet the members come out A then B, so order follows the names and
// not creation; c.bin is left out by the mask.
TEST_F(ArchiveTest, ManyFilesAreAddedSortedWithTheMaskDirectory) {
  tmp.WriteFile("src/b.txt", "bbbbbbbbbbbbbbbbbbbb");
  tmp.WriteFile("src/a.txt", "aaaaaaaaaaaaaaaaaaaa");
  tmp.WriteFile("src/c.bin", "not this one");
  Build("M.LZH", "src/*.txt");
  ExpectWellFormed("M.LZH");
  const auto m = Members("M.LZH");
  ASSERT_EQ(m.size(), 2u);
  // The mask's directory is kept in the member name, upper-cased and with a backslash separator.
  EXPECT_EQ(m[0].header.name, "SRC\\A.TXT");
  EXPECT_EQ(m[1].header.name, "SRC\\B.TXT");
  // Extraction drops the directory: both land in the current directory.
  Extract("M.LZH", "*.*", "out");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_EQ(tmp.ReadFile("out/A.TXT"), "aaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(tmp.ReadFile("out/B.TXT"), "bbbbbbbbbbbbbbbbbbbb");
  // A mask with a directory matches only members stored with that directory.
  Extract("M.LZH", "SRC\\B.TXT", "only");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_FALSE(tmp.Exists("only/A.TXT"));
  EXPECT_TRUE(tmp.Exists("only/B.TXT"));
  // A mask without directory matches members in any directory.
  Extract("M.LZH", "b.txt", "any");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_TRUE(tmp.Exists("any/B.TXT"));
  Extract("M.LZH", "Q.TXT", "none");
  EXPECT_EQ(archiver.status(), kStatusNoMatchingMember);
}

TEST_F(ArchiveTest, MemberWithFullPathIsExtractedUnderItsBareName) {
  tmp.WriteFile("zemp/crt.___", "packet data packet data");
  const std::string full = tmp.Dos("ZEMP\\CRT.___");
  Build("P.ZMP", full);
  const auto m = Members("P.ZMP");
  ASSERT_EQ(m.size(), 1u);
  // The full DOS path length depends on where the temporary directory lives, so both outcomes
  // against kMaxMemberName are accepted.
  if (full.size() <= kMaxMemberName) {
    EXPECT_EQ(m[0].header.name, full);
  } else {
    EXPECT_EQ(m[0].header.name, "CRT.___");  // too long for a header: stored without directory
  }
  Extract("P.ZMP", "*.*", "x");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_EQ(tmp.ReadFile("x/CRT.___"), "packet data packet data");
}

TEST_F(ArchiveTest, LongDirectoryIsDroppedFromTheMemberName) {
  // A 75-character directory plus FILE.TXT does not fit a member name, so only the bare name is
  // kept; contrast the next test, where the bare name itself is too long.
  const std::string dir(75, 'd');
  tmp.WriteFile(dir + "/file.txt", "x");
  Build("L.LZH", dir + "/file.txt");
  const auto m = Members("L.LZH");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].header.name, "FILE.TXT");
}

TEST_F(ArchiveTest, NameTooLongForAHeaderIsRefusedNotCut) {
  // 80 letters plus ".txt" make an 84-character bare name; with no shorter form to fall back on,
  // the add fails instead of storing a cut name.
  const std::string name = std::string(80, 'n') + ".txt";
  tmp.WriteFile(name, "x");
  archiver.CreateArchive("N.LZH");
  // The new archive stays empty and the temporary N.)2( is removed.
  EXPECT_EQ(archiver.AddFiles(name), kStatusCannotCreate);
  EXPECT_EQ(tmp.ReadFile("N.LZH"), "");
  EXPECT_FALSE(tmp.Exists("N.)2("));
}

TEST_F(ArchiveTest, CreateArchiveNamesAndRefusesExistingFiles) {
  // A name without extension gets .LZH appended; a name with one, like PACK.ZMP, is kept as given.
  EXPECT_EQ(archiver.CreateArchive("NEW"), 0);
  EXPECT_EQ(archiver.ArchiveName(), "NEW.LZH");
  archiver.CloseArchive();
  EXPECT_TRUE(tmp.Exists("NEW.LZH"));
  archiver.CreateArchive("PACK.ZMP");
  EXPECT_EQ(archiver.ArchiveName(), "PACK.ZMP");
  archiver.CloseArchive();
  tmp.WriteFile("keep.lzh", "precious");
  // KEEP resolves to the existing keep.lzh, so creation is refused and the file's content is
  // untouched.
  EXPECT_EQ(archiver.CreateArchive("KEEP"), kStatusCannotCreate);
  EXPECT_EQ(tmp.ReadFile("keep.lzh"), "precious");
}

TEST_F(ArchiveTest, MaskWithoutFilesGivesFileNotFoundAndUndoes) {
  archiver.CreateArchive("U.LZH");
  // No file matches, so the add is undone: the created archive remains but neither temporary does.
  EXPECT_EQ(archiver.AddFiles("*.none"), kStatusFileNotFound);
  EXPECT_TRUE(tmp.Exists("U.LZH"));
  EXPECT_FALSE(tmp.Exists("U.)1("));
  EXPECT_FALSE(tmp.Exists("U.)2("));
}

TEST_F(ArchiveTest, AbortedProgressGives2926AndLeavesNoPartialArchive) {
  testing::WriteWholeFile(tmp.Host("big.txt"), testing::TextBytes(100000, 5));
  int calls = 0;
  // The callback answers true for the first three reports and false on the fourth, stopping the
  // add partway through the 100000 bytes.
  archiver.SetArchiveProgress([&](std::uint32_t, std::uint32_t) { return ++calls < 4; });
  archiver.CreateArchive("A.LZH");
  EXPECT_EQ(archiver.AddFiles("BIG.TXT"), kStatusUserAbort);
  EXPECT_EQ(tmp.ReadFile("A.LZH"), "");  // the empty new archive is back
  EXPECT_FALSE(tmp.Exists("A.)1("));
  EXPECT_FALSE(tmp.Exists("A.)2("));
}

TEST_F(ArchiveTest, ProgressStartsAtZeroAndReachesTheTotal) {
  const Bytes content = testing::TextBytes(50000, 6);
  testing::WriteWholeFile(tmp.Host("p.txt"), content);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  archiver.SetArchiveProgress([&](std::uint32_t done, std::uint32_t total) {
    seen.emplace_back(done, total);
    return true;
  });
  Build("P.LZH", "P.TXT");
  ASSERT_FALSE(seen.empty());
  // The first report gives 0 done out of the full 50000-byte size.
  EXPECT_EQ(seen.front(), std::make_pair(0u, 50000u));
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
  EXPECT_GT(seen.back().first, 50000u - 4096u);  // reported each time the next 4096 are passed
  seen.clear();
  Extract("P.LZH", "*.*", "out");
  EXPECT_EQ(archiver.status(), 0);
  // 50000 bytes pass 12 multiples of 4096 (12 × 4096 = 49152), so at least 12 reports are expected
  // while extracting.
  ASSERT_GE(seen.size(), 12u);
  EXPECT_EQ(seen.back(), std::make_pair(50000u, 50000u));
  // Stopping the extraction: 2926, and no partial output.
  int calls = 0;
  // This time the third report answers false, stopping extraction before the file is complete.
  archiver.SetArchiveProgress([&](std::uint32_t, std::uint32_t) { return ++calls < 3; });
  Extract("P.LZH", "*.*", "stop");
  EXPECT_EQ(archiver.status(), kStatusUserAbort);
  EXPECT_FALSE(tmp.Exists("stop/P.TXT"));
}

// Archive bytes with one member whose header is changed by edit (the checksum fixed afterwards).
Bytes PatchedArchive(const Bytes& content, const std::function<void(LzhHeader&)>& edit, char method = '1') {
  // Compresses content with LzhEncode, wraps it as a one-member archive named FILE.TXT, then reads
  // the header back so edit can change it in place.
  auto enc = NewEncoderBuffers();
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader in(content);
  testing::MemoryWriter out;
  LzhEncode(*enc, in, static_cast<std::uint32_t>(content.size()), out, nullptr, status);
  Bytes archive = testing::OneMemberArchive("FILE.TXT", content, out.data, method);
  testing::MemoryFile f(archive);
  HeaderRead r = ReadHeader(f, 0, status);
  edit(r.header);
  // Without recomputing the checksum every edit would be caught as a bad header (the
  // WrongHeaderChecksum case), never reaching the check the edit aims at.
  r.header.checksum = HeaderChecksum(r.header);
  EncodeHeader(r.header, archive.data());
  return archive;
}

TEST_F(ArchiveTest, UnknownMethodGives19960AndNoOutput) {
  const Bytes content = testing::TextBytes(3000, 7);
  // Method digit '5' turns the member into an unknown method; the data itself stays valid lh1
  // output.
  testing::WriteWholeFile(tmp.Host("m5.lzh"), PatchedArchive(content, [](LzhHeader& h) { h.method[3] = '5'; }));
  tmp.WriteFile("out/FILE.TXT", "old contents");
  Extract("m5.lzh", "*.*", "out");
  EXPECT_EQ(archiver.status(), kStatusUnknownMethod);
  // Second extraction into a fresh directory shows that no file is created either.
  EXPECT_EQ(tmp.ReadFile("out/FILE.TXT"), "old contents");  // an existing file is left alone
  Extract("m5.lzh", "*.*", "fresh");
  EXPECT_FALSE(tmp.Exists("fresh/FILE.TXT"));
}

TEST_F(ArchiveTest, AlteredDataGives19962AndTheFileStays) {
  const Bytes content = testing::TextBytes(3000, 8);
  Bytes archive = PatchedArchive(content, [](LzhHeader&) {});
  // Flipping one bit in the middle of the archive damages the compressed data, not the header.
  archive[archive.size() / 2] ^= 0x10;
  testing::WriteWholeFile(tmp.Host("bad.lzh"), archive);
  Extract("bad.lzh", "*.*", "out");
  EXPECT_EQ(archiver.status(), kStatusBadCrc);
  // Unlike the unknown-method case, the file is written before the CRC mismatch is found and is
  // left in place.
  EXPECT_TRUE(tmp.Exists("out/FILE.TXT"));
}

TEST_F(ArchiveTest, WrongHeaderCrcGives19962) {
  const Bytes content = testing::TextBytes(3000, 9);
  // The data is intact but the CRC stored in the header no longer matches it.
  testing::WriteWholeFile(tmp.Host("crc.lzh"), PatchedArchive(content, [](LzhHeader& h) { h.crc ^= 1; }));
  Extract("crc.lzh", "*.*", "out");
  EXPECT_EQ(archiver.status(), kStatusBadCrc);
}

// One corruption case: the name, how the archive bytes are damaged, and the status extraction must
// end with.
struct Corruption {
  const char* name;
  std::function<void(Bytes&)> damage;
  std::uint16_t status;
};

class CorruptArchive : public ArchiveTest, public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptArchive, EndsWithItsStatus) {
  Bytes archive = PatchedArchive(testing::TextBytes(20000, 10), [](LzhHeader&) {});
  GetParam().damage(archive);
  testing::WriteWholeFile(tmp.Host("c.lzh"), archive);
  Extract("c.lzh", "*.*", "out");
  EXPECT_EQ(archiver.status(), GetParam().status);
  // Only a CRC failure may leave the output file behind, as in AlteredDataGives19962; every other
  // fault must leave none.
  if (GetParam().status != kStatusBadCrc) {
    EXPECT_FALSE(tmp.Exists("out/FILE.TXT"));
  }
}

// Rewrites one size field of the first header and re-signs it; only offsets 7 (packed size) and 11
// (original size) change anything, any other offset just re-encodes the header unchanged.
Bytes Lie(Bytes a, std::size_t offset, std::uint32_t value) {
  testing::MemoryFile f(a);
  ArchiveStatus status = kStatusOk;
  HeaderRead r = ReadHeader(f, 0, status);
  if (offset == 7) r.header.packed_size = value;
  if (offset == 11) r.header.original_size = value;
  r.header.checksum = HeaderChecksum(r.header);
  EncodeHeader(r.header, a.data());
  return a;
}

// A short packed size, a huge packed size and a cut archive all end as a bad archive; a huge
// original size reads past the data's end, while a small one decodes less and fails the CRC.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptArchive,
    ::testing::Values(
        Corruption{"WrongHeaderChecksum", [](Bytes& a) { a[1] ^= 0xFF; }, kStatusBadArchive},
        Corruption{"FlippedNameBit", [](Bytes& a) { a[23] ^= 0x04; }, kStatusBadArchive},
        Corruption{"NameLength255", [](Bytes& a) { a[21] = 255; }, kStatusBadArchive},
        Corruption{"CutInHeader", [](Bytes& a) { a.resize(15); }, kStatusBadArchive},
        Corruption{"CutInData", [](Bytes& a) { a.resize(a.size() / 3); }, kStatusBadArchive},
        Corruption{"LyingPackedSizeShort", [](Bytes& a) { a = Lie(a, 7, 10); }, kStatusBadArchive},
        Corruption{"LyingPackedSizeHuge", [](Bytes& a) { a = Lie(a, 7, 0x7FFFFFFF); }, kStatusBadArchive},
        Corruption{"LyingOriginalSizeHuge", [](Bytes& a) { a = Lie(a, 11, 0xFFFFFFFF); }, kStatusReadPastEnd},
        Corruption{"LyingOriginalSizeSmall", [](Bytes& a) { a = Lie(a, 11, 100); }, kStatusBadCrc},
        Corruption{"FlippedDataBits", [](Bytes& a) { for (std::size_t i = 40; i < a.size(); i += 97) a[i] ^= 0x81; },
                   kStatusBadCrc}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveTest, ZipFileIsNotLzhThenBadFormatAtOffsetZero) {
  tmp.WriteFile("z.zmp", std::string("PK\x03\x04") + std::string(200, 'z'));
  // Opening fails with not-LZH, and extraction attempted anyway reports a bad archive instead of
  // doing nothing.
  EXPECT_EQ(archiver.OpenArchive("Z.ZMP"), kStatusNotLzh);
  EXPECT_EQ(archiver.ExtractFiles("*.*"), kStatusBadArchive);
  archiver.CloseArchive();
}

// An archive opened after one whose first header stood further in starts again at offset 0 when
// it has no header: the ZIP file is then read from its start (bad format), not at the old offset
// (where its zero bytes would read as an empty archive).
TEST_F(ArchiveTest, NotLzhAfterAnotherArchiveReadsFromOffsetZero) {
  tmp.WriteFile("d.txt", "some data to archive");
  Build("D.LZH", "D.TXT");
  Bytes prefixed(100, 'j');
  const Bytes a = testing::ReadWholeFile(tmp.Host("D.LZH"));
  prefixed.insert(prefixed.end(), a.begin(), a.end());
  testing::WriteWholeFile(tmp.Host("pre.bin"), prefixed);
  // The first header sits 100 bytes in, which the archiver finds and remembers for this archive.
  ASSERT_EQ(archiver.OpenArchive("PRE.BIN"), 0);
  ASSERT_EQ(archiver.ListMembers().size(), 1u);
  archiver.CloseArchive();
  tmp.WriteFile("z.zmp", std::string("PK\x03\x04") + std::string(300, '\0'));
  EXPECT_EQ(archiver.OpenArchive("Z.ZMP"), kStatusNotLzh);
  EXPECT_EQ(archiver.ExtractFiles("*.*"), kStatusBadArchive);
  archiver.CloseArchive();
}

// A file added under a member name of the caller's, and a member extracted to a file of the
// caller's: the packet's own bytes under its temporary name, back into a file chosen beforehand.
TEST_F(ArchiveTest, AddFileAsStoresUnderTheGivenNameAndExtractFilesToWritesTheChosenFile) {
  const std::string data = "packet bytes, packet bytes, packet bytes";
  tmp.WriteFile("zemp/crt.zmp", data);
  ASSERT_EQ(archiver.CreateArchive("C:\\ZEMP\\crt.)0("), 0);
  // The file is read from its own path but stored under the caller's member name, upper-cased and
  // with / turned into \.
  ASSERT_EQ(archiver.AddFileAs("C:\\ZEMP\\crt.zmp", "c:/zemp/crt.___"), 0);
  archiver.CloseArchive();
  const auto members = Members("C:\\ZEMP\\crt.)0(");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].header.name, "C:\\ZEMP\\CRT.___");
  EXPECT_EQ(tmp.ReadFile("zemp/crt.zmp"), data);  // read, never moved or copied
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("zemp"))) {
    names.insert(e.path().filename().string());
  }
  // Only the archive and the source file exist afterwards, so no temporary or copy was made beside
  // them.
  EXPECT_EQ(names, (std::set<std::string>{"crt.)0(", "crt.zmp"}));

  archiver.OpenArchive("C:\\ZEMP\\crt.)0(");
  // All matched members go to this one chosen file instead of their own names, so CRT.___ appears
  // nowhere.
  EXPECT_EQ(archiver.ExtractFilesTo("*.*", "C:\\ZEMP\\crt~77.___"), 0);
  archiver.CloseArchive();
  EXPECT_EQ(tmp.ReadFile("zemp/crt~77.___"), data);
  EXPECT_FALSE(tmp.Exists("zemp/CRT.___"));
  EXPECT_FALSE(tmp.Exists("CRT.___"));
  // Never over the archive being read.
  archiver.OpenArchive("C:\\ZEMP\\crt.)0(");
  // The target differs from the open archive only in case and is still refused, leaving the
  // archive unharmed.
  EXPECT_EQ(archiver.ExtractFilesTo("*.*", "C:\\ZEMP\\CRT.)0("), kStatusCannotCreateMember);
  archiver.CloseArchive();
}

// An archive preceded by 100 junk bytes is still found and extracted.
TEST_F(ArchiveTest, ArchiveBehindOtherBytesIsFound) {
  tmp.WriteFile("d.txt", "some data to archive, some data to archive");
  Build("D.LZH", "D.TXT");
  Bytes prefixed(100, 'j');
  const Bytes a = testing::ReadWholeFile(tmp.Host("D.LZH"));
  prefixed.insert(prefixed.end(), a.begin(), a.end());
  testing::WriteWholeFile(tmp.Host("pre.bin"), prefixed);
  Extract("pre.bin", "*.*", "out");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_EQ(tmp.ReadFile("out/D.TXT"), "some data to archive, some data to archive");
}

TEST_F(ArchiveTest, MemberNamedLikeTheArchiveDoesNotOverwriteIt) {
  tmp.WriteFile("self.lzh", "");
  tmp.WriteFile("src/SELF.LZH", "inner");
  archiver.CreateArchive("OUTER.LZH");
  // The member is stored as SRC\SELF.LZH; after renaming OUTER.LZH to SELF.LZH, extracting in the
  // root directory would write SELF.LZH over the archive being read.
  ASSERT_EQ(archiver.AddFiles("SRC\\SELF.LZH"), 0);
  archiver.CloseArchive();
  std::filesystem::remove(tmp.Host("self.lzh"));
  std::filesystem::rename(tmp.Host("OUTER.LZH"), tmp.Host("SELF.LZH"));
  const Bytes before = testing::ReadWholeFile(tmp.Host("SELF.LZH"));
  archiver.OpenArchive("SELF.LZH");
  EXPECT_EQ(archiver.ExtractFiles("*.*"), kStatusCannotCreateMember);
  archiver.CloseArchive();
  EXPECT_EQ(testing::ReadWholeFile(tmp.Host("SELF.LZH")), before);
}

TEST_F(ArchiveTest, ArchivesOfAnotherToolExtract) {
  // ZEMP_TEST_DATA_DIR holds archives written by another tool together with the files they should
  // give back.
  const std::string data = std::string(ZEMP_TEST_DATA_DIR) + "/lzh/";
  for (const char* f : {"TEXT.LZH", "SHORT.LZH", "MULTI.LZH"})
    std::filesystem::copy_file(data + f, tmp.Host(f));
  Extract("TEXT.LZH", "*.*", "text");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_EQ(testing::ReadWholeFile(tmp.Host("text/SNIPTEXT.TXT")), testing::ReadWholeFile(data + "SNIPTEXT.TXT"));
  Extract("MULTI.LZH", "*.*", "multi");
  EXPECT_EQ(archiver.status(), 0);
  for (const char* f : {"SHORT.TXT", "TABS.PAS", "NOISE.BIN"})
    EXPECT_EQ(testing::ReadWholeFile(tmp.Host(std::string("multi/") + f)), testing::ReadWholeFile(data + f)) << f;
  // A lower-case mask matches the upper-case member SHORT.TXT.
  Extract("SHORT.LZH", "short.txt", "short");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_EQ(testing::ReadWholeFile(tmp.Host("short/SHORT.TXT")), testing::ReadWholeFile(data + "SHORT.TXT"));
}

// --- Member names an archive may carry. Whatever the name, the member is written into the current
// directory under its bare name, or not at all; nothing outside it is touched.
struct MemberNameCase {
  const char* name;
  std::string member;
  std::string written;  // the name it is extracted under, "" for none
  std::uint16_t status;
};

// Makes gtest print only the case name for a parameter, not the member bytes.
void PrintTo(const MemberNameCase& c, std::ostream* os) { *os << c.name; }

class MemberName : public ArchiveTest, public ::testing::WithParamInterface<MemberNameCase> {};

// Every entry below dir, as relative paths ("SUB/" for a directory).
std::set<std::string> TreeOf(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    // Paths are relative to dir, with "/" appended for directories so files and directories of the
    // same name differ.
    names.insert(std::filesystem::relative(e.path(), dir).string() +
                 (e.is_directory() ? "/" : ""));
  }
  return names;
}

TEST_P(MemberName, IsExtractedUnderItsBareNameOrNotAtAll) {
  const MemberNameCase& c = GetParam();
  const Bytes content = testing::ToBytes("member content");
  testing::WriteWholeFile(tmp.Host("M.LZH"),
                          testing::OneMemberArchive(c.member, content, content, '0'));
  // A file outside out that a member name reaching upward could overwrite.
  tmp.WriteFile("VICTIM/CRT.ZMP", "victim");
  // out/SUB exists as a directory, so the member named SUB cannot be written as a file.
  tmp.WriteFile("out/SUB/KEEP", "kept");  // a directory named like a member
  Extract("M.LZH", "*.*", "out");
  EXPECT_EQ(archiver.status(), c.status);
  // The whole tree must equal this set plus the written file, so a file created anywhere else,
  // even outside out, fails the test.
  std::set<std::string> expected = {"M.LZH", "VICTIM/", "VICTIM/CRT.ZMP", "out/", "out/SUB/",
                                    "out/SUB/KEEP"};
  if (!c.written.empty()) {
    expected.insert("out/" + c.written);
    EXPECT_EQ(testing::ReadWholeFile(tmp.Host("out/" + c.written)), content);
  }
  EXPECT_EQ(TreeOf(tmp.path()), expected);
  EXPECT_EQ(tmp.ReadFile("VICTIM/CRT.ZMP"), "victim");
  EXPECT_EQ(tmp.ReadFile("out/SUB/KEEP"), "kept");
}

// Names with directory, parent, host path or drive parts are cut to their bare name; names that
// leave nothing usable, such as "..", ".", "" or a directory's name, or that hold a control byte,
// are refused. The explicit lengths 12 and 4 keep the embedded zero bytes in the strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberName,
    ::testing::Values(
        MemberNameCase{"Plain", "CRT.ZMP", "CRT.ZMP", 0},
        MemberNameCase{"OtherName", "OTHER.TXT", "OTHER.TXT", 0},
        MemberNameCase{"WithDirectory", "ZEMP\\CRT.ZMP", "CRT.ZMP", 0},
        MemberNameCase{"WithParentDirectory", "..\\VICTIM\\CRT.ZMP", "CRT.ZMP", 0},
        MemberNameCase{"WithHostPath", "/tmp/../VICTIM/CRT.ZMP", "CRT.ZMP", 0},
        MemberNameCase{"WithDrive", "C:..\\CRT.ZMP", "CRT.ZMP", 0},
        MemberNameCase{"DriveOnly", "C:", "", kStatusCannotCreateMember},
        MemberNameCase{"DirectoryOnly", "ZEMP\\", "", kStatusCannotCreateMember},
        MemberNameCase{"Parent", "..", "", kStatusCannotCreateMember},
        MemberNameCase{"ParentAfterDirectory", "ZEMP\\..", "", kStatusCannotCreateMember},
        MemberNameCase{"Dot", ".", "", kStatusCannotCreateMember},
        MemberNameCase{"Empty", "", "", kStatusCannotCreateMember},
        MemberNameCase{"NameOfADirectory", "SUB", "", kStatusCannotCreateMember},
        // A zero byte ends the name (what follows is a comment).
        MemberNameCase{"ZeroByteInName", std::string("CRT.ZMP\0.TXT", 12), "CRT.ZMP", 0},
        MemberNameCase{"ZeroByteBeforeParent", std::string("..\0X", 4), "",
                       kStatusCannotCreateMember},
        MemberNameCase{"ControlByteInName", "CRT\x01.ZMP", "", kStatusCannotCreateMember}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Level-0 archives of other LHA writers: extension data behind the CRC, a comment after a zero
// byte in the name, directory entries.
std::vector<testing::ForeignMember> ForeignMembers() {
  // Unix extension: 'U', modification time, mode, user, group.
  const Bytes unix_extension = {'U', 0x00, 0x10, 0x5E, 0x2E, 0xA4, 0x81, 0xE8, 0x03, 0x64, 0x00};
  // Entries 3 and 4 are directory entries ("-lhd-") without data, and entry 2 has text after a
  // zero byte in its name; the tests below pick members by these indexes.
  return {
      {"UNIX.TXT", unix_extension, "-lh1-", testing::TextBytes(9000, 21)},
      {"STORED.BIN", {'U', 1, 2}, "-lh0-", testing::RandomBytes(700, 22)},
      {std::string("AMIGA.TXT\0A comment of the Amiga kind", 37), {}, "-lh1-", testing::TextBytes(5000, 23)},
      {"DOCS\\", {}, "-lhd-", {}},
      {"docs/", unix_extension, "-lhd-", {}},
      {"LAST.TXT", {}, "-lh1-", testing::TextBytes(3000, 24)},
  };
}

TEST_F(ArchiveTest, Level0ArchivesOfOtherWritersExtract) {
  const auto members = ForeignMembers();
  testing::WriteWholeFile(tmp.Host("F.LZH"), testing::ForeignArchive(members));
  Extract("F.LZH", "*.*", "out");
  EXPECT_EQ(archiver.status(), 0);
  // Directory entries create nothing, and the Amiga member is written under the name before its
  // zero byte.
  EXPECT_EQ(TreeOf(tmp.Host("out")),
            (std::set<std::string>{"UNIX.TXT", "STORED.BIN", "AMIGA.TXT", "LAST.TXT"}));
  for (const auto& [name, m] : {std::pair{"UNIX.TXT", members[0]}, std::pair{"STORED.BIN", members[1]},
                                std::pair{"AMIGA.TXT", members[2]}, std::pair{"LAST.TXT", members[5]}})
    EXPECT_EQ(testing::ReadWholeFile(tmp.Host(std::string("out/") + name)), m.original) << name;

  const auto list = Members("F.LZH");
  ASSERT_EQ(list.size(), members.size());
  EXPECT_EQ(list[2].header.name, "AMIGA.TXT");
  EXPECT_EQ(list[3].header.name, "DOCS\\");
  // Each member's data starts 2 + size bytes after its header, extension or not.
  for (const auto& m : list) EXPECT_EQ(m.data_position, m.next_position - m.header.packed_size);
  // 8 is the length of "UNIX.TXT" and 11 the length of the extension bytes, so the first member's
  // data follows its extension.
  EXPECT_EQ(list[0].data_position, 2u + 22 + 8 + 11);

  // Only directory entries: nothing to do, and no error.
  testing::WriteWholeFile(tmp.Host("D.LZH"), testing::ForeignArchive({members[3], members[4]}));
  Extract("D.LZH", "*.*", "dir");
  EXPECT_EQ(archiver.status(), 0);
  EXPECT_TRUE(TreeOf(tmp.Host("dir")).empty());
}

TEST_F(ArchiveTest, ForeignHeaderFaultsAreStillCaught) {
  auto members = ForeignMembers();
  // The damaged first member stops extraction before LAST.TXT, the second member, is reached.
  Bytes a = testing::ForeignArchive({members[0], members[5]});
  a[24 + 8 + 3] ^= 0x40;  // a byte of the extension: the checksum no longer holds
  testing::WriteWholeFile(tmp.Host("E.LZH"), a);
  Extract("E.LZH", "*.*", "ext");
  EXPECT_EQ(archiver.status(), kStatusBadArchive);
  EXPECT_FALSE(tmp.Exists("ext/LAST.TXT"));
  // A directory entry that carries data is no directory entry: its empty file name is refused.
  members[3].method = "-lh0-";
  members[3].original = testing::ToBytes("data");
  testing::WriteWholeFile(tmp.Host("D.LZH"), testing::ForeignArchive({members[3]}));
  Extract("D.LZH", "*.*", "dirdata");
  EXPECT_EQ(archiver.status(), kStatusCannotCreateMember);
}

TEST_F(ArchiveTest, Level0ArchivesOfOtherWritersAreReadAlikeByLhasa) {
  if (!testing::LhasaInstalled()) GTEST_SKIP() << "lhasa is not installed";
  const auto members = ForeignMembers();
  testing::WriteWholeFile(tmp.Host("F.LZH"), testing::ForeignArchive(members));
  tmp.MakeDir("lhasa");
  const std::string cd = "cd '" + tmp.Host("lhasa") + "' && ";
  // "t" tests the archive and "xq" extracts it quietly into the lhasa directory; either failing
  // ends the test.
  ASSERT_EQ(std::system((cd + "lhasa t ../F.LZH >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((cd + "lhasa xq ../F.LZH >/dev/null 2>&1").c_str()), 0);
  // lhasa may lower-case the names; it makes the directories as directories.
  std::map<std::string, Bytes> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.Host("lhasa"))) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().filename().string();
    // Names are upper-cased before lookup so a lower-casing lhasa still matches.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    files[name] = testing::ReadWholeFile(e.path());
  }
  EXPECT_EQ(files.size(), 4u);
  EXPECT_EQ(files["UNIX.TXT"], members[0].original);
  EXPECT_EQ(files["STORED.BIN"], members[1].original);
  EXPECT_EQ(files["AMIGA.TXT"], members[2].original);
  EXPECT_EQ(files["LAST.TXT"], members[5].original);
}

TEST_F(ArchiveTest, ExtractedFileGetsTheHeaderTime) {
  tmp.WriteFile("t.txt", "time");
  Build("T.LZH", "T.TXT");
  // The header time comes from the source file's modification time when it was added.
  const auto before = std::filesystem::last_write_time(tmp.Host("t.txt"));
  Extract("T.LZH", "*.*", "out");
  const auto after = std::filesystem::last_write_time(tmp.Host("out/T.TXT"));
  EXPECT_LE(std::chrono::abs(after - before), std::chrono::seconds(2));  // DOS times are in 2 s steps
}

TEST_F(ArchiveTest, EachArchiverHasItsOwnProgressRoutineAndStatus) {
  // A second Archiver whose callback refuses at once; the fixture's archiver must keep its own
  // callback and status.
  Archiver refusing;
  refusing.SetArchiveProgress([](std::uint32_t, std::uint32_t) { return false; });
  tmp.WriteFile("i.txt", "content content content");
  EXPECT_EQ(refusing.CreateArchive("R.LZH"), 0);
  EXPECT_EQ(refusing.AddFiles("I.TXT"), kStatusUserAbort);
  refusing.CloseArchive();
  Build("I.LZH", "I.TXT");  // would fail with 2926 if the routine were shared
  EXPECT_EQ(refusing.status(), kStatusUserAbort);
  EXPECT_EQ(refusing.ArchiveName(), "R.LZH");
  EXPECT_EQ(archiver.ArchiveName(), "I.LZH");
}

}  // namespace
}  // namespace zemp
