#pragma once
// PC attribute bytes on a terminal without colours. What a monochrome display shows by brightness
// becomes the terminal's own attributes: a light background (or one lighter than the text) is
// reverse video, a bright foreground bold, a coloured foreground underlined, dark grey dim, the
// blink bit blinking, and text in its own background colour a blank cell. So the body, title,
// highlight and list colours of a screen stay apart.
#include <cstdint>

namespace zemp {

struct TerminalStyle {
  bool reverse = false;
  bool bold = false;
  bool underline = false;
  bool dim = false;
  bool blink = false;
  bool blank = false;  // the character is not seen (same colour as its background)
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The style of an attribute byte; with blinking off, bit 7 gives a bright background instead.
TerminalStyle MonochromeStyle(std::uint8_t attr, bool blinking);

}  // namespace zemp
