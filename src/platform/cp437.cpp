#include "platform/cp437.h"

#include <unordered_map>

namespace zemp {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) AppendUtf8(out, Cp437Glyph(static_cast<std::uint8_t>(c)));
  return out;
}

namespace {
// Decodes one UTF-8 sequence at s[i]; an invalid byte decodes as itself.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<std::uint8_t>(s[i++]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : extra == 1 ? (b & 0x1F) : b;
  for (; extra > 0 && i < s.size(); --extra) {
    const auto c = static_cast<std::uint8_t>(s[i]);
    if ((c & 0xC0) != 0x80) break;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  return cp;
}
}  // namespace

std::optional<std::uint8_t> Cp437FromCodePoint(char32_t cp) {
  static const std::unordered_map<char32_t, std::uint8_t> reverse = [] {
    std::unordered_map<char32_t, std::uint8_t> m;
    for (int b = 255; b >= 1; --b) m[Cp437Glyph(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
    return m;
  }();
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  const auto it = reverse.find(cp);
  if (it == reverse.end()) return std::nullopt;
  return it->second;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = Cp437FromCodePoint(DecodeUtf8(utf8, i));
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

namespace {
// ASCII stand-ins of bytes 0x00-0x1F (blank, faces, suits, arrows ...) and 0x7F (the house).
constexpr std::string_view kAsciiLow =
    " @@*****#o#mfdd*"   // 0x00 blank ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "><|!PS-|^v><L-^v";  // 0x10 ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼
static_assert(kAsciiLow.size() == 0x20);
// ASCII stand-ins of bytes 0x80-0xFF, one row of 16 per line.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"   // 0x80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // 0x90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--//!<>"   // 0xA0 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    ".:%|++++++|+++++"   // 0xB0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"   // 0xC0 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#_||\""  // 0xD0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsutFOOd8fen"   // 0xE0 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><||/~o..vn2# ";  // 0xF0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ nbsp
static_assert(kAsciiHigh.size() == 0x80);

struct LineDrawingRange {
  std::uint8_t first, last;
  char letter;
};
// Box drawing and the other glyphs the line-drawing set has, by byte.
constexpr LineDrawingRange kLineDrawing[] = {
    {0x04, 0x04, '`'}, {0x07, 0x07, '~'}, {0x10, 0x10, '+'}, {0x11, 0x11, ','}, {0x18, 0x18, '-'},
    {0x19, 0x19, '.'}, {0x1A, 0x1A, '+'}, {0x1B, 0x1B, ','}, {0x1E, 0x1E, '-'}, {0x1F, 0x1F, '.'},
    {0x9C, 0x9C, '}'}, {0xB0, 0xB0, 'h'}, {0xB1, 0xB1, 'a'}, {0xB3, 0xB3, 'x'}, {0xB4, 0xB6, 'u'},
    {0xB7, 0xB8, 'k'}, {0xB9, 0xB9, 'u'}, {0xBA, 0xBA, 'x'}, {0xBB, 0xBB, 'k'}, {0xBC, 0xBE, 'j'},
    {0xBF, 0xBF, 'k'}, {0xC0, 0xC0, 'm'}, {0xC1, 0xC1, 'v'}, {0xC2, 0xC2, 'w'}, {0xC3, 0xC3, 't'},
    {0xC4, 0xC4, 'q'}, {0xC5, 0xC5, 'n'}, {0xC6, 0xC7, 't'}, {0xC8, 0xC8, 'm'}, {0xC9, 0xC9, 'l'},
    {0xCA, 0xCA, 'v'}, {0xCB, 0xCB, 'w'}, {0xCC, 0xCC, 't'}, {0xCD, 0xCD, 'q'}, {0xCE, 0xCE, 'n'},
    {0xCF, 0xD0, 'v'}, {0xD1, 0xD2, 'w'}, {0xD3, 0xD4, 'm'}, {0xD5, 0xD6, 'l'}, {0xD7, 0xD8, 'n'},
    {0xD9, 0xD9, 'j'}, {0xDA, 0xDA, 'l'}, {0xDB, 0xDB, '0'}, {0xDC, 0xDC, 's'}, {0xDF, 0xDF, 'o'},
    {0xE3, 0xE3, '{'}, {0xF1, 0xF1, 'g'}, {0xF2, 0xF2, 'z'}, {0xF3, 0xF3, 'y'}, {0xF8, 0xF8, 'f'},
    {0xF9, 0xFA, '~'},
};
}  // namespace

char Cp437Ascii(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte == 0x7F) return '^';
  return kAsciiHigh[byte - 0x80u];
}

char Cp437LineDrawing(std::uint8_t byte) {
  for (const auto& r : kLineDrawing) {
    if (byte >= r.first && byte <= r.last) return r.letter;
  }
  return 0;
}

}  // namespace zemp
