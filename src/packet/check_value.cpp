#include "packet/check_value.h"

#include <array>

namespace zemp {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u && kCrcTable[255] == 0x2D02EF8Du);

// Little-endian 32-bit number of the four bytes at pos; bytes beyond the name count as 0.
std::uint32_t Word(std::string_view name, std::size_t pos) {
  std::uint32_t w = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t i = pos + k;
    const std::uint32_t b = i < name.size() ? static_cast<unsigned char>(name[i]) : 0u;
    w |= b << (8 * k);
  }
  return w;
}

// Linear congruential generator of the run time: a draw below n advances the state and scales it.
struct Random {
  std::uint32_t state;
  std::uint32_t Below(std::uint32_t n) {
    state = state * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * n) >> 32);
  }
};

}  // namespace

std::uint32_t Crc32Update(std::uint32_t reg, std::string_view bytes) {
  for (const char ch : bytes) {
    reg = kCrcTable[(reg ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (reg >> 8);
  }
  return reg;
}

std::uint32_t PacketNameHash(std::string_view name) {
  const std::size_t rounds = name.size() >= 4 ? name.size() - 3 : 1;
  Random rng{Word(name, 0)};
  std::uint32_t h = rng.state;
  for (std::size_t i = 0; i < rounds; ++i) {
    const std::uint32_t a = rng.Below(32767);
    const std::uint32_t b = rng.Below(32767);
    const std::uint32_t c = rng.Below(32767);
    const std::uint32_t r = (a * b * c) & 0xFFFFu;  // wraps mod 2^32 first; the low 16 bits agree
    const std::uint32_t s1 = rng.Below(16);
    const std::uint32_t s2 = rng.Below(16);
    h = ((h >> s2) << s1) + r + Word(name, i);
  }
  return h;
}

}  // namespace zemp
