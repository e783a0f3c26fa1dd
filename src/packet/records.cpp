/*
 * Converts 128-byte packet records to and from their fields, each of which sits at a fixed byte
 * offset. The packet header record holds a signature, a five-byte count and an upper-cased title.
 * Message header records hold a status byte, decimal number and block count, fixed-width text
 * slices and little-endian binary words. Parsing reads fields through Slice, DecimalField, Byte
 * and Word16. Formatting starts from an all-space record and overwrites only the fields it sets,
 * so any byte it skips stays a space.
 */
#include "packet/records.h"

#include <algorithm>
#include <cstring>

#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::size_t kCountOffset = 49, kCountWidth = 5;
// The title runs kMaxTitleLength (64) bytes from here, bytes 63..126, and leaves the record's last
// byte unused.
constexpr std::size_t kTitleOffset = 63;
// Equal to kTitleOffset, so a title that contains the maker word cannot make a record recognised.
constexpr std::size_t kMakerSearchEnd = 63;  // maker word must lie in bytes 0..62

constexpr std::size_t kStatusOffset = 0;
constexpr std::size_t kNumberOffset = 1, kNumberWidth = 7;
constexpr std::size_t kDateOffset = 8, kTimeOffset = 16, kToOffset = 21, kFromOffset = 46;
// The check value fills bytes 108..111; bytes 112..115 are never written by FormatMessageHeader
// and so stay spaces.
constexpr std::size_t kSubjectOffset = 71, kTopicOffset = 96, kCheckOffset = 108;
constexpr std::size_t kBlockCountOffset = 116, kBlockCountWidth = 6;
constexpr std::size_t kActiveFlagOffset = 122, kConferenceOffset = 123;
constexpr std::size_t kLogicalNumberOffset = 125, kNetTagOffset = 127;

// string_view::substr shortens a width that would run past byte 127.
std::string_view Slice(const PacketRecord& r, std::size_t offset, std::size_t width) {
  return RecordBytes(r).substr(offset, width);
}

// A decimal field: blanks on both sides removed, 0 when it is not a number.
std::int32_t DecimalField(const PacketRecord& r, std::size_t offset, std::size_t width) {
  std::int32_t value = 0;
  TextToLong(TrimBoth(Slice(r, offset, width)), value);  // leaves 0 when not a number
  return value;
}

// Goes through unsigned so a byte such as 227 stays positive where char is signed, before Word16
// shifts it.
std::uint8_t Byte(const PacketRecord& r, std::size_t offset) {
  return static_cast<std::uint8_t>(r[offset]);
}

// Low byte first: bytes 0x34, 0x12 give 0x1234.
std::uint16_t Word16(const PacketRecord& r, std::size_t offset) {
  return static_cast<std::uint16_t>(Byte(r, offset) | (Byte(r, offset + 1) << 8));
}

// Copies at most width bytes with no terminator: shorter text leaves the field's remaining spaces,
// longer text is cut.
void PutText(PacketRecord& r, std::size_t offset, std::size_t width, std::string_view text) {
  std::memcpy(r.data() + offset, text.data(), std::min(width, text.size()));
}

void PutLittleEndian(PacketRecord& r, std::size_t offset, std::uint32_t value, int bytes) {
  // Low byte first: value 0x0102 with bytes 2 writes 0x02 then 0x01.
  for (int k = 0; k < bytes; ++k) r[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFFu);
}

PacketRecord BlankRecord() {
  PacketRecord r;
  r.fill(' ');
  return r;
}

}  // namespace

PacketRecord FormatPacketHeader(std::int32_t count, std::string_view title) {
  PacketRecord r = BlankRecord();
  PutText(r, 0, kPacketSignature.size(), kPacketSignature);
  // Clamping keeps the count within five digits: -5 becomes 0 and 123456 becomes 99999.
  count = std::clamp(count, std::int32_t{0}, kMaxMessageCount);
  PutText(r, kCountOffset, kCountWidth, NumberText(count, kCountWidth, true));
  const std::size_t n = std::min<std::size_t>(title.size(), kMaxTitleLength);
  // Each character is upper-cased on its own; a title longer than 64 characters is cut.
  for (std::size_t i = 0; i < n; ++i) r[kTitleOffset + i] = UpperCaseChar(title[i]);
  return r;
}

bool HasMakerWord(const PacketRecord& record) {
  return RecordBytes(record).substr(0, kMakerSearchEnd).find(kPacketMakerWord) !=
         std::string_view::npos;
}

PacketHeaderInfo ParsePacketHeader(const PacketRecord& record) {
  PacketHeaderInfo info;
  // An unrecognised record returns the defaults: not recognised, empty title, count 0.
  if (!HasMakerWord(record)) return info;
  info.recognised = true;
  info.title = TrimBoth(Slice(record, kTitleOffset, kMaxTitleLength));
  // Spaces removed; leaves 0 when not a number.
  TextToLong(RemoveChar(Slice(record, kCountOffset, kCountWidth), ' '), info.count);
  return info;
}

bool IsValidStatusFlag(std::uint8_t status) {
  switch (status) {
    case ' ': case '!': case '#': case '$': case '%': case '*':
    case '+': case '-': case '^': case '`': case '~':
      return true;
    default:
      return false;
  }
}

bool IsValidMessage(const MessageHeader& header) {
  return header.number > 0 && IsValidStatusFlag(header.status);
}

MessageHeader ParseMessageHeader(const PacketRecord& record) {
  MessageHeader h;
  h.status = Byte(record, kStatusOffset);
  h.number = DecimalField(record, kNumberOffset, kNumberWidth);
  // Only status and number are read before this check; an invalid record keeps empty texts and
  // zero numbers for every other field.
  if (!IsValidMessage(h)) return h;
  h.date = Slice(record, kDateOffset, kDateWidth);
  h.time = Slice(record, kTimeOffset, kTimeWidth);
  h.to = Slice(record, kToOffset, kNameWidth);
  h.from = Slice(record, kFromOffset, kNameWidth);
  h.subject = Slice(record, kSubjectOffset, kNameWidth);
  h.topic = Slice(record, kTopicOffset, kTopicWidth);
  // Two 16-bit words, the low one at 108 and the high one at 110, so bytes 01 00 02 00 give
  // 0x00020001.
  h.checkValue = static_cast<std::uint32_t>(Word16(record, kCheckOffset)) |
                 static_cast<std::uint32_t>(Word16(record, kCheckOffset + 2)) << 16;
  h.blockCount = DecimalField(record, kBlockCountOffset, kBlockCountWidth);
  h.activeFlag = Byte(record, kActiveFlagOffset);
  h.conference = Word16(record, kConferenceOffset);
  h.logicalNumber = Word16(record, kLogicalNumberOffset);
  h.netTag = Byte(record, kNetTagOffset);
  return h;
}

PacketRecord FormatMessageHeader(const MessageHeader& h) {
  PacketRecord r = BlankRecord();
  r[kStatusOffset] = static_cast<char>(h.status);
  // A number text longer than the seven-byte field is cut by PutText.
  PutText(r, kNumberOffset, kNumberWidth, NumberText(h.number, 0, false));
  PutText(r, kDateOffset, kDateWidth, h.date);
  PutText(r, kTimeOffset, kTimeWidth, h.time);
  PutText(r, kToOffset, kNameWidth, h.to);
  PutText(r, kFromOffset, kNameWidth, h.from);
  PutText(r, kSubjectOffset, kNameWidth, h.subject);
  PutText(r, kTopicOffset, kTopicWidth, h.topic);
  // Four bytes low first, the inverse of the two Word16 reads in ParseMessageHeader.
  PutLittleEndian(r, kCheckOffset, h.checkValue, 4);
  PutText(r, kBlockCountOffset, kBlockCountWidth, NumberText(h.blockCount, 0, false));
  r[kActiveFlagOffset] = static_cast<char>(h.activeFlag);
  PutLittleEndian(r, kConferenceOffset, h.conference, 2);
  PutLittleEndian(r, kLogicalNumberOffset, h.logicalNumber, 2);
  r[kNetTagOffset] = static_cast<char>(h.netTag);
  return r;
}

}  // namespace zemp
