#pragma once
// The frame every list screen of the reader shares (a title row, a heading row, the list rows, a
// message row and the key bar at the bottom) and the scrolling list with its selected row.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

// Rows of the frame on the screen as it is now (25, 43 or 50 rows).
int ListTopRow();      // first list row (3)
int ListBottomRow();   // last list row (screen height - 2)
int MessageRow();      // screen height - 1
int KeyBarRow();       // screen height

// Draws the title row, the heading row ("~" marks highlighted letters) and the key bar.
void DrawListFrame(std::string_view title, std::string_view heading, std::string_view keys);
// Writes the message row (padded to the width); an empty text clears it.
void ShowListMessage(std::string_view text);

// A scrolling list of count rows shown in the list rows of the frame, one of them selected.
class ListView {
 public:
  void SetCount(int count);
  int Count() const { return count_; }
  // The selected row from 0; -1 when the list is empty.
  int Selected() const { return count_ == 0 ? -1 : selected_; }
  void Select(int index);
  int Top() const { return top_; }
  // Acts on a movement key (Up, Down, PgUp, PgDn, Home, End); false for any other key.
  bool Move(std::uint8_t key);
  // Draws every list row: row_text(i) gives the text of row i (cut or padded to the width).
  // An empty list shows the hint on its first row.
  void Draw(const std::function<std::string(int)>& row_text, std::string_view empty_hint) const;

 private:
  void KeepSelectedVisible();
  int count_ = 0;
  int selected_ = 0;
  int top_ = 0;
};

// A framed window with lines of text (the keys of a screen), closed by any key.
void ShowKeyHelp(std::string_view title, const std::vector<std::string>& lines);

// While work runs and no key is read: true at most once per clock tick, when the caller should
// draw its progress and bring the display up to date (so that a slow terminal never holds up the
// work).
bool WorkTickPassed();

// The key bar's highlight attribute.
std::uint8_t KeyBarHighlight();

}  // namespace zemp
