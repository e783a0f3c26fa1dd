#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace zemp {
namespace {

TEST(Cp437, GlyphTableHasTheDrawingCharacters) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x00, " "},  {0x01, "☺"}, {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"},
      {0x7F, "⌂"},  {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xB3, "│"}, {0xC4, "─"},
      {0xC9, "╔"},  {0xBC, "╝"}, {0xDA, "┌"}, {0xD9, "┘"}, {0xDB, "█"}, {0xDC, "▄"},
      {0xDF, "▀"},  {0xE3, "π"}, {0x84, "ä"}, {0xA4, "ñ"}, {0xFE, "■"}, {'A', "A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
}

TEST(Cp437, EveryByteRoundTripsExceptZero) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(Utf8ToCp437("€"), "?");
}

TEST(Cp437, Utf8EncodingLengths) {
  std::string s;
  AppendUtf8(s, 0x41);
  AppendUtf8(s, 0xE9);
  AppendUtf8(s, 0x2592);
  AppendUtf8(s, 0x1F600);
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x96\x92\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zemp
