/*
 * Screen primitives over CurrentConsole: writing text into cells, copying rectangles or the whole
 * screen into optional cell buffers and back, and setting the cursor. Every buffer comes from
 * AllocateCells, which turns a real or simulated out-of-memory into an empty buffer after
 * reporting it on screen. The restore functions then do nothing. InitScreen clears the simulation
 * flag.
 */
#include "ui/screen.h"

#include <new>
#include <utility>

#include "ui/sound.h"
#include "ui/startup_steps.h"

namespace zemp {

namespace {
bool heap_exhausted = false;

Console& Con() { return CurrentConsole(); }

// A buffer of count cells, or none when memory runs out (reported on the screen).
AreaBuffer AllocateCells(std::size_t count) {
  try {
    // The simulated case throws the same exception, so both cases share the report below.
    if (heap_exhausted) throw std::bad_alloc();
    return std::vector<Cell>(count);
  } catch (const std::bad_alloc&) {
    RefuseTone();
    WriteAt(ScreenHeight(), 1, Con().TextAttr(), " Out Of Memory !! ");
    WaitMs(5000);
    return std::nullopt;
  }
}
}  // namespace

int ScreenWidth() { return Con().Width(); }
int ScreenHeight() { return Con().Height(); }
Rect ScreenArea() { return {1, 1, ScreenHeight(), ScreenWidth()}; }

std::uint8_t BlinkBit() { return Con().Blinking() ? 0x80 : 0x00; }

void WriteAt(int row, int col, std::uint8_t attr, std::string_view text) {
  Con().WriteChars(row, col, attr, text);
}

void WriteFlex(int row, int col, std::uint8_t base, std::uint8_t attr1, std::uint8_t attr2,
               std::string_view text) {
  std::vector<std::pair<char, std::uint8_t>> open;  // switch byte and the attribute before it
  std::uint8_t attr = base;
  for (char c : text) {
    if (c == 1 || c == 2) {
      // Only the innermost open switch can be closed. In "a\1b\2c\2d\1e" the letters take base,
      // attr1, attr2, attr1, base; a byte 1 inside an open byte 2 opens a new level instead.
      if (!open.empty() && open.back().first == c) {
        attr = open.back().second;
        open.pop_back();
      } else {
        open.emplace_back(c, attr);
        attr = c == 1 ? attr1 : attr2;
      }
      continue;
    }
    Con().SetCell(row, col++, Cell{static_cast<std::uint8_t>(c), attr});
  }
}

void WriteHighlighted(int row, int col, std::uint8_t highlight, std::uint8_t normal,
                      std::string_view text) {
  std::uint8_t attr = normal;
  std::size_t p;
  // Each piece before a "~" is written in the current attribute and the column moves on by its
  // length. "~F~ile" writes F highlighted, then "ile" normal one column further.
  while ((p = text.find('~')) != std::string_view::npos) {
    if (p > 0) WriteAt(row, col, attr, text.substr(0, p));
    text.remove_prefix(p + 1);
    col += static_cast<int>(p);
    attr = attr == normal ? highlight : normal;
  }
  WriteAt(row, col, attr, text);
}

void ExpandText(int row, int col, std::uint8_t attr, int step_ms, std::string_view text) {
  const int length = static_cast<int>(text.size());
  const int centre = col + length / 2;
  std::string shown;
  do {
    // Step n shows the first n/2 and the last n - n/2 characters, centred, so "ABCDE" appears as
    // E, AE, ADE, ABDE, ABCDE. An empty text takes one step.
    if (shown.size() < text.size()) {
      const std::size_t n = shown.size() + 1;
      shown = std::string(text.substr(0, n / 2)) + std::string(text.substr(text.size() - (n - n / 2)));
    }
    WriteAt(row, centre - static_cast<int>(shown.size()) / 2, attr, shown);
    WaitMs(static_cast<std::uint32_t>(step_ms > 0 ? step_ms : 0));
  } while (shown != text);
}

std::uint8_t ComposeAttr(int colour, std::uint8_t attr) {
  // The high nibble of attr, background and blink, is kept and colour's low nibble replaces the
  // foreground: colour 4 on 0x1F gives 0x14.
  const int result = (attr & 0xF0) + (colour & 0x0F);
  return static_cast<std::uint8_t>(result == 0 ? 7 : result);
}

void SaveArea(const Rect& area, bool allocate, AreaBuffer& buffer) {
  const int width = area.width;
  const int height = area.height;
  // An empty rectangle leaves buffer untouched, even with allocate set. Without allocate, a
  // present buffer is resized and an absent one stays absent.
  if (width <= 0 || height <= 0) return;
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (allocate) {
    buffer = AllocateCells(count);
  } else if (buffer) {
    buffer->resize(count);
  }
  if (!buffer) return;
  Cell* out = buffer->data();
  for (int row = area.top; row <= area.Bottom(); ++row, out += width) {
    Con().ReadCells(row, area.left, width, out);
  }
}

void RestoreArea(const Rect& area, bool release, AreaBuffer& buffer) {
  if (!buffer) return;
  const int width = area.width;
  const int height = area.height;
  if (width > 0 && height > 0 &&
      buffer->size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    const Cell* in = buffer->data();
    for (int row = area.top; row <= area.Bottom(); ++row, in += width) {
      Con().WriteCells(row, area.left, in, width);
    }
  }
  if (release) buffer.reset();
}

void SaveScreen(ScreenSave& save) {
  save.cells = AllocateCells(static_cast<std::size_t>(ScreenWidth()) * ScreenHeight());
  if (!save.cells) return;
  save.cursor_row = Con().CursorRow();
  save.cursor_col = Con().CursorCol();
  save.cursor_shape = Con().CursorShape();
  SaveArea(ScreenArea(), false, save.cells);
  save.text_attr = Con().TextAttr();
}

void RestoreScreen(ScreenSave& save) {
  if (!save.cells) return;
  RestoreArea(ScreenArea(), true, save.cells);
  Con().PlaceCursor(save.cursor_row, save.cursor_col);
  Con().SetCursorShape(save.cursor_shape);
  Con().SetTextAttr(save.text_attr);
}

std::uint16_t SaveCursorShape() {
  const std::uint16_t shape = Con().CursorShape();
  if (Con().Adapter() == kAdapterMono && shape == 0x0607) return 0x0C0D;
  return shape;
}

void RestoreCursorShape(std::uint16_t shape) { Con().SetCursorShape(shape); }

void HideCursor() { Con().SetCursorShape(kCursorHidden); }

void ShowCursor() {
  std::uint16_t shape = kCursorNormal;
  // Tall mode is checked before the adapter, so it decides the shape on a monochrome adapter too.
  if (Con().TallMode()) {
    shape = 0x0507;
  } else if (Con().Adapter() == kAdapterMono) {
    shape = 0x0B0C;
  }
  Con().SetCursorShape(shape);
}

std::uint16_t SaveAndHideCursor() {
  const std::uint16_t shape = SaveCursorShape();
  HideCursor();
  return shape;
}

void PlaceCursor(int row, int col) { Con().PlaceCursor(row, col); }

std::uint8_t DetectAdapter() { return Con().Adapter(); }

void InitScreen() { heap_exhausted = false; }
void SimulateHeapExhausted(bool exhausted) { heap_exhausted = exhausted; }

}  // namespace zemp
