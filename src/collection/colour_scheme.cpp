#include "collection/colour_scheme.h"

#include "ui/screen.h"

namespace zemp {

namespace {
ColourTable current = kLightGrayColours;

struct NamedTable {
  std::string_view name;
  const ColourTable* table;
};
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

void SetColourScheme(const ColourTable& table) {
  current = IsMonochromeDisplay() ? kMonochromeColours : table;
}

std::uint8_t SchemeColour(int entry) {
  if (entry < 1 || entry > 9) return 0x07;
  return current[static_cast<std::size_t>(entry - 1)];
}

std::string SchemeName() {
  switch (current[0]) {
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

void InitColourScheme() { current = kLightGrayColours; }

}  // namespace zemp
