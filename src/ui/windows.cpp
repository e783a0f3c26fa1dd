/*
 * Keeps one module-wide stack of windows in which record 0 stands for the whole screen. Each open
 * pushes a record, saves the screen cells that the window and its shadow or panel will cover,
 * draws it, and makes its inside the console's output window. Closing pops the top record and puts
 * the saved cells back, after a shrinking animation when the window opened exploding. It then
 * returns to the record below, with that record's output window and the cursor position noted when
 * the upper window opened. Titles and SelectTopWindow always work on the top record.
 */
#include "ui/windows.h"

#include <algorithm>

#include "platform/console.h"
#include "ui/sound.h"
#include "ui/startup_steps.h"

namespace zemp {

namespace {
// records[top] and saved[top] belong to the top window; index 0 is the screen itself.
WindowStack stack;

Console& Con() { return CurrentConsole(); }

// Clamps before narrowing, so off-screen or negative values saturate instead of wrapping: 300
// becomes 255 and -4 becomes 0.
std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The rectangle of a record, frame included.
Rect BoxOf(const WindowRecord& r) { return {r.top, r.left, r.height, r.width}; }

// The screen rectangle whose cells a window saves: its own, widened for shadow and panel.
Rect SavedRect(const WindowRecord& r) {
  int top = r.top, left = r.left, height = r.height, width = r.width;
  // A right shadow adds two columns on the right and one row below. A left shadow instead moves
  // the left edge two columns out, but not past column 1.
  if (r.shadow_style == kShadowRight) {
    width += 2;
    height += 1;
  } else if (r.shadow_style == kShadowLeft) {
    left = std::max(left - 2, 1);
    width += 2;
    height += 1;
  }
  // A panel is drawn one row above and two columns either side of the inner box and is
  // outer_height rows tall, so the saved area covers that plus one row. Example: inner top 5, left
  // 10, width 20 and outer_height 8 give top 4, left 8, height 9 and width 24 (26 with a right
  // shadow).
  if (r.frame_style == kFramePanel) {
    top = std::max(top - 1, 1);
    height = r.outer_height + 1;
    left = std::max(left - 2, 1);
    width += 4;
  }
  // Only the four values are capped; top + height is not checked against the screen.
  top = std::min(top, ScreenHeight());
  height = std::min(height, ScreenHeight());
  left = std::min(left, ScreenWidth());
  width = std::min(width, ScreenWidth());
  return {top, left, height, width};
}

// The area of a record that becomes the output window: its inside when it has a frame.
ScreenRect OutputArea(const WindowRecord& r) {
  // ScreenRect takes corners (top, left, bottom, right), unlike Rect's sizes. A frame takes one
  // cell off each side, so a 5-row, 10-column box at 1,1 gives rows 2..4 and columns 2..9.
  if (r.frame_style != 0) return {r.top + 1, r.left + 1, r.top + r.height - 2, r.left + r.width - 2};
  return {r.top, r.left, r.top + r.height - 1, r.left + r.width - 1};
}

// The report of an open over a full stack; true when the stack is full.
bool StackFull() {
  // top counts the windows above record 0, so 30 open windows fill records 1..30 and a 31st open
  // is refused.
  if (stack.top < kMaxWindows) return false;
  Con().Write("\a\aToo Many Windows!\r\n");
  return true;
}

// Keeps the cursor, relative to the output window, in the top record and pushes a new record.
WindowRecord& PushRecord() {
  // The cursor is stored 1-based and relative to the current output window, which is the form
  // PlaceCursor gets back on close. The new record is not cleared, so it keeps an earlier window's
  // values until the caller overwrites them.
  WindowRecord& below = stack.records[static_cast<std::size_t>(stack.top)];
  const ScreenRect w = Con().OutputWindow();
  below.cursor_col = Byte(Con().CursorCol() - w.left + 1);
  below.cursor_row = Byte(Con().CursorRow() - w.top + 1);
  ++stack.top;
  return stack.records[static_cast<std::size_t>(stack.top)];
}

void SaveRecordArea(const WindowRecord& r, AreaBuffer& buffer) {
  SaveArea(SavedRect(r), true, buffer);
}

// This is the last step of an open: output goes inside the new window, the cursor goes to its
// top-left cell, and the cursor shape saved before drawing comes back.
void EnterWindow(const ScreenRect& area, std::uint16_t shape) {
  Con().SetOutputWindow(area);
  PlaceCursor(1, 1);
  RestoreCursorShape(shape);
}
}  // namespace

const WindowStack& Windows() { return stack; }
int WindowCount() { return stack.top; }

// Start-up step: the frame set goes back to single lines, then the stack is emptied without
// clearing the screen.
void StartWindows() {
  InitDrawing();
  InitWindows(7, false);
}

void InitWindows(std::uint8_t attr, bool clear) {
  Con().Present();
  if (clear) Con().SetTextAttr(attr);
  // Drops every record and saved area without restoring any cells, so windows open at this point
  // leave the stack but stay on the display.
  stack = WindowStack{};
  WindowRecord& r0 = stack.records[0];
  r0.top = 1;
  r0.left = 1;
  r0.height = Byte(ScreenHeight());
  r0.outer_height = 0;
  r0.width = Byte(ScreenWidth());
  r0.attr = r0.frame_attr = Con().TextAttr();
  r0.frame_style = kFrameNone;
  r0.shadow_style = kShadowNone;
  r0.open_effect = kEffectPlain;
  r0.cursor_col = Byte(Con().CursorCol());
  r0.cursor_row = Byte(Con().CursorRow());
  Con().SetOutputWindow({1, 1, ScreenHeight(), ScreenWidth()});
  if (clear) Con().ClearOutputWindow();
}

bool OpenWindow(const Rect& box, const WindowStyle& style) {
  if (StackFull()) return false;
  WindowRecord& r = PushRecord();
  // Positions and sizes end up between 1 and 255; a zero-height box becomes one row.
  r.top = Byte(std::max(box.top, 1));
  r.left = Byte(std::max(box.left, 1));
  r.height = Byte(std::max(box.height, 1));
  r.width = Byte(std::max(box.width, 1));
  r.outer_height = r.height;
  r.attr = style.attr;
  r.frame_attr = style.frame_attr;
  r.frame_style = Byte(style.frame_style);
  r.shadow_style = Byte(style.shadow_style);
  r.open_effect = Byte(style.effect);
  // The cursor shape is kept before saving and drawing, and handed back by EnterWindow.
  const std::uint16_t shape = SaveAndHideCursor();
  // The area is saved into the slot of the new top index, and CloseWindowAnimated reads it back
  // through the same index.
  SaveRecordArea(r, stack.saved[static_cast<std::size_t>(stack.top)]);
  if (style.effect == kEffectExplode) {
    ExplodeBox(BoxOf(r), style.attr, style.frame_attr, style.frame_style);
  } else {
    DrawBox(BoxOf(r), style.attr, style.frame_attr, style.frame_style);
  }
  // The shadow goes on after the box, over cells that SavedRect already widened the save for.
  DrawShadow(BoxOf(r), 8, style.shadow_style);
  EnterWindow(OutputArea(r), shape);
  return true;
}

bool OpenFramedWindow(const Rect& box, const WindowStyle& style, int edge) {
  // The window is opened without a frame, so OpenWindow fills the whole box and sets the output
  // window to all of it. The edged frame is then drawn over its border, and the output window is
  // narrowed to the inside.
  WindowStyle unframed = style;
  unframed.frame_style = kFrameNone;
  if (!OpenWindow(box, unframed)) return false;
  // Example: frame style 1 or 5 becomes 3, while 2, 3 and 4 stay as they are.
  const int frame_style = style.frame_style < 2 || style.frame_style > 4 ? 3 : style.frame_style;
  WindowRecord& r = stack.records[static_cast<std::size_t>(stack.top)];
  DrawEdgedBox(BoxOf(r), style.attr, frame_style, kEffectPlain, edge);
  // Recording the frame style here makes OutputArea, the titles and closing treat the window as
  // framed.
  r.frame_style = Byte(frame_style);
  Con().SetOutputWindow(OutputArea(r));
  return true;
}

bool OpenSunkenWindow(const Rect& box, const WindowStyle& style) {
  return OpenFramedWindow(box, style, kEdgeSunken);
}

bool OpenPanelWindow(const Rect& box, int outer_height, std::uint8_t attr, int shadow_style,
                     int effect) {
  if (StackFull()) return false;
  int top = box.top, left = box.left, height = box.height, width = box.width;
  WindowRecord& r = PushRecord();
  // The inner box keeps one row above and two columns either side free for the panel, and its size
  // leaves room for that panel on screen.
  top = std::max(top, 2);
  left = std::max(left, 3);
  height = std::min(height, ScreenHeight() - 2);
  width = std::min(width, ScreenWidth() - 4);
  // outer_height must exceed height, so one that is too small becomes height + 2. It then shrinks
  // until the panel's last row fits. Example: on 25 rows with top 20 and outer_height 9, it drops
  // to 7 (20 + 7 - 2 = 25).
  if (outer_height <= height) outer_height = height + 2;
  while (top + outer_height - 2 > ScreenHeight()) --outer_height;
  // When the panel had to shrink to height or less, the inner box is made two rows shorter than
  // the panel.
  if (outer_height <= height) height = outer_height - 2;
  r.top = Byte(std::max(top, 1));
  r.left = Byte(std::max(left, 1));
  r.height = Byte(std::max(height, 1));
  r.width = Byte(std::max(width, 1));
  r.outer_height = Byte(outer_height);
  r.attr = r.frame_attr = attr;
  r.frame_style = kFramePanel;
  r.shadow_style = Byte(shadow_style);
  r.open_effect = Byte(effect);
  SaveRecordArea(r, stack.saved[static_cast<std::size_t>(stack.top)]);
  const std::uint16_t shape = SaveAndHideCursor();
  // The raised outer panel opens with the given effect. The sunken inner box is drawn plain over
  // it, and the shadow follows the outer panel.
  DrawEdgedBox({r.top - 1, r.left - 2, outer_height, r.width + 4}, attr, 3, effect, kEdgeRaised);
  DrawEdgedBox(BoxOf(r), attr, 3, kEffectPlain, kEdgeSunken);
  DrawShadow({r.top - 1, r.left - 2, outer_height, r.width + 4}, 8, shadow_style);
  EnterWindow(OutputArea(r), shape);
  return true;
}

bool OpenStatusWindow(int row, int col, std::uint8_t attr, std::uint8_t frame_attr,
                      std::uint8_t text_attr, std::string_view text) {
  const int length = static_cast<int>(text.size());
  const WindowStyle style{.attr = attr,
                          .frame_attr = frame_attr,
                          .frame_style = kFrameSingle,
                          .shadow_style = kShadowRight,
                          .effect = kEffectExplode};
  // Three rows leave one text row. The width is the text length plus the two frame columns and one
  // blank either side.
  if (!OpenFramedWindow({row, col, 3, length + 4}, style, kEdgeSunken)) {
    return false;
  }
  // ExpandText draws the text first, with 10 passed straight through. The text is then written
  // over in the same place with BlinkBit added to text_attr.
  ExpandText(row + 1, col + 2, text_attr, 10, text);
  WriteAt(row + 1, col + 2, static_cast<std::uint8_t>(text_attr | BlinkBit()), text);
  return true;
}

bool ShowStatusWindow(std::uint8_t attr, std::uint8_t frame_attr, std::uint8_t text_attr,
                      std::string_view text) {
  const int length = static_cast<int>(text.size());
  // Example: on 25 by 80 with a 20-character text, the window opens at row 10, column 30 and spans
  // columns 30..53.
  return OpenStatusWindow(ScreenHeight() / 2 - 2, (ScreenWidth() - length + 1) / 2, attr,
                          frame_attr, text_attr, text);
}

void CloseWindowAnimated() {
  // Record 0 is never closed, so on an empty stack nothing happens.
  if (stack.top == 0) return;
  const std::uint16_t shape = SaveAndHideCursor();
  // This is a copy, because the frame style is changed below only for drawing the animation.
  WindowRecord r = stack.records[static_cast<std::size_t>(stack.top)];
  AreaBuffer& saved = stack.saved[static_cast<std::size_t>(stack.top)];
  const Rect s = SavedRect(r);
  // Panels and frame style 12 are animated as a single-line box.
  if (r.frame_style == kFramePanel || r.frame_style == 12) r.frame_style = kFrameSingle;
  if (r.open_effect == kEffectExplode) {
    // The box shrinks toward a band around its centre: rows close in by one per frame, and columns
    // by step per frame, which grows with width and is at most 4. Example: top 5, left 10, height
    // 10 and width 40 give step 4, target rows 9..11 and columns 26..34. Each bound only moves
    // toward a target inside the box, so the loop ends.
    const int h = r.height, w = r.width;
    int tr1 = r.top + h / 2, tr2 = r.top + h - h / 2;
    int tc1 = r.left + w / 2, tc2 = r.left + w - w / 2;
    const int step = std::min(w / h + 1, 4);
    if (tr1 > r.top) --tr1;
    if (tr2 < r.top + h) ++tr2;
    tc1 = std::max(tc1 - step, static_cast<int>(r.left));
    tc2 = std::min(tc2 + step, r.left + w);
    int r1 = r.top, r2 = r.top + h, c1 = r.left, c2 = r.left + w;
    do {
      if (r1 < tr1) ++r1;
      if (r2 > tr2) --r2;
      if (c1 < tc1) c1 = std::min(c1 + step, tc1);
      if (c2 > tc2) c2 = std::max(c2 - step, tc2);
      // Each frame first puts the covered cells back, so the shrinking box leaves no trail.
      if (saved) RestoreArea(s, false, saved);
      DrawBox({r1, c1, r2 - r1, c2 - c1}, r.attr, r.frame_attr, r.frame_style);
      WaitMs(static_cast<std::uint32_t>(ExplodeStepMs()));
    } while (!(c1 == tc1 && c2 == tc2 && r1 == tr1 && r2 == tr2));
  }
  if (saved) RestoreArea(s, true, saved);
  // The buffer is freed so the slot is empty for the next window opened at this index.
  saved.reset();
  --stack.top;
  // The window below gets back its output window and the cursor it had when this one opened.
  const WindowRecord& now = stack.records[static_cast<std::size_t>(stack.top)];
  Con().SetOutputWindow(OutputArea(now));
  PlaceCursor(now.cursor_row, now.cursor_col);
  RestoreCursorShape(shape);
}

void CloseWindow() {
  if (stack.top == 0) return;
  // Clearing the open effect skips the shrink animation, so the cells come back in one restore.
  stack.records[static_cast<std::size_t>(stack.top)].open_effect = kEffectPlain;
  CloseWindowAnimated();
}

void CloseAllWindows() {
  while (stack.top > 0) CloseWindow();
}

void CloseAllWindowsAnimated() {
  while (stack.top > 0) CloseWindowAnimated();
}

void SelectTopWindow() {
  Con().SetOutputWindow(OutputArea(stack.records[static_cast<std::size_t>(stack.top)]));
}

void WriteTitleShifted(int edge, int placement, int shift, std::uint8_t attr,
                       std::string_view text) {
  const WindowRecord& r = stack.records[static_cast<std::size_t>(stack.top)];
  const int length = static_cast<int>(text.size());
  // The title row is the box's last row for kTitleBottom and its first row for any other edge
  // value.
  int row = edge == kTitleBottom ? r.top + r.height - 1 : r.top;
  if (shift == 1) --row;
  if (shift == 2) ++row;
  // With a frame, the title stays two columns clear of the corners, and any placement other than
  // left or right is centred. Example: left 10, width 30 and a 6-character text give column 12
  // (left), 31 (right, ending at 36 before corner 39) or 22 (centre).
  const int m = r.frame_style != 0 ? 2 : 0;
  int col;
  if (placement == kTitleLeft) {
    col = r.left + m;
  } else if (placement == kTitleRight) {
    col = r.left + r.width - (length + m + 1);
  } else {
    col = r.left + 1 + (r.width - length - 1) / 2;
  }
  WriteAt(row, col, attr, text);
}

void WriteTitle(int edge, int placement, std::uint8_t attr, std::string_view text) {
  WriteTitleShifted(edge, placement, 0, attr, text);
}

}  // namespace zemp
