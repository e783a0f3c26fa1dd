#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace zemp {
namespace {

// Each byte is passed as a one-byte string, so the cases also show that a control byte such as
// 0x01 becomes a glyph, not a control character.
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

// Byte 0 is left out because Cp437ToUtf8 turns it into a space (see the first test), and a space
// converts back to 0x20, not 0.
TEST(Cp437, EveryByteRoundTripsExceptZero) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << b;
  }
  // A character with no CP437 byte comes back as '?'.
  EXPECT_EQ(Utf8ToCp437("€"), "?");
}

// One code point from each UTF-8 length class: below 0x80 one byte, below 0x800 two, below 0x10000
// three, above that four, so 0xE9 gives C3 A9.
TEST(Cp437, Utf8EncodingLengths) {
  std::string s;
  AppendUtf8(s, 0x41);
  AppendUtf8(s, 0xE9);
  AppendUtf8(s, 0x2592);
  AppendUtf8(s, 0x1F600);
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x96\x92\xF0\x9F\x98\x80");
}

TEST(Cp437, AsciiStandIns) {
  struct Case {
    std::uint8_t byte;
    char ascii;
  } cases[] = {
      {0x00, ' '}, {'A', 'A'},  {'~', '~'},  {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'},
      {0x7F, '^'}, {0x82, 'e'}, {0x8E, 'A'}, {0xA4, 'n'}, {0xB0, '.'}, {0xB1, ':'}, {0xB2, '%'},
      {0xDB, '#'}, {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='}, {0xC9, '+'}, {0xBC, '+'},
      {0xC5, '+'}, {0xDA, '+'}, {0xD9, '+'}, {0xE3, 'p'}, {0xF8, 'o'}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437Ascii(c.byte), c.ascii) << int(c.byte);
}

// The second check pins the printable range 0x20 to 0x7E to itself; 0x7F falls outside it and gets
// '^' in the table above.
TEST(Cp437, EveryByteHasAPrintableAsciiStandIn) {
  for (int b = 0; b < 256; ++b) {
    const char c = Cp437Ascii(static_cast<std::uint8_t>(b));
    EXPECT_GE(c, 0x20) << b;
    EXPECT_LE(c, 0x7E) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, static_cast<char>(b)) << b;
    }
  }
  // Every box-drawing glyph is a line or a corner.
  for (int b = 0xB3; b <= 0xDA; ++b) {
    EXPECT_NE(std::string("+-=|").find(Cp437Ascii(static_cast<std::uint8_t>(b))), std::string::npos) << b;
  }
  // The shades and the block (progress bars, backgrounds) stay apart.
  const std::string shades = {Cp437Ascii(0xB0), Cp437Ascii(0xB1), Cp437Ascii(0xB2), Cp437Ascii(0xDB)};
  EXPECT_EQ(std::set<char>(shades.begin(), shades.end()).size(), 4u) << shades;
}

// Single and double box lines share a letter (0xDA and 0xC9 both give 'l'), and a byte with no
// letter gives 0.
TEST(Cp437, LineDrawingLetters) {
  struct Case {
    std::uint8_t byte;
    char letter;
  } cases[] = {
      {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'}, {0xBB, 'k'}, {0xC0, 'm'}, {0xC8, 'm'}, {0xD9, 'j'},
      {0xBC, 'j'}, {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xC3, 't'}, {0xB4, 'u'},
      {0xC2, 'w'}, {0xC1, 'v'}, {0xC5, 'n'}, {0xCE, 'n'}, {0xB1, 'a'}, {0xB0, 'h'}, {0xDB, '0'},
      {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0xF8, 'f'}, {0xF1, 'g'}, {0xE3, '{'},
      {'A', 0},    {0x82, 0},    {0xB2, 0},    {0x00, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437LineDrawing(c.byte), c.letter) << int(c.byte);
  // Every box-drawing glyph has its line-drawing letter.
  for (int b = 0xB3; b <= 0xDA; ++b) {
    EXPECT_NE(std::string("jklmnqtuvwx").find(Cp437LineDrawing(static_cast<std::uint8_t>(b))),
              std::string::npos)
        << b;
  }
}

}  // namespace
}  // namespace zemp
