/*
 * Places the shared list-screen frame by screen height and keeps the scroll state of a list.
 * ListView keeps selected_ in range and top_ so that the selected row stays among the visible
 * rows. Callers set the count, pass keys to Move and then draw.
 */
#include "reader/list_screen.h"

#include <algorithm>

#include "collection/colour_scheme.h"
#include "platform/clock.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/strings.h"

namespace zemp {
namespace {

// With 25 rows the list runs from row 3 to row 23, giving 21 rows. The minimum of 1 keeps the
// paging sums sane on tiny screens.
int ListHeight() { return std::max(1, ListBottomRow() - ListTopRow() + 1); }

// A "~"-marked text padded to cells shown cells.
std::string PadMarked(std::string_view text, int cells) {
  // A "~" takes no cell, so each mark lengthens the padding by one: "~F1~ Help" is padded to cells
  // + 2.
  const auto marks = static_cast<int>(std::count(text.begin(), text.end(), '~'));
  return PadRight(text, cells + marks);
}

}  // namespace

int ListTopRow() { return 3; }
int ListBottomRow() { return ScreenHeight() - 2; }
int MessageRow() { return ScreenHeight() - 1; }
int KeyBarRow() { return ScreenHeight(); }

std::uint8_t KeyBarHighlight() { return ComposeAttr(14, SchemeColour(ColourRole::kKeyBar)); }

void DrawListFrame(std::string_view title, std::string_view heading, std::string_view keys) {
  const int width = ScreenWidth();
  WriteAt(1, 1, SchemeColour(ColourRole::kWindow), PadRight(title, width));
  WriteHighlighted(2, 1, ComposeAttr(14, SchemeColour(ColourRole::kTitle)),
                   SchemeColour(ColourRole::kTitle), PadMarked(heading, width));
  // Drawing the frame also clears the message row.
  ShowListMessage("");
  WriteHighlighted(KeyBarRow(), 1, KeyBarHighlight(), SchemeColour(ColourRole::kKeyBar),
                   PadMarked(keys, width));
}

bool WorkTickPassed() {
  // One last_tick is shared by every caller, so any caller's true answer uses up the current tick
  // for all of them.
  static std::uint32_t last_tick = 0;
  const std::uint32_t now = CurrentClock().Ticks();
  if (now == last_tick) return false;
  last_tick = now;
  return true;
}

void ShowListMessage(std::string_view text) {
  WriteAt(MessageRow(), 1, SchemeColour(ColourRole::kText), PadRight(text, ScreenWidth()));
}

void ListView::SetCount(int count) {
  // A smaller count pulls the selection back into range. An empty list keeps selected_ at 0, while
  // Selected() reports -1.
  count_ = std::max(0, count);
  selected_ = std::clamp(selected_, 0, std::max(0, count_ - 1));
  KeepSelectedVisible();
}

void ListView::Select(int index) {
  selected_ = std::clamp(index, 0, std::max(0, count_ - 1));
  KeepSelectedVisible();
}

// With 21 visible rows, selecting row 30 from top 0 moves top to 10. top is then held at or below
// count minus height, so the last page is shown full.
void ListView::KeepSelectedVisible() {
  const int height = ListHeight();
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + height) top_ = selected_ - height + 1;
  top_ = std::clamp(top_, 0, std::max(0, count_ - height));
  if (selected_ < top_) top_ = selected_;
}

bool ListView::Move(std::uint8_t key) {
  const int page = ListHeight();
  switch (key) {
    case kCodeUp: Select(selected_ - 1); break;
    case kCodeDown: Select(selected_ + 1); break;
    // Page keys move top_ and the selection by a whole page; Select then clamps both. PgDn from
    // top 0 with 21 rows and 30 entries tries top 21, which the clamp brings back to 9.
    case kCodePageUp: top_ = std::max(0, top_ - page); Select(selected_ - page); break;
    case kCodePageDown: top_ += page; Select(selected_ + page); break;
    case kCodeHome: Select(0); break;
    case kCodeEnd: Select(count_ - 1); break;
    default: return false;
  }
  return true;
}

void ListView::Draw(const std::function<std::string(int)>& row_text,
                    std::string_view empty_hint) const {
  const int width = ScreenWidth();
  const std::uint8_t normal = SchemeColour(ColourRole::kList),
                     chosen = SchemeColour(ColourRole::kHighlight);
  for (int row = ListTopRow(); row <= ListBottomRow(); ++row) {
    const int i = top_ + row - ListTopRow();
    // An empty list shows the hint on its first row and blanks the other rows.
    if (count_ == 0) {
      WriteAt(row, 1, normal, PadRight(row == ListTopRow() ? empty_hint : "", width));
    } else if (i < count_) {
      WriteAt(row, 1, i == selected_ ? chosen : normal, PadRight(row_text(i), width));
    } else {
      WriteAt(row, 1, normal, PadRight("", width));
    }
  }
}

void ShowKeyHelp(std::string_view title, const std::vector<std::string>& lines) {
  // Two extra rows are for the frame. The window is 60 wide and centred, and lines are cut or
  // padded to the 56 cells inside.
  const int height = static_cast<int>(lines.size()) + 2;
  const int width = 60;
  const int top = std::max(1, (ScreenHeight() - height) / 2 + 1);
  const int left = (ScreenWidth() - width) / 2 + 1;
  // When the window cannot open, nothing is shown and no key is read.
  if (!OpenWindow({top, left, height, width}, SchemeWindowStyle(kFrameSingle, kShadowRight, kEffectPlain))) {
    return;
  }
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), title);
  WriteTitle(kTitleBottom, kTitleCentre, SchemeColour(ColourRole::kTitle), " Any Key Continues ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    WriteAt(top + 1 + static_cast<int>(i), left + 2, SchemeColour(ColourRole::kText),
            PadRight(lines[i], width - 4));
  }
  ReadKeyCode();
  CloseWindow();
}

}  // namespace zemp
