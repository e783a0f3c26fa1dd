/*
 * Implements what the line browsers share. Movement changes top_line_ or first_column_ and redraws
 * through ShowRow, which asks the virtual GetLine for each line, so a subclass supplies the lines
 * and, if it wants, the status, help, messages and dialog. HandleKey is the loop that ties keys to
 * these steps. Search, printing and the view modes keep their state in the browser, and the
 * scrolling delay is kept in the shared BrowserMemory.
 */
#include "viewer/text_browser.h"

#include <algorithm>
#include <array>

#include "platform/console.h"
#include "ui/printer.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "util/strings.h"
#include "viewer/search_match.h"

namespace zemp {
namespace {

constexpr int kMaxFirstColumn = 255;
constexpr int kColumnStep = 8;

// Ends a printout: a form feed and a line end.
constexpr std::string_view kFormFeed = "\f";

// The array's size is HelpBrowser::kLines, so more entries than that would not compile.
constexpr std::array<std::string_view, HelpBrowser::kLines> kHelpLines = {
    " F          Find text",
    " C          Find (Case sensitive)",
    " H          Show HEX Characters",
    " S          Strip WORDSTAR (toggle)",
    " N          Find next",
    " P          Print text (toggle)",
    " T          ANSI Screen (toggle)",
    " A          Auto-Scroll",
    " 0..9       Adjust scroll speed",
    "PgUp/PgDn   Page up and down",
    "Home        Top of file",
    "End         Bottom of file",
    "Up arrow    Move up",
    "Down arrow  Move down",
    "Right arrow Scroll right",
    "Left arrow  Scroll Left",
    "Ctrl-Right  Scroll 8 chars right",
    "Ctrl-Left   Scroll 8 chars left",
};

}  // namespace

std::string PrinterFailureMessage(int status) {
  return PrinterName() + " not ready (status " + std::to_string(status) + ") .. any Key";
}

TextBrowser::TextBrowser(BrowserArea area, std::int32_t line_count, std::uint8_t text_attr,
                         BrowserMemory& memory)
    : area_(area), line_count_(line_count), text_attr_(text_attr),
      key_routine_(KeyReadingRoutine()), memory_(memory) {}

void TextBrowser::ShowRow(int r) {
  const std::string line = GetLine(top_line_ + r - 1);
  // Example: first column 9 skips the first 8 characters of the line, and a line of 8 characters
  // or fewer shows a blank row.
  const std::size_t from = static_cast<std::size_t>(first_column_ - 1);
  const std::string_view part =
      from < line.size() ? std::string_view(line).substr(from) : std::string_view();
  const int row = area_.top + r - 1;
  WriteAt(row, area_.left, text_attr_, PadRight(part, Width()));
  PlaceCursor(row, area_.left);
  // The printer gets the whole line, not only the part shown from the first column.
  if (print_mode_ && r > print_from_row_) Print(line);
}

void TextBrowser::Print(std::string_view line) {
  const int status = PrinterWriteLine(line);
  if (status == 0) return;
  // A printer that does not take the text ends the printout; the view goes on.
  print_mode_ = false;
  ShowMessage(PrinterFailureMessage(status), true);
  ReadKey();
}

void TextBrowser::DrawAllRows() {
  for (int r = 1; r <= Height(); ++r) ShowRow(r);
}

void TextBrowser::GoEnd() {
  top_line_ = line_count_ >= Height() ? line_count_ - Height() + 1 : 1;
  DrawAllRows();
}

void TextBrowser::GoHome() {
  top_line_ = 1;
  first_column_ = 1;
  DrawAllRows();
}

void TextBrowser::LineDown() {
  // Nothing happens when the last line is already on screen. Otherwise the area scrolls up and
  // only the new bottom row is drawn.
  if (top_line_ + Height() - 1 >= line_count_) return;
  ++top_line_;
  if (Height() > 1) {
    CurrentConsole().ScrollUp({area_.top, area_.left, area_.bottom, area_.right}, text_attr_);
  }
  ShowRow(Height());
}

void TextBrowser::LineUp() {
  if (top_line_ <= 1) return;
  --top_line_;
  if (Height() > 1) {
    CurrentConsole().ScrollDown({area_.top, area_.left, area_.bottom, area_.right}, text_attr_);
  }
  ShowRow(1);
}

void TextBrowser::PageDown() {
  // A full page is taken only when a whole page remains after it. Example: with height 23 at top
  // 1, 46 lines move the top to 24, while 45 lines go through GoEnd to top 23.
  if (line_count_ >= top_line_ + 2 * Height()) {
    top_line_ += Height();
    DrawAllRows();
  } else {
    GoEnd();
  }
}

void TextBrowser::PageUp() {
  top_line_ = Height() < top_line_ ? top_line_ - Height() : 1;
  DrawAllRows();
}

void TextBrowser::ShiftColumns(int n) {
  first_column_ = n < 0 ? std::max(1, first_column_ + n)
                        : std::min(first_column_ + n, std::max(1, kMaxFirstColumn - Width()));
  DrawAllRows();
}

void TextBrowser::AutoScroll() {
  for (;;) {
    if (top_line_ >= line_count_ - Height()) return;  // the last line is not scrolled in
    if (KeyPressed()) {
      const std::uint8_t key = ReadKey();
      // A digit only changes the delay, from 150 ms for 0 to 1500 ms for 9. Any other key is read,
      // dropped and ends the scrolling.
      if (key < '0' || key > '9') return;
      memory_.auto_scroll_delay = static_cast<std::uint16_t>((key - '0' + 1) * 150);
      continue;
    }
    LineDown();
    ShowStatus();
    WaitMs(memory_.auto_scroll_delay);
  }
}

void TextBrowser::TogglePrint() {
  const bool was_on = print_mode_;
  // The form feed goes out before the flag flips. Turning printing on redraws every row, so the
  // shown rows below print_from_row_ go to the printer.
  if (was_on) Print(kFormFeed);
  print_from_row_ = 1;
  print_mode_ = !was_on;
  DrawAllRows();
}

std::string TextBrowser::AskValue(std::string_view) { return {}; }

void TextBrowser::ShowMessage(std::string_view, bool) {}

void TextBrowser::AskAndSearch(bool case_sensitive) {
  const std::string typed = AskValue("Search for:");
  case_sensitive_ = case_sensitive;
  // The text and the flag are replaced even by an empty answer, which makes N do nothing until a
  // new search.
  search_text_ = PrepareSearchText(typed, case_sensitive);
  SearchNext();
}

void TextBrowser::SearchNext() {
  if (search_text_.empty()) return;
  ShowMessage(SearchingMessage(search_text_), false);
  const std::int32_t found = FindMatchingLine(
      top_line_ + 1, line_count_, [this](std::int32_t n) { return GetLine(n); }, search_text_,
      case_sensitive_);
  if (found != 0) {
    top_line_ = found;
    DrawAllRows();
    return;
  }
  ShowMessage(NotFoundMessage(search_text_), true);
  while (ReadKey() == 0) {
  }
}

std::uint8_t TextBrowser::HandleKey() {
  for (;;) {
    ShowStatus();
    const auto key = static_cast<std::uint8_t>(UpperCaseChar(static_cast<char>(ReadKey())));
    switch (key) {
      case 'F':
      case 'C':
        AskAndSearch(key == 'C');
        break;
      case 'N':
        SearchNext();
        break;
      case 'H':
        hex_mode_ = !hex_mode_;
        DrawAllRows();
        break;
      case 'S':
        strip_mode_ = !strip_mode_;
        DrawAllRows();
        break;
      case 'P':
        TogglePrint();
        break;
      case 'T':
        AnsiDisplay();
        GoHome();
        break;
      case 'A':
        AutoScroll();
        break;
      case kCodeF1:
        ShowHelp();
        break;
      case kCodeHome:
        GoHome();
        break;
      case kCodeEnd:
        GoEnd();
        break;
      case kCodeUp:
        LineUp();
        break;
      case kCodeDown:
        LineDown();
        break;
      case kCodePageUp:
        PageUp();
        break;
      case kCodePageDown:
        PageDown();
        break;
      case kCodeLeft:
        ShiftColumns(-1);
        break;
      case kCodeRight:
        ShiftColumns(1);
        break;
      case kCodeCtrlLeft:
        ShiftColumns(-kColumnStep);
        break;
      case kCodeCtrlRight:
        ShiftColumns(kColumnStep);
        break;
      default:
        // A returned key ends the current printed page with a form feed; print mode stays on.
        if (print_mode_) Print(kFormFeed);
        return key;
    }
  }
}

HelpBrowser::HelpBrowser(BrowserArea area, std::uint8_t text_attr, BrowserMemory& memory)
    : TextBrowser(area, kLines, text_attr, memory) {}

std::string HelpBrowser::GetLine(std::int32_t n) {
  if (n < 1 || n > kLines) return {};
  return std::string(kHelpLines[static_cast<std::size_t>(n - 1)]);
}

}  // namespace zemp
