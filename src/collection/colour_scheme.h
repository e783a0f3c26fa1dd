#pragma once
// The colour scheme of every screen: nine attribute bytes, one per colour role. The scheme in use
// belongs to the collection module's settings of the run (reader_settings.h), which start from
// the "LIGHTGRAY" scheme; SchemeColour and its neighbours read and change that one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/windows.h"

namespace zemp {

// What each entry of a colour table colours, in table order.
enum class ColourRole {
  kWindow = 1,   // window bodies and frames
  kStatusFrame,  // the frame of status windows
  kText,         // text lines inside windows
  kTitle,        // window titles and list headings
  kHighlight,    // highlighted text, chosen items, dialog titles, progress bars
  kList,         // list windows
  kInputField,   // input fields of dialogs
  kMessageBox,   // message boxes
  kKeyBar,       // the function-key bar
};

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

// One colour scheme; a new one is "LIGHTGRAY".
class ColourScheme {
 public:
  // Makes the table the scheme; on a monochrome display the monochrome table instead.
  void Set(const ColourTable& table);
  // The attribute of the role (7 for a value outside the roles).
  std::uint8_t Colour(ColourRole role) const;
  // The name of the scheme, found from its window colour; empty when it is none of the named ones.
  std::string Name() const;

 private:
  ColourTable table_ = kLightGrayColours;
};

// The same on the scheme in use.
void SetColourScheme(const ColourTable& table);
std::uint8_t SchemeColour(ColourRole role);
std::string SchemeName();

// A window whose inside and frame take the scheme's window colour.
WindowStyle SchemeWindowStyle(int frame_style, int shadow_style, int effect);

}  // namespace zemp
