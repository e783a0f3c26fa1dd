/*
 * Maps a PC attribute byte to terminal attributes by comparing the luminance of its foreground and
 * background colours.
 */
#include "platform/terminal_style.h"

namespace zemp {

namespace {
// Brightness of the 16 PC colours on a grey scale of 0-255 (0.30 red + 0.59 green + 0.11 blue).
constexpr int kLuminance[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 135, 154, 235, 255};
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
}  // namespace

TerminalStyle MonochromeStyle(std::uint8_t attr, bool blinking) {
  const int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  TerminalStyle s;
  if (attr & 0x80) {
    if (blinking) {
      s.blink = true;
    } else {
      bg |= 8;
    }
  }
  const int fg_light = kLuminance[fg];
  const int bg_light = kLuminance[bg];
  // For 0x70, the background luminance 170 reaches light grey's, so the cell is reverse. For 0x1F,
  // the background 19 stays below the foreground 255, so it is not.
  s.reverse = bg_light >= kLuminance[kLightGrey] || bg_light > fg_light;
  // Equal colours return here, so a blank cell carries only reverse and blink.
  if (fg == bg) {
    s.blank = true;
    return s;
  }
  const int hue = fg & 7;
  s.bold = fg > kDarkGrey;
  s.underline = hue != 0 && hue != kLightGrey;
  s.dim = fg == kDarkGrey && !s.reverse;
  return s;
}

}  // namespace zemp
