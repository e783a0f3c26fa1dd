#include "lzh/crc16.h"

namespace zemp {
namespace {

// Slicing tables: entry [k][i] is the register after byte i followed by k zero bytes, so eight
// bytes fold in with eight independent look-ups instead of a chain of eight.
struct SliceTables {
  std::uint16_t t[8][256];
};

constexpr SliceTables MakeSlices() {
  SliceTables s{};
  for (unsigned i = 0; i < 256; ++i) s.t[0][i] = kCrc16Table[i];
  for (int k = 1; k < 8; ++k)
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
  while (count >= 8) {
    std::uint64_t w = 0;
    for (int i = 7; i >= 0; --i) w = (w << 8) | bytes[i];
    w ^= c;
    const auto& t = kSlices.t;
    c = t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
        t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
    bytes += 8;
    count -= 8;
  }
  while (count--) c = (c >> 8) ^ kCrc16Table[(c ^ *bytes++) & 0xFF];
  return static_cast<std::uint16_t>(c);
}

}  // namespace zemp
