#pragma once
// Screen writing, saved cells and the cursor: text into cells at absolute rows and columns
// (plainly, with attribute switch bytes, with "~" highlighting, or growing from its centre),
// attribute composition, copies of screen cells to memory and back, the cursor, and the display
// adapter. Nothing here moves the cursor or scrolls. Everything works on CurrentConsole().
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace zemp {

// Screen size, read from the console.
int ScreenWidth();
int ScreenHeight();

// A rectangle of screen cells: its top-left cell, counted from 1, and its size. Every area and
// window of the screen layer is given this way.
struct Rect {
  int top = 1;
  int left = 1;
  int height = 0;
  int width = 0;
  int Bottom() const { return top + height - 1; }
  int Right() const { return left + width - 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};
// The rectangle between two corner cells.
constexpr Rect Corners(int top, int left, int bottom, int right) {
  return {top, left, bottom - top + 1, right - left + 1};
}
// The whole screen.
Rect ScreenArea();

// 128 while blinking is on, 0 while it is off; OR it into an attribute to make text blink.
std::uint8_t BlinkBit();

void WriteAt(int row, int col, std::uint8_t attr, std::string_view text);
// Bytes 1 and 2 switch to attr1 / attr2; the same byte again switches back; switches nest.
void WriteFlex(int row, int col, std::uint8_t base, std::uint8_t attr1, std::uint8_t attr2,
               std::string_view text);
// "~" toggles between normal (the start) and highlight; a "~" takes no cell.
void WriteHighlighted(int row, int col, std::uint8_t highlight, std::uint8_t normal,
                      std::string_view text);
// The text grows from its centre outwards, one step every step_ms milliseconds.
void ExpandText(int row, int col, std::uint8_t attr, int step_ms, std::string_view text);
// colour (0-15) as foreground on attr's background; a result of 0 becomes 7.
std::uint8_t ComposeAttr(int colour, std::uint8_t attr);

// Saved screen cells: none when saving failed.
using AreaBuffer = std::optional<std::vector<Cell>>;

// Copies the rectangle's cells row by row into buffer (a new buffer when allocate is set).
// When memory runs out: the refuse tone, " Out Of Memory !! " on the last row in the text
// attribute, a 5 s wait, and the buffer stays none.
void SaveArea(const Rect& area, bool allocate, AreaBuffer& buffer);
// Copies the cells back; with release set the buffer is dropped afterwards.
void RestoreArea(const Rect& area, bool release, AreaBuffer& buffer);

struct ScreenSave {
  AreaBuffer cells;
  int cursor_row = 1, cursor_col = 1;
  std::uint8_t text_attr = 0x07;
  std::uint16_t cursor_shape = kCursorNormal;
};
void SaveScreen(ScreenSave& save);
// Puts everything back and drops the buffer; nothing happens when the saving had failed.
void RestoreScreen(ScreenSave& save);

std::uint16_t SaveCursorShape();
void RestoreCursorShape(std::uint16_t shape);
void HideCursor();
void ShowCursor();
std::uint16_t SaveAndHideCursor();
void PlaceCursor(int row, int col);  // counted from the screen's top-left corner

// The display adapter (AdapterCode values).
std::uint8_t DetectAdapter();

// For tests: makes every following screen save fail as if the heap were exhausted.
void SimulateHeapExhausted(bool exhausted);

}  // namespace zemp
