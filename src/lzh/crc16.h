#pragma once
// CRC-16 of LZH member data: reflected polynomial 0xA001, start value 0, no final inversion.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zemp {

// Entry i: i shifted right eight times, with an xor of 0xA001 after every 1 bit shifted out.
constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v = i;
    for (int k = 0; k < 8; ++k) v = (v & 1) ? (v >> 1) ^ 0xA001u : v >> 1;
    t[i] = static_cast<std::uint16_t>(v);
  }
  return t;
}

inline constexpr std::array<std::uint16_t, 256> kCrc16Table = MakeCrc16Table();

// Returns crc with count bytes folded in: crc = (crc >> 8) ^ table[(crc ^ b) & 0xFF] per byte.
std::uint16_t Crc16Update(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count);

}  // namespace zemp
