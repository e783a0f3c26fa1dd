/*
 * Builds the text a browser row shows from a raw line: bells go first, then tabs become blanks,
 * then the line becomes either the hexadecimal display or, in strip mode, the line without the
 * strip set. Hex wins when both modes are on, and the hex display shows the tabs already expanded.
 */
#include "viewer/display_line.h"

namespace zemp {

std::string RemoveBells(std::string_view line) { return RemoveChar(line, '\a'); }

std::string ExpandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // The tab's own position p (from 1) in the text so far; blanks up to the next stop.
    const std::size_t p = out.size() + 1;
    // Example: a tab as the first character has p = 1, so k = 7 and 8 blanks are added, which puts
    // the next character at column 9. A tab at p = 8 gives k = 0 and a single blank.
    const std::size_t k = p % 8 == 0 ? 0 : 8 - p % 8;
    out.append(k + 1, ' ');
  }
  if (out.size() > kMaxShortString) out.resize(kMaxShortString);  // a shown line is a short string
  return out;
}

std::string HexDisplay(std::string_view line, int width) {
  const std::string padded = PadRight(line, width);
  std::string out;
  for (std::size_t g = 0; g < padded.size(); g += 16) {
    const std::string_view group = std::string_view(padded).substr(g, 16);
    out += group;
    out += kHexBar;
    // When the padded line is 80 characters, five groups of 16 + 1 + 32 + 1 = 50 characters give
    // 250 in all.
    for (char c : group) out += HexText(static_cast<std::uint8_t>(c), 2);
    out += kHexBar;
  }
  if (out.size() > kMaxShortString) out.resize(kMaxShortString);
  return out;
}

const CharSet& StripSet() {
  static const CharSet set = [] {
    CharSet s;
    for (int b = 0; b < 256; ++b) {
      const bool control = b < 32 && b != '\t' && b != '\n' && b != '\r';
      if (control || b >= 127) s.set(static_cast<std::size_t>(b));
    }
    return s;
  }();
  return set;
}

std::string DisplayLine(std::string_view line, LineModes modes, int screen_width) {
  std::string shown = ExpandTabs(RemoveBells(line));
  if (modes.hex) return HexDisplay(shown, screen_width);
  if (modes.strip) RemoveCharSet(shown, StripSet());
  return shown;
}

}  // namespace zemp
