#pragma once
// The colour scheme of every screen: nine attribute bytes, scheme colours 1 to 9 (1 window body
// and frame, 2 status window second colour, 3 text lines, 4 titles, 5 highlights/dialogs/bars,
// 6 list windows, 7 input fields, 8 message boxes, 9 function-key bar).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

using ColourTable = std::array<std::uint8_t, 9>;

inline constexpr ColourTable kLightGrayColours = {0x78, 0x78, 0x70, 0x7F, 0x7E, 0x2F, 0x3F, 0x38, 0x3F};
inline constexpr ColourTable kBlueColours = {0x1F, 0x1F, 0x13, 0x1F, 0x1E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourTable kCyanColours = {0x3F, 0x3F, 0x31, 0x3F, 0x3E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourTable kGreenColours = {0x2F, 0x2F, 0x20, 0x2F, 0x2E, 0x7F, 0x78, 0x28, 0x2F};
inline constexpr ColourTable kMagentaColours = {0x5F, 0x5F, 0x50, 0x5F, 0x5E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourTable kRedColours = {0x4F, 0x4F, 0x47, 0x4F, 0x4E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourTable kMonochromeColours = {0x70, 0x7F, 0x70, 0x7F, 0x7E, 0x0F, 0x7F, 0x7E, 0x7F};

// The colour table of a name ("LIGHTGRAY", "BLUE", "CYAN", "GREEN", "MAGENTA", "RED", exactly);
// null for any other name.
const ColourTable* ColourTableNamed(std::string_view name);

// True on a monochrome display: an EGA, VGA or MCGA with a monochrome display, or the
// monochrome adapter (video mode 7).
bool IsMonochromeDisplay();

// Makes the table the current scheme; on a monochrome display the monochrome table instead.
void SetColourScheme(const ColourTable& table);
// The attribute of entry 1 to 9 of the current scheme (7 for any other entry).
std::uint8_t SchemeColour(int entry);
// The name of the current scheme, found from entry 1; empty when it is none of the named ones.
std::string SchemeName();

// Start-up: the "LIGHTGRAY" scheme.
void InitColourScheme();

}  // namespace zemp
