/*
 * Tests the LZH member header. SampleHeader fills an LzhHeader, EncodeHeader writes it into a
 * buffer sized by HeaderLength, and SampleArchive adds three data bytes and a zero end byte.
 * ReadHeader reads from a MemoryFile at a given offset and returns whether a header was found,
 * along with its data and next positions. It sets status to kStatusBadArchive on malformed or cut
 * input and leaves it at zero at the end of the archive. FindFirstHeader scans the start of a file
 * for the method id and returns the header offset, or -1 with kStatusNotLzh.
 */
#include "lzh/header.h"

#include <gtest/gtest.h>

#include "lzh/archive_status.h"
#include "memory_io.h"
#include "round_trip.h"

namespace zemp {
namespace {

using testing::Bytes;
using testing::MemoryFile;

// The checksum is computed last because it covers the other fields, so any test that changes a
// field recomputes it. The size byte is the name length plus 22, two less than the whole header
// length.
LzhHeader SampleHeader(const std::string& name = "C:\\ZEMP\\CRT.___") {
  LzhHeader h;
  h.name = name;
  h.size = static_cast<std::uint8_t>(name.size() + 22);
  h.packed_size = 3;
  h.original_size = 5;
  h.time = 0x6000;
  h.date = 0x1D1B;
  h.attribute = 0x20;
  h.crc = 0xBEEF;
  h.checksum = HeaderChecksum(h);
  return h;
}

// Header, 3 data bytes, end byte.
Bytes SampleArchive(const LzhHeader& h = SampleHeader()) {
  Bytes b(HeaderLength(h));
  EncodeHeader(h, b.data());
  // The three data bytes match packed_size, so next_position lands on the trailing zero that ends
  // the archive.
  b.insert(b.end(), {1, 2, 3, 0});
  return b;
}

TEST(Header, EncodesTheLayoutByteForByte) {
  const LzhHeader h = SampleHeader("AB");
  Bytes b(HeaderLength(h));
  ASSERT_EQ(EncodeHeader(h, b.data()), 26u);
  // For "AB" the 26 bytes are: size byte 24, checksum, "-lh1-", packed and original sizes as
  // 32-bit little-endian, time and date as 16-bit little-endian (0x6000 gives 00 60), attribute, a
  // zero byte, name length 2, the name, then the CRC low byte first.
  const Bytes expected = {24, h.checksum, '-', 'l', 'h', '1', '-', 3, 0, 0, 0, 5, 0, 0, 0,
                          0x00, 0x60, 0x1B, 0x1D, 0x20, 0x00, 2, 'A', 'B', 0xEF, 0xBE};
  EXPECT_EQ(b, expected);
  unsigned sum = 0;
  // The checksum is the byte sum from offset 2 to the header end, so the size byte and the
  // checksum itself lie outside it.
  for (std::size_t i = 2; i < b.size(); ++i) sum += b[i];
  EXPECT_EQ(h.checksum, sum % 256);
}

TEST(Header, ReadsBackWhatWasWritten) {
  MemoryFile f(SampleArchive());
  ArchiveStatus status = kStatusOk;
  const HeaderRead r = ReadHeader(f, 0, status);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(status, 0);
  const LzhHeader want = SampleHeader();
  EXPECT_EQ(r.header.name, want.name);
  EXPECT_EQ(r.header.packed_size, 3u);
  EXPECT_EQ(r.header.original_size, 5u);
  EXPECT_EQ(r.header.time, 0x6000);
  EXPECT_EQ(r.header.date, 0x1D1B);
  EXPECT_EQ(r.header.attribute, 0x20);
  EXPECT_EQ(r.header.crc, 0xBEEF);
  EXPECT_EQ(r.data_position, HeaderLength(want));
  EXPECT_EQ(r.next_position, HeaderLength(want) + 3);
  // At the end byte: no header, no error; bytes after it never matter.
  f.data.insert(f.data.end(), {'-', 'l', 'h', '1', '-', 0xFF});
  const HeaderRead end = ReadHeader(f, r.next_position, status);
  EXPECT_FALSE(end.found);
  EXPECT_EQ(status, 0);
}

TEST(Header, PhysicalEndWithoutEndByteIsTheEnd) {
  Bytes b = SampleArchive();
  b.pop_back();
  MemoryFile f(b);
  ArchiveStatus status = kStatusOk;
  const HeaderRead r = ReadHeader(f, 0, status);
  ASSERT_TRUE(r.found);
  EXPECT_FALSE(ReadHeader(f, r.next_position, status).found);
  EXPECT_EQ(status, 0);
}

TEST(Header, EveryCheckedByteChangedGivesBadFormat) {
  const Bytes good = SampleArchive();
  const std::size_t header_end = HeaderLength(SampleHeader());
  // A one-bit flip changes the sum by one, so each offset here breaks the checksum; offsets 0 and
  // 1 are the size byte and checksum cases in the table below.
  for (std::size_t i = 2; i < header_end; ++i) {
    if (i == 21) continue;  // the name length: covered below
    Bytes b = good;
    b[i] ^= 0x01;
    MemoryFile f(b);
    ArchiveStatus status = kStatusOk;
    EXPECT_FALSE(ReadHeader(f, 0, status).found) << "offset " << i;
    EXPECT_EQ(status, kStatusBadArchive) << "offset " << i;
  }
}

struct Malformed {
  const char* name;
  std::size_t offset;
  std::uint8_t value;
};

class MalformedHeader : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedHeader, GivesBadFormat) {
  Bytes b = SampleArchive();
  b[GetParam().offset] = GetParam().value;
  MemoryFile f(b);
  ArchiveStatus status = kStatusOk;
  EXPECT_FALSE(ReadHeader(f, 0, status).found);
  EXPECT_EQ(status, kStatusBadArchive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedHeader,
    ::testing::Values(Malformed{"NameLength255", 21, 255}, Malformed{"NameLength80", 21, 80},
                      Malformed{"NameLength0", 21, 0}, Malformed{"SizeByteTooLarge", 0, 200},
                      Malformed{"SizeByteTooSmall", 0, 5}, Malformed{"NoFirstDash", 2, 'x'},
                      Malformed{"NoSecondDash", 6, 'x'}, Malformed{"WrongChecksum", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Header, LongNameInAConsistentHeaderIsRejected) {
  LzhHeader h = SampleHeader(std::string(80, 'N'));
  Bytes b(22 + 80 + 2);
  EncodeHeader(h, b.data());  // writes 79 name bytes: patch in a true 80-byte header
  // 104 bytes is 22 plus an 80-byte name plus 2. The size byte 102 and the recomputed checksum
  // agree with this length, so only the name length can cause the rejection.
  b.assign(104, 0);
  b[0] = 102;
  b[2] = '-', b[3] = 'l', b[4] = 'h', b[5] = '1', b[6] = '-';
  b[21] = 80;
  for (int i = 0; i < 80; ++i) b[22 + i] = 'N';
  unsigned sum = 0;
  for (std::size_t i = 2; i < b.size(); ++i) sum += b[i];
  b[1] = static_cast<std::uint8_t>(sum);
  MemoryFile f(b);
  ArchiveStatus status = kStatusOk;
  EXPECT_FALSE(ReadHeader(f, 0, status).found);
  EXPECT_EQ(status, kStatusBadArchive);
}

TEST(Header, TruncatedHeadersGiveBadFormat) {
  const Bytes good = SampleArchive();
  // The sample header is 39 bytes (a 15-character name), so every cut ends inside it; 37 drops
  // just the CRC.
  for (std::size_t cut : {1u, 10u, 21u, 22u, 30u, 37u}) {
    MemoryFile f(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    ArchiveStatus status = kStatusOk;
    EXPECT_FALSE(ReadHeader(f, 0, status).found) << cut;
    EXPECT_EQ(status, kStatusBadArchive) << cut;
  }
}

TEST(Header, PackedSizeReachingPast4GigabytesIsRejected) {
  LzhHeader h = SampleHeader();
  // With the data at offset 39, 0xFFFFFFF0 plus 39 passes 2^32, so the member's end cannot be a
  // 32-bit position.
  h.packed_size = 0xFFFFFFF0u;
  h.checksum = HeaderChecksum(h);
  MemoryFile f(SampleArchive(h));
  ArchiveStatus status = kStatusOk;
  EXPECT_FALSE(ReadHeader(f, 0, status).found);
  EXPECT_EQ(status, kStatusBadArchive);
}

TEST(Header, OtherMethodDigitsReadSuccessfully) {
  LzhHeader h = SampleHeader();
  // Index 3 is the digit in "-lh1-"; the reader accepts another digit and returns it as read.
  h.method[3] = '5';
  h.checksum = HeaderChecksum(h);
  MemoryFile f(SampleArchive(h));
  ArchiveStatus status = kStatusOk;
  const HeaderRead r = ReadHeader(f, 0, status);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.header.method[3], '5');
}

TEST(FindFirstHeader, FindsTheArchiveAtOffsetZeroOrBehindOtherBytes) {
  MemoryFile f(SampleArchive());
  ArchiveStatus status = kStatusOk;
  // The returned offset is where the header starts, two bytes before the method id, and ReadHeader
  // at that offset reads the member.
  EXPECT_EQ(FindFirstHeader(f, status), 0);
  Bytes prefixed(100, 'x');
  const Bytes a = SampleArchive();
  prefixed.insert(prefixed.end(), a.begin(), a.end());
  MemoryFile g(prefixed);
  EXPECT_EQ(FindFirstHeader(g, status), 100);
  const HeaderRead r = ReadHeader(g, 100, status);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.header.name, SampleHeader().name);
  EXPECT_EQ(status, 0);
}

TEST(FindFirstHeader, FilesWithoutAPatternAreNotLzh) {
  const Bytes cases[] = {
      {'-', 'l', 'h', '1', '-'},  // five bytes never match
      {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g'},
      Bytes(4000, ' '),
      {'-', 'l', 'h', '1', '-', 0, 0, 0},  // the pattern at offset 0 would start before the file
      {0, '-', 'l', 'h', '1', '-', 0, 0},  // ... and at offset 1
  };
  for (const Bytes& c : cases) {
    MemoryFile f(c);
    ArchiveStatus status = kStatusOk;
    EXPECT_EQ(FindFirstHeader(f, status), -1);
    EXPECT_EQ(status, kStatusNotLzh);
  }
}

TEST(FindFirstHeader, SearchesOnly2048Bytes) {
  Bytes b(2043, 'x');
  const Bytes a = SampleArchive();
  b.insert(b.end(), a.begin(), a.end());  // method id at 2045..2049: past the search
  MemoryFile f(b);
  ArchiveStatus status = kStatusOk;
  EXPECT_EQ(FindFirstHeader(f, status), -1);
  EXPECT_EQ(status, kStatusNotLzh);
  // Here the id sits at 2042..2046, inside the first 2048 bytes, so the header at 2040 is found.
  Bytes c(2040, 'x');
  c.insert(c.end(), a.begin(), a.end());
  MemoryFile g(c);
  status = kStatusOk;
  EXPECT_EQ(FindFirstHeader(g, status), 2040);
}

}  // namespace
}  // namespace zemp
