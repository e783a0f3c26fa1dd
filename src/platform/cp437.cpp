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

}  // namespace zemp
