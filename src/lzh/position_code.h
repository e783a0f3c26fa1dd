#pragma once
// The fixed prefix code of the upper 6 bits u of a match position: lengths 3 (u 0), 4 (1-3),
// 5 (4-11), 6 (12-23), 7 (24-47) and 8 (48-63), assigned canonically in increasing order of u.
#include <array>
#include <cstdint>

namespace zemp {

struct PositionCodeTables {
  std::uint8_t length[64];  // code length of u
  std::uint8_t code[64];    // code of u, left-aligned in 8 bits
  std::uint8_t upper[256];  // decoder: the u whose code is a prefix of these 8 bits
  std::uint8_t extra[256];  // decoder: code length - 2, the bits still to read after these 8
};

constexpr PositionCodeTables MakePositionCodeTables() {
  PositionCodeTables t{};
  unsigned code = 0, prev_len = 3;
  for (unsigned u = 0; u < 64; ++u) {
    const unsigned len = u < 1 ? 3 : u < 4 ? 4 : u < 12 ? 5 : u < 24 ? 6 : u < 48 ? 7 : 8;
    if (u > 0) code = (code + 1) << (len - prev_len);
    prev_len = len;
    t.length[u] = static_cast<std::uint8_t>(len);
    t.code[u] = static_cast<std::uint8_t>(code << (8 - len));
    for (unsigned i = 0; i < (1u << (8 - len)); ++i) {
      t.upper[t.code[u] + i] = static_cast<std::uint8_t>(u);
      t.extra[t.code[u] + i] = static_cast<std::uint8_t>(len - 2);
    }
  }
  return t;
}

inline constexpr PositionCodeTables kPositionCode = MakePositionCodeTables();

}  // namespace zemp
