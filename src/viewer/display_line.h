#pragma once
// How the browser turns a text line into the line it shows: bells removed, tabs expanded to the
// next multiple of 8, then either the hexadecimal display or the WordStar strip.
#include <string>
#include <string_view>

#include "util/strings.h"

namespace zemp {

inline constexpr char kHexBar = static_cast<char>(0xB3);

// Every bell character (7) removed.
std::string RemoveBells(std::string_view line);
// Each tab becomes blanks up to the next tab stop, so the text after it continues at column
// 9, 17, 25 and so on; a tab on a stop column becomes one blank. Cut at 255 characters.
std::string ExpandTabs(std::string_view line);
// The hexadecimal display: the line padded with blanks (or cut) to width, then for each group of
// 16 characters the characters, a bar, their 2-digit upper-case hexadecimal codes and a bar;
// cut at 255 characters.
std::string HexDisplay(std::string_view line, int width);
// The characters strip mode removes: control characters except tab, line feed and carriage
// return, delete, and every byte with the high bit set.
const CharSet& StripSet();

struct LineModes {
  bool hex = false;
  bool strip = false;
};
// The shown form of a line: bells removed and tabs expanded, then hex display (to screen_width)
// or, in strip mode, the strip set removed.
std::string DisplayLine(std::string_view line, LineModes modes, int screen_width);

}  // namespace zemp
