/*
 * Looks colour tables up by name and applies them to the run's scheme, which lives in Settings().
 * A monochrome display always gets the monochrome table, whatever is set. Name finds the scheme
 * from its first byte, which differs between the named tables.
 */
#include "collection/colour_scheme.h"

#include "collection/reader_settings.h"
#include "ui/screen.h"

namespace zemp {

namespace {
struct NamedTable {
  std::string_view name;
  const ColourTable* table;
};
// Names must match exactly, case included; anything else yields null.
constexpr NamedTable kNamedTables[] = {
    {"LIGHTGRAY", &kLightGrayColours}, {"BLUE", &kBlueColours}, {"CYAN", &kCyanColours},
    {"GREEN", &kGreenColours},         {"MAGENTA", &kMagentaColours}, {"RED", &kRedColours},
};
}  // namespace

const ColourTable* ColourTableNamed(std::string_view name) {
  for (const auto& t : kNamedTables) {
    if (t.name == name) return t.table;
  }
  return nullptr;
}

bool IsMonochromeDisplay() {
  switch (DetectAdapter()) {
    case kAdapterMono:
    case kAdapterEgaMono:
    case kAdapterVgaMono:
    case kAdapterMcgaMono:
      return true;
    default:
      return false;
  }
}

void ColourScheme::Set(const ColourTable& table) {
  // Because the monochrome table replaces any table here, Name returns empty on such a display:
  // 0x70 is none of the named window colours.
  table_ = IsMonochromeDisplay() ? kMonochromeColours : table;
}

std::uint8_t ColourScheme::Colour(ColourRole role) const {
  const int entry = static_cast<int>(role);
  // Roles are numbered from 1, so entry 1 reads table index 0; any value outside 1..9 gives 0x07.
  if (entry < 1 || entry > 9) return 0x07;
  return table_[static_cast<std::size_t>(entry - 1)];
}

std::string ColourScheme::Name() const {
  switch (table_[0]) {
    case 0x78:
      return "LIGHTGRAY";
    case 0x1F:
      return "BLUE";
    case 0x3F:
      return "CYAN";
    case 0x4F:
      return "RED";
    case 0x5F:
      return "MAGENTA";
    case 0x2F:
      return "GREEN";
    default:
      return {};
  }
}

// These three act on the single scheme held in the run's settings, so a change here is seen by
// every later caller.
void SetColourScheme(const ColourTable& table) { Settings().colours.Set(table); }
std::uint8_t SchemeColour(ColourRole role) { return Settings().colours.Colour(role); }
std::string SchemeName() { return Settings().colours.Name(); }

WindowStyle SchemeWindowStyle(int frame_style, int shadow_style, int effect) {
  const std::uint8_t window = SchemeColour(ColourRole::kWindow);
  return {.attr = window,
          .frame_attr = window,
          .frame_style = frame_style,
          .shadow_style = shadow_style,
          .effect = effect};
}

}  // namespace zemp
