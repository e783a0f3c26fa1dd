/*
 * Runs the options menu as a loop of open, draw, read one key and close. Each pass draws the eight
 * items from the current settings and marks the selected one. The key then moves the selection or
 * changes that item in place, so the next pass shows new values and colours. The 43/50-line choice
 * is held in a local flag and applied to the console only after Escape.
 */
#include "reader/options_menu.h"

#include <array>
#include <string>

#include "collection/colour_scheme.h"
#include "collection/reader_settings.h"
#include "platform/console.h"
#include "reader/message_order.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/printer.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

// Enter steps through the colour schemes in this order.
constexpr std::array<std::string_view, 6> kSchemes = {"LIGHTGRAY", "BLUE", "CYAN",
                                                      "GREEN",     "MAGENTA", "RED"};
// Enter steps through the sort keys in the order n, c, f, s, t and back to n.
constexpr std::string_view kSortKeys = "ncfst";
constexpr int kItems = 8;
constexpr int kWidth = 60;

// The next entry after current in a list, wrapping round.
template <typename List>
std::string NextOf(const List& list, std::string_view current) {
  // A value that is not in the list, such as an empty scheme name, gives the first entry. Example:
  // "RED" wraps round to "LIGHTGRAY".
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == current) return std::string(list[(i + 1) % list.size()]);
  }
  return std::string(list[0]);
}

// tall is passed apart from the settings because it is the console's state, which changes only
// when the menu closes.
std::string ItemText(const ReaderSettings& s, int item, bool tall) {
  switch (item) {
    // A blank scheme name is shown as MONOCHROME.
    case 0: return "Colour scheme      " + DefaultIfBlank(SchemeName(), "MONOCHROME");
    case 1: return "Sort messages by   " + SortKeyName(s.sort_key);
    case 2: return "Extract directory  " + AddBackslash(s.extract_dir);
    case 3: return "Text extension     " + s.text_ext;
    case 4: return "Printer            " + s.printer;
    case 5: return std::string("Extracted texts    ") +
                   (s.extract_crlf ? "original bytes, CR LF" : "UTF-8, LF");
    case 6: return "New-mark on added  " + PairWord(s.added_snippets, 1);
    default: return "43/50 lines        " + PairWord(tall, 1);
  }
}

// Edits a text setting in the input dialog; the value is kept when Escape ends the editing.
bool EditValue(std::string& value, std::string_view title, std::string_view label) {
  // The dialog edits a copy, so the setting changes only when Enter confirms it.
  std::string text = value;
  std::uint8_t key = 0;
  InputDialog(text, title, label, SchemeColour(ColourRole::kWindow),
              SchemeColour(ColourRole::kInputField), SchemeColour(ColourRole::kHighlight), 0, key);
  if (key != kCodeEnter) return false;
  value = text;
  return true;
}

void ChangeItem(ReaderSettings& s, int item, bool& tall) {
  switch (item) {
    case 0:
      SetColourScheme(*ColourTableNamed(NextOf(kSchemes, SchemeName())));
      break;
    case 1: {
      const std::size_t at = kSortKeys.find(s.sort_key);
      // An unknown key starts again at 'n'. Example: 't' sits at 4, (4+1)%5 is 0, and 'n' follows.
      s.sort_key = kSortKeys[at == std::string_view::npos ? 0 : (at + 1) % kSortKeys.size()];
      break;
    }
    case 2: {
      std::string dir = s.extract_dir;
      // A path that names no existing directory is dropped silently. An accepted one is stored in
      // full form without a trailing backslash, and ItemText adds one back for display.
      if (EditValue(dir, " Extract Directory ", " Path : ") && DirExists(dir)) {
        s.extract_dir = StripBackslash(DosFullPath(dir));
      }
      break;
    }
    case 3: {
      std::string ext = s.text_ext;
      if (EditValue(ext, " Text Extension ", " Extension : ")) {
        ext = UpperCaseStr(TrimBoth(ext));
        if (ext.size() <= 8 && ext.find_first_of("\\/:*?. ") == std::string::npos) s.text_ext = ext;
      }
      break;
    }
    case 4: {
      const int next = PrinterPort() % 3 + 2;  // LPT1 -> 2 -> 3 -> 1
      SelectPrinter(next);
      // The name is read back from the printer module after the selection.
      s.printer = PrinterName();
      break;
    }
    case 5: s.extract_crlf = !s.extract_crlf; break;
    case 6: s.added_snippets = !s.added_snippets; break;
    default: tall = !tall; break;
  }
}

}  // namespace

void RunOptionsMenu(ReaderSettings& settings) {
  Console& con = CurrentConsole();
  // The console's current mode is the starting value. Item 7 toggles only this copy.
  bool tall = con.TallMode();
  const int height = kItems + 4;
  // The window is centred on the screen, with two rows above and below the eight items.
  const int top = (ScreenHeight() - height) / 2 + 1;
  const int left = (ScreenWidth() - kWidth) / 2 + 1;
  int item = 0;
  for (;;) {
    // When the window cannot be opened the menu returns at once, and a pending 43/50 change is not
    // applied.
    if (!OpenWindow({top, left, height, kWidth},
                    SchemeWindowStyle(kFrameSingle, kShadowRight, kEffectPlain))) {
      return;
    }
    WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), " OPTIONS ");
    WriteTitle(kTitleBottom, kTitleCentre, SchemeColour(ColourRole::kTitle),
               " Enter Changes  Esc Closes ");
    for (int i = 0; i < kItems; ++i) {
      WriteAt(top + 2 + i, left + 2,
              i == item ? SchemeColour(ColourRole::kHighlight) : SchemeColour(ColourRole::kText),
              PadRight(" " + ItemText(settings, i, tall), kWidth - 4).substr(0, kWidth - 4));
    }
    const std::uint8_t key = ReadKeyCode();
    // The window is closed before the key is acted on. A new colour scheme therefore takes effect
    // on the next redraw.
    CloseWindow();
    if (key == kCodeEscape) break;
    // Up and Down wrap round the eight items.
    if (key == kCodeUp) item = (item + kItems - 1) % kItems;
    if (key == kCodeDown) item = (item + 1) % kItems;
    if (key == kCodeHome) item = 0;
    if (key == kCodeEnd) item = kItems - 1;
    // Space acts like Enter.
    if (key == kCodeEnter || key == ' ') ChangeItem(settings, item, tall);
  }
  // The mode is switched only when it differs, and the window system is set up again after the
  // switch.
  if (tall != con.TallMode()) {
    con.SetTallMode(tall);
    InitWindows(7, false);
  }
}

}  // namespace zemp
