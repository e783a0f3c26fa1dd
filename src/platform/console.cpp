/*
 * Keeps the screen as a row-major vector of 80-column cells and changes it only through PutCell,
 * which bounds-checks each write. Each public mutator does all its cell writes and then calls
 * Changed once, so live redraw sees finished changes. Scrolling copies rows through a one-row
 * buffer. The tall mode rebuilds the buffer at a new height. A file-scope pointer names the
 * console in use; while it is null, a built-in in-memory console serves.
 */
#include "platform/console.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/memory_console.h"

namespace zemp {

Console::Console(int rows)
    : rows_(rows), cells_(static_cast<std::size_t>(rows) * kWidth), window_{1, 1, rows, kWidth} {}

Cell Console::GetCell(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > kWidth) return Cell{};
  // Row-major index: row 2, col 1 gives (2-1)*80 + 0 = 80, the first cell of the second row.
  return cells_[static_cast<std::size_t>(row - 1) * kWidth + (col - 1)];
}

void Console::PutCell(int row, int col, Cell cell) {
  if (row < 1 || row > rows_ || col < 1 || col > kWidth) return;
  cells_[static_cast<std::size_t>(row - 1) * kWidth + (col - 1)] = cell;
}

void Console::SetCell(int row, int col, Cell cell) {
  // PutCell never calls Changed, so bulk operations make many PutCell calls and report a single
  // change at the end.
  PutCell(row, col, cell);
  Changed();
}

void Console::WriteChars(int row, int col, std::uint8_t attr, std::string_view text) {
  // Columns past 80 still reach PutCell and are dropped there, which is how text is cut at the
  // right edge.
  for (char c : text) PutCell(row, col++, Cell{static_cast<std::uint8_t>(c), attr});
  Changed();
}

void Console::SetAttrs(int row, int col, int count, std::uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    // An off-screen cell reads as blank and its write is dropped, so a count running past the edge
    // changes nothing out there.
    Cell c = GetCell(row, col + i);
    c.attr = attr;
    PutCell(row, col + i, c);
  }
  Changed();
}

void Console::ReadCells(int row, int col, int count, Cell* out) const {
  for (int i = 0; i < count; ++i) out[i] = GetCell(row, col + i);
}

void Console::WriteCells(int row, int col, const Cell* cells, int count) {
  for (int i = 0; i < count; ++i) PutCell(row, col + i, cells[i]);
  Changed();
}

void Console::FillRect(ScreenRect r, Cell fill) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) PutCell(row, col, fill);
  Changed();
}

void Console::ScrollUp(ScreenRect r, std::uint8_t fill_attr) {
  // An inverted rectangle returns before any write and before Changed.
  if (r.bottom < r.top || r.right < r.left) return;
  const int width = r.right - r.left + 1;
  std::vector<Cell> line(static_cast<std::size_t>(width));
  // Going from the top down, each row is read before anything overwrites it. For rows 3..5, row 3
  // takes row 4, row 4 takes row 5, and row 5 is then blanked.
  for (int row = r.top; row < r.bottom; ++row) {
    ReadCells(row + 1, r.left, width, line.data());
    WriteCells(row, r.left, line.data(), width);
  }
  FillRect({r.bottom, r.left, r.bottom, r.right}, Cell{' ', fill_attr});
}

void Console::ScrollDown(ScreenRect r, std::uint8_t fill_attr) {
  if (r.bottom < r.top || r.right < r.left) return;
  const int width = r.right - r.left + 1;
  std::vector<Cell> line(static_cast<std::size_t>(width));
  // This runs bottom-up, the mirror of ScrollUp, so no source row is overwritten before it is
  // copied.
  for (int row = r.bottom; row > r.top; --row) {
    ReadCells(row - 1, r.left, width, line.data());
    WriteCells(row, r.left, line.data(), width);
  }
  FillRect({r.top, r.left, r.top, r.right}, Cell{' ', fill_attr});
}

void Console::SetOutputWindow(ScreenRect r) {
  // The window is cut to the screen: {0,0,30,90} on 25 rows becomes {1,1,25,80}.
  r.top = std::max(r.top, 1);
  r.left = std::max(r.left, 1);
  r.bottom = std::min(r.bottom, rows_);
  r.right = std::min(r.right, kWidth);
  // A rectangle lying wholly off the screen leaves the previous window in place.
  if (r.bottom < r.top || r.right < r.left) return;
  window_ = r;
}

void Console::ClearOutputWindow() {
  // The cursor moves before FillRect, so FillRect's Changed also covers the cursor move.
  cursor_row_ = window_.top;
  cursor_col_ = window_.left;
  FillRect(window_, Cell{' ', text_attr_});
}

void Console::PlaceCursor(int row, int col) {
  // The cursor is clamped to the screen, not to the output window; Write pulls it into the window
  // later.
  cursor_row_ = std::clamp(row, 1, rows_);
  cursor_col_ = std::clamp(col, 1, kWidth);
  Changed();
}

void Console::RefreshIfDue() {
  if (!live_redraw_ || !changed_) return;
  // This allows at most one drawing per clock tick, however many changes arrive within that tick.
  if (CurrentClock().Ticks() == presented_tick_) return;
  Present();
}

void Console::MarkPresented() {
  changed_ = false;
  presented_tick_ = CurrentClock().Ticks();
}

bool Console::SetTallMode(bool on) {
  // With tall mode off, rows stay 25. With it on, room for 45 rows gives 43, and room for 30 gives
  // ok false at 25 rows.
  int rows = 25;
  bool ok = true;
  if (on) {
    const int room = DisplayRows();
    if (room >= 50) {
      rows = 50;
    } else if (room >= 43) {
      rows = 43;
    } else {
      ok = false;
    }
  }
  rows_ = rows;
  // All cells are reset to blank in attribute 7, even when the height does not change.
  cells_.assign(static_cast<std::size_t>(rows) * kWidth, Cell{});
  window_ = {1, 1, rows, kWidth};
  // Only the row can fall outside the new screen, because the width is fixed at 80.
  cursor_row_ = std::min(cursor_row_, rows);
  Changed();
  return ok;
}

namespace {
Console* current_console = nullptr;
}  // namespace

Console& CurrentConsole() {
  if (current_console) return *current_console;
  // The fallback is built on first use and lasts for the rest of the process.
  static MemoryConsole fallback;
  return fallback;
}

// The pointer is stored as given, so the console must stay alive for as long as it is current.
void SetConsole(Console* console) { current_console = console; }

void RefreshDisplayIfDue() { CurrentConsole().RefreshIfDue(); }

}  // namespace zemp
