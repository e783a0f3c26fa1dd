#pragma once
// Check values written into message header records: the text check value (a CRC-32 register over
// the last text block of a message) and the packet name hash stored as the conference number.
#include <cstdint>
#include <string_view>

namespace zemp {

// Register value a text check starts from.
inline constexpr std::uint32_t kTextCheckStart = 0xFFFFFFFFu;

// Runs the table-driven CRC-32 register update (reflected polynomial 0xEDB88320) over the bytes.
// The register is neither inverted on entry nor on exit.
std::uint32_t Crc32Update(std::uint32_t reg, std::string_view bytes);

// The text check value of a message: the register from kTextCheckStart over its last 128-byte
// text block, padding included.
inline std::uint32_t TextCheckValue(std::string_view last_block) {
  return Crc32Update(kTextCheckStart, last_block);
}

// Hash of a topic packet's file name (upper case, with extension, no directory), for example
// "CRT.ZMP" -> 0x5F5CB5DE. Its low 16 bits are the conference number of appended messages.
// A name shorter than four characters is hashed as if padded with zero bytes to four.
std::uint32_t PacketNameHash(std::string_view name);

}  // namespace zemp
