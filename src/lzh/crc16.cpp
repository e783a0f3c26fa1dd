#include "lzh/crc16.h"

namespace zemp {
namespace {

// Slicing tables: entry [k][i] is the register after byte i followed by k zero bytes, so four
// bytes fold in with four independent look-ups instead of a chain of four.
struct SliceTables {
  std::uint16_t t[4][256];
};

constexpr SliceTables MakeSlices() {
  SliceTables s{};
  for (unsigned i = 0; i < 256; ++i) s.t[0][i] = kCrc16Table[i];
  for (int k = 1; k < 4; ++k)
    for (unsigned i = 0; i < 256; ++i) {
      unsigned prev = s.t[k - 1][i];
      s.t[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ kCrc16Table[prev & 0xFF]);
    }
  return s;
}

constexpr SliceTables kSlices = MakeSlices();

}  // namespace

std::uint16_t Crc16Update(std::uint16_t crc, const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t c = crc;
  while (count >= 4) {
    std::uint32_t w = static_cast<std::uint32_t>(bytes[0]) |
                      (static_cast<std::uint32_t>(bytes[1]) << 8) |
                      (static_cast<std::uint32_t>(bytes[2]) << 16) |
                      (static_cast<std::uint32_t>(bytes[3]) << 24);
    w ^= c;
    c = kSlices.t[3][w & 0xFF] ^ kSlices.t[2][(w >> 8) & 0xFF] ^ kSlices.t[1][(w >> 16) & 0xFF] ^
        kSlices.t[0][w >> 24];
    bytes += 4;
    count -= 4;
  }
  while (count--) c = (c >> 8) ^ kCrc16Table[(c ^ *bytes++) & 0xFF];
  return static_cast<std::uint16_t>(c);
}

}  // namespace zemp
