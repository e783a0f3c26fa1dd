#pragma once
// The 128-byte records of a packet file: the packet header record (record 1) and the message
// header records that start every message. Pure conversions between records and their fields;
// reading and writing files is done elsewhere.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

inline constexpr std::size_t kRecordSize = 128;
using PacketRecord = std::array<char, kRecordSize>;

// Stored lines end with this byte; the text ends with the end mark.
inline constexpr char kLineEndByte = static_cast<char>(227);
inline constexpr char kTextEndMark = 26;

// Every packet header record we write starts with this signature; a reader recognises a packet
// header record by the maker word anywhere in its bytes 0 to 62.
inline constexpr std::string_view kPacketMakerWord = "ZEMPSNIP";
inline constexpr std::string_view kPacketSignature = "ZEMPSNIP Programming Snippet Packet, Version 1.0";
static_assert(kPacketSignature.size() == 48);

inline constexpr int kMaxTitleLength = 64;
inline constexpr std::int32_t kMaxMessageCount = 99999;

// The in-memory form of a message header record. Text fields are the raw fixed-width slices of
// the record (padding kept); they are empty, like every number, for an invalid record.
struct MessageHeader {
  std::uint8_t status = 0;
  std::int32_t number = 0;
  std::string date;     // 8
  std::string time;     // 5
  std::string to;       // 25
  std::string from;     // 25
  std::string subject;  // 25
  std::string topic;    // 12
  std::uint32_t checkValue = 0;
  std::int32_t blockCount = 0;
  std::uint8_t activeFlag = 0;
  std::uint16_t conference = 0;
  std::uint16_t logicalNumber = 0;
  std::uint8_t netTag = 0;

  bool operator==(const MessageHeader&) const = default;
};

// Field widths of a message header record, for writers that pad their values.
inline constexpr std::size_t kDateWidth = 8, kTimeWidth = 5, kNameWidth = 25, kTopicWidth = 12;

// The packet header record for count (0 to 99999, clamped) messages and a title (cut to 64
// characters and upper-cased).
PacketRecord FormatPacketHeader(std::int32_t count, std::string_view title);

// True when the maker word occurs within bytes 0 to 62 of the record.
bool HasMakerWord(const PacketRecord& record);

struct PacketHeaderInfo {
  bool recognised = false;
  std::string title;   // bytes 63..126, trimmed of spaces on both sides
  std::int32_t count = 0;  // bytes 49..53, spaces removed, 0 when not a number
};
// Title and count of a packet header record; both left empty/0 when the record is not recognised.
PacketHeaderInfo ParsePacketHeader(const PacketRecord& record);

// Status bytes a valid message header record may carry.
bool IsValidStatusFlag(std::uint8_t status);

// Parses a message header record. Status and number are always set; the other fields only when
// the record is a valid message header.
MessageHeader ParseMessageHeader(const PacketRecord& record);

// True when number > 0 and status is one of the valid status flags.
bool IsValidMessage(const MessageHeader& header);

// Lays out a message header record from every field of the header: text fields padded with spaces
// or cut to their widths, number and block count left-justified decimal, the binary fields
// little-endian. Parsing the result of a valid header gives the header back (with padded texts).
PacketRecord FormatMessageHeader(const MessageHeader& header);

// Record bytes viewed as text, for checks and comparisons.
inline std::string_view RecordBytes(const PacketRecord& record) {
  return {record.data(), record.size()};
}

}  // namespace zemp
