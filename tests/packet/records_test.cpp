/*
 * Tests for the two 128-byte record formats. The packet header record is written by
 * FormatPacketHeader and read by ParsePacketHeader. The message header record is read by
 * ParseMessageHeader, judged by IsValidMessage and written back by FormatMessageHeader.
 * SampleMessageRecord lays out a message header by hand, so parsing and formatting are checked
 * against fixed byte offsets rather than only against each other.
 */
#include "packet/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zemp {
namespace {

// A record of spaces with text copied to the front, cut to the record's length.
PacketRecord RecordOf(std::string_view text) {
  PacketRecord r;
  r.fill(' ');
  std::memcpy(r.data(), text.data(), std::min(text.size(), r.size()));
  return r;
}

// Overwrites bytes starting at offset; callers keep offset plus text length within the record.
void Put(PacketRecord& r, std::size_t offset, std::string_view text) {
  std::memcpy(r.data() + offset, text.data(), text.size());
}

// A valid message header record built by hand, byte by byte, independent of FormatMessageHeader.
PacketRecord SampleMessageRecord() {
  PacketRecord r = RecordOf("");
  // Field offsets: status 0, number 1-7, date 8, time 16, To 21, From 46, subject 71, topic 96 (12
  // bytes), check value 108, block count 116 (6 bytes), active flag 122, conference 123, logical
  // number 125 and net tag 127. To, From and subject are each 25 bytes wide.
  Put(r, 0, "-12");
  Put(r, 8, "08-24-94");
  Put(r, 16, "13:05");
  Put(r, 21, "ALL");
  Put(r, 46, "JOHN DOE");
  Put(r, 71, "Fast screen writes");
  Put(r, 96, "CRT.ZMP");
  // The four check-value bytes are read low byte first, giving 0x12345678.
  Put(r, 108, "\x78\x56\x34\x12");
  Put(r, 116, "5");
  r[122] = '\xE1';
  // The conference bytes DE B5 are also read low byte first: 0xB5DE is 46558.
  Put(r, 123, "\xDE\xB5");
  // The logical number bytes 02 01 give 0x0102, so this field is read high byte first.
  Put(r, 125, "\x02\x01");
  r[127] = '*';
  return r;
}

TEST(FormatPacketHeader, Layout) {
  const PacketRecord r = FormatPacketHeader(301, "Crt unit tricks");
  const std::string_view b = RecordBytes(r);
  // Packet header layout: a 48-byte signature, a space, a five-digit zero-padded count at 49, nine
  // spaces, the upper-cased title padded to 64 bytes at 63, and a space in byte 127.
  EXPECT_EQ(b.substr(0, 48), kPacketSignature);
  EXPECT_EQ(b[48], ' ');
  EXPECT_EQ(b.substr(49, 5), "00301");
  EXPECT_EQ(b.substr(54, 9), std::string(9, ' '));
  EXPECT_EQ(b.substr(63, 64), "CRT UNIT TRICKS" + std::string(64 - 15, ' '));
  EXPECT_EQ(b[127], ' ');
}

TEST(FormatPacketHeader, SixtyFourCharacterTitleKeepsLastByteSpace) {
  const std::string title(64, 'x');
  // A title longer than 64 characters is cut to 64, so it never reaches byte 127.
  const PacketRecord r = FormatPacketHeader(0, title + "overflow");
  EXPECT_EQ(RecordBytes(r).substr(63, 64), std::string(64, 'X'));
  EXPECT_EQ(r[127], ' ');
  EXPECT_EQ(RecordBytes(r).substr(49, 5), "00000");
}

TEST(FormatPacketHeader, UpperCasesCodePage437Letters) {
  // Upper-casing follows code page 437, so it covers letters above 127 as well as ASCII.
  const PacketRecord r = FormatPacketHeader(1, "\xA4" "a");  // n with tilde, then a
  EXPECT_EQ(RecordBytes(r).substr(63, 2), "\xA5" "A");
}

TEST(FormatPacketHeader, CountLimits) {
  EXPECT_EQ(RecordBytes(FormatPacketHeader(99999, "")).substr(49, 5), "99999");
  EXPECT_EQ(RecordBytes(FormatPacketHeader(7, "")).substr(49, 5), "00007");
}

TEST(ParsePacketHeader, RoundTrip) {
  // Parsing trims the spaces around the title, so "  Dos calls  " comes back as "DOS CALLS".
  const PacketHeaderInfo info = ParsePacketHeader(FormatPacketHeader(301, "  Dos calls  "));
  EXPECT_TRUE(info.recognised);
  EXPECT_EQ(info.title, "DOS CALLS");
  EXPECT_EQ(info.count, 301);
}

TEST(ParsePacketHeader, MakerWordAnywhereInFirst63Bytes) {
  PacketRecord r = RecordOf("");
  // The maker word is searched for in bytes 0 to 62; here it ends on byte 62, the last byte
  // allowed.
  Put(r, 63 - kPacketMakerWord.size(), kPacketMakerWord);
  EXPECT_TRUE(ParsePacketHeader(r).recognised);
  EXPECT_EQ(ParsePacketHeader(r).count, 0);  // count field holds the word's tail or spaces
}

TEST(ParsePacketHeader, MakerWordReachingByte63IsNotRecognised) {
  PacketRecord r = RecordOf("");
  // Shifted one byte right, the word reaches byte 63 and is no longer found; the title region from
  // byte 63 on is not searched.
  Put(r, 64 - kPacketMakerWord.size(), kPacketMakerWord);
  EXPECT_FALSE(ParsePacketHeader(r).recognised);
  PacketRecord title_only = RecordOf("");
  Put(title_only, 63, kPacketMakerWord);  // in the title: not looked at
  EXPECT_FALSE(ParsePacketHeader(title_only).recognised);
}

TEST(ParsePacketHeader, UnrecognisedGivesNothing) {
  PacketRecord r = FormatPacketHeader(5, "TITLE");
  r[2] = '?';  // breaks the maker word in the signature
  const PacketHeaderInfo info = ParsePacketHeader(r);
  // An unrecognised record gives an empty title and a zero count, whatever the other bytes hold.
  EXPECT_FALSE(info.recognised);
  EXPECT_EQ(info.title, "");
  EXPECT_EQ(info.count, 0);
}

TEST(ParsePacketHeader, CountFields) {
  struct Case {
    const char* field;
    std::int32_t count;
  } cases[] = {{"00301", 301}, {"     ", 0}, {"3 0 1", 301}, {"12AB ", 0}, {"  42 ", 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    PacketRecord r = FormatPacketHeader(0, "T");
    Put(r, 49, c.field);
    EXPECT_EQ(ParsePacketHeader(r).count, c.count);
  }
}

TEST(ParseMessageHeader, AllFieldsOfValidRecord) {
  const MessageHeader h = ParseMessageHeader(SampleMessageRecord());
  EXPECT_EQ(h.status, '-');
  EXPECT_EQ(h.number, 12);
  EXPECT_EQ(h.date, "08-24-94");
  EXPECT_EQ(h.time, "13:05");
  // Text fields keep their trailing spaces at full width: 25 bytes for To, From and subject, 12
  // for topic.
  EXPECT_EQ(h.to, "ALL" + std::string(22, ' '));
  EXPECT_EQ(h.from, "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(h.subject, "Fast screen writes" + std::string(7, ' '));
  EXPECT_EQ(h.topic, "CRT.ZMP     ");
  EXPECT_EQ(h.checkValue, 0x12345678u);
  EXPECT_EQ(h.blockCount, 5);
  EXPECT_EQ(h.activeFlag, 0xE1);
  EXPECT_EQ(h.conference, 46558);
  EXPECT_EQ(h.logicalNumber, 0x0102);
  EXPECT_EQ(h.netTag, '*');
  EXPECT_TRUE(IsValidMessage(h));
}

TEST(ParseMessageHeader, InvalidRecordKeepsOnlyStatusAndNumber) {
  PacketRecord r = SampleMessageRecord();
  // With an invalid status, only status and number are taken; every other field, block count
  // included, stays at its default.
  r[0] = 'A';
  const MessageHeader h = ParseMessageHeader(r);
  MessageHeader expected;
  expected.status = 'A';
  expected.number = 12;
  EXPECT_EQ(h, expected);
  EXPECT_EQ(h.blockCount, 0);
  EXPECT_FALSE(IsValidMessage(h));
}

TEST(ParseMessageHeader, ValidityTable) {
  // The number must be digits with a value above zero, with spaces allowed only around them, up to
  // all seven bytes. An invalid status or number also drops the block count to 0.
  struct Case {
    char status;
    const char* number;  // 7 bytes
    bool valid;
  } cases[] = {
      {'-', "12     ", true},  {' ', "1      ", true},  {'!', "     99", true},
      {'#', "  7    ", true},  {'$', "3      ", true},  {'%', "3      ", true},
      {'*', "3      ", true},  {'+', "3      ", true},  {'^', "3      ", true},
      {'`', "3      ", true},  {'~', "3      ", true},  {'A', "12     ", false},
      {'&', "12     ", false}, {'\0', "12     ", false}, {'-', "0      ", false},
      {'-', "ABC    ", false}, {'-', "       ", false}, {'-', "-5     ", false},
      {'-', "1 2    ", false}, {'-', "9999999", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.status) + "|" + c.number);
    PacketRecord r = SampleMessageRecord();
    r[0] = c.status;
    Put(r, 1, c.number);
    EXPECT_EQ(IsValidMessage(ParseMessageHeader(r)), c.valid);
    EXPECT_EQ(ParseMessageHeader(r).blockCount, c.valid ? 5 : 0);
  }
}

TEST(ParseMessageHeader, BlockCountJustification) {
  // The six-byte block count may sit anywhere in its field with spaces around it; letters give 0.
  const char* fields[] = {"12    ", "    12", "  12  "};
  for (const char* f : fields) {
    PacketRecord r = SampleMessageRecord();
    Put(r, 116, f);
    EXPECT_EQ(ParseMessageHeader(r).blockCount, 12) << f;
  }
  PacketRecord r = SampleMessageRecord();
  Put(r, 116, "xx    ");
  EXPECT_EQ(ParseMessageHeader(r).blockCount, 0);
}

TEST(IsValidMessage, NeedsPositiveNumberAndValidStatus) {
  MessageHeader h;
  h.status = ' ';
  h.number = 1;
  EXPECT_TRUE(IsValidMessage(h));
  h.number = 0;
  EXPECT_FALSE(IsValidMessage(h));
  h.number = 1;
  h.status = 'x';
  EXPECT_FALSE(IsValidMessage(h));
}

TEST(FormatMessageHeader, MatchesHandBuiltRecordAndRoundTrips) {
  const PacketRecord sample = SampleMessageRecord();
  const MessageHeader h = ParseMessageHeader(sample);
  // Formatting the parsed sample gives back the same bytes. So every field round-trips, including
  // the spaces at 112-115 and both byte orders.
  EXPECT_EQ(FormatMessageHeader(h), sample);
}

TEST(FormatMessageHeader, PadsShortAndCutsLongTexts) {
  MessageHeader h;
  h.status = ' ';
  h.number = 301;
  h.subject = std::string(30, 'S');
  h.topic = "DOS.ZMP";
  h.blockCount = 3;
  const PacketRecord r = FormatMessageHeader(h);
  // The number is left-justified in seven bytes and the 30-character subject is cut to 25. The
  // topic is padded to 12, the block count is left-justified in six bytes, and the four bytes
  // after the check value are spaces.
  EXPECT_EQ(RecordBytes(r).substr(1, 7), "301    ");
  EXPECT_EQ(RecordBytes(r).substr(71, 25), std::string(25, 'S'));
  EXPECT_EQ(RecordBytes(r).substr(96, 12), "DOS.ZMP     ");
  EXPECT_EQ(RecordBytes(r).substr(112, 4), "    ");
  EXPECT_EQ(RecordBytes(r).substr(116, 6), "3     ");
}

}  // namespace
}  // namespace zemp
