/*
 * Drawing primitives over the current console: area fills, attribute-only shading, frames, boxes
 * that are drawn at once or grown from the centre, shadows, progress bars and shadowed labels. The
 * characters of every frame come from working_set, which SelectFrameSet changes and InitDrawing
 * resets. Because DrawBox with a non-zero style selects a set, it also changes the frame
 * characters used by later frames. Boxes use inclusive Right() and Bottom() edges.
 */
#include "ui/drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/console.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/startup_steps.h"
#include "util/strings.h"

namespace zemp {

namespace {
// Frame sets 1-12 (set 0 is the working copy).
constexpr std::array<std::string_view, 13> kFrameSets = {
    "\xDA\xC0\xBF\xD9\xC4\xC4\xB3\xB3",  // 0: initial working set, single line
    "        ",                          // 1
    "\xDA\xC0\xBF\xD9\xC4\xC4\xB3\xB3",  // 2
    "\xDA\xC0\xBF\xD9\xC4\xC4\xB3\xB3",  // 3
    "\xC9\xC8\xBB\xBC\xCD\xCD\xBA\xBA",  // 4
    "\xD5\xD4\xB8\xBE\xCD\xCD\xB3\xB3",  // 5
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB",  // 6
    "\xC9\xC8\xBB\xBC\xCC\xCD\xB7\xBA",  // 7
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0",  // 8
    "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1",  // 9
    "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2",  // 10
    "\xDA\xC0\xBF\xD9\xC4\xC4\xB3\xB3",  // 11
    "\xDA\xC0\xBF\xD9\xC4\xC4\xB3\xB3",  // 12
};
// Character positions used by DrawFrame: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right, 4
// top edge, 5 bottom edge, 6 left side, 7 right side.
std::string working_set(kFrameSets[0]);

constexpr std::uint8_t kProgressDone = 177;
constexpr std::uint8_t kProgressLeft = 219;
constexpr int kProgressLeftColour = 15;

std::string Repeat(std::uint8_t ch, int n) { return RepeatChar(static_cast<char>(ch), n); }
}  // namespace

void FillArea(const Rect& area, std::uint8_t attr, std::uint8_t ch) {
  // Columns are clipped at the screen width and rows are not. Nothing is drawn when the height is
  // not positive or the clipped right edge falls before left.
  const int right = std::min(area.Right(), ScreenWidth());
  if (area.height <= 0 || right < area.left) return;
  const std::string line = Repeat(ch, right - area.left + 1);
  for (int row = area.top; row <= area.Bottom(); ++row) WriteAt(row, area.left, attr, line);
}

void ShadeArea(const Rect& area, std::uint8_t attr) {
  const int right = std::min(area.Right(), ScreenWidth());
  if (area.height <= 0 || right < area.left) return;
  for (int row = area.top; row <= area.Bottom(); ++row) {
    // Only attributes change here; the characters already on screen stay.
    CurrentConsole().SetAttrs(row, area.left, right - area.left + 1, attr);
  }
}

void DrawFrame(const Rect& area, std::uint8_t frame_attr, std::uint8_t title_attr,
               std::string_view title) {
  const std::string_view s = working_set;
  const int top = area.top, left = area.left, bottom = area.Bottom(), right = area.Right();
  const int w = area.width;
  // inner is the count of edge characters between the two corners.
  const int inner = w - 2;
  WriteAt(top, left, frame_attr, std::string(1, s[0]) + Repeat(s[4], inner) + s[2]);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    WriteAt(row, left, frame_attr, s.substr(6, 1));
    WriteAt(row, right, frame_attr, s.substr(7, 1));
  }
  WriteAt(bottom, left, frame_attr, std::string(1, s[1]) + Repeat(s[5], inner) + s[3]);
  if (!title.empty()) {
    // Clamping at zero keeps the size_t cast from wrapping for widths below 2. The title is
    // centred: width 20 and a 6-character title start at left + 7.
    title = title.substr(0, static_cast<std::size_t>(std::max(inner, 0)));
    WriteAt(top, left + (w - static_cast<int>(title.size())) / 2, title_attr, title);
  }
}

void DrawBox(const Rect& box, std::uint8_t attr, std::uint8_t frame_attr, int style) {
  // Boxes smaller than 2×2 are not drawn. Style 0 fills the whole box with blanks and no frame. A
  // style outside 1–12 leaves the frame set unchanged, so the frame is drawn with whatever set is
  // current.
  if (box.height < 2 || box.width < 2) return;
  if (style != 0) {
    SelectFrameSet(style);
    DrawFrame(box, frame_attr, frame_attr, {});
    FillArea({box.top + 1, box.left + 1, box.height - 2, box.width - 2}, attr, ' ');
  } else {
    FillArea(box, attr, ' ');
  }
}

void DrawEdgedBox(const Rect& box, std::uint8_t attr, int style, int effect, int edge) {
  const std::uint8_t frame_attr = ComposeAttr(0, attr);
  if (effect == kEffectPlain) {
    DrawBox(box, attr, frame_attr, style);
  } else {
    ExplodeBox(box, attr, frame_attr, style);
  }
  const std::uint8_t bright = ComposeAttr(15, attr);
  // Raised brightens the top row (except the last column) and the left column. Sunken brightens
  // the bottom row (from the second column) and the right column.
  if (edge == kEdgeRaised) {
    ShadeArea({box.top, box.left, 1, box.width - 1}, bright);
    ShadeArea({box.top, box.left, box.height, 1}, bright);
  } else if (edge == kEdgeSunken) {
    ShadeArea({box.Bottom(), box.left + 1, 1, box.width - 1}, bright);
    ShadeArea({box.top, box.Right(), box.height, 1}, bright);
  }
}

void ExplodeBox(const Rect& box, std::uint8_t attr, std::uint8_t frame_attr, int style) {
  const int top = box.top, left = box.left, height = box.height, width = box.width;
  // The box starts at its centre: top 0 and height 5 give r1 = 2 and r2 = 3.
  int r1 = top + height / 2, r2 = top + height - height / 2;
  int c1 = left + width / 2, c2 = left + width - width / 2;
  // Columns grow by up to 4 per step against 1 row, so the sides keep pace in wide boxes. Width 40
  // and height 10 give 5, capped at 4; width 20 and height 10 give 3.
  const int step = std::min(width / std::max(height, 1) + 1, 4);
  // At least one box is drawn. The loop stops when all four edges reach the target box, and the
  // last box drawn is the full box.
  do {
    if (r1 > top) --r1;
    if (r2 < top + height) ++r2;
    if (c1 > left) c1 = std::max(c1 - step, left);
    if (c2 < left + width) c2 = std::min(c2 + step, left + width);
    DrawBox({r1, c1, r2 - r1, c2 - c1}, attr, frame_attr, style);
    WaitMs(static_cast<std::uint32_t>(ExplodeStepMs()));
  } while (!(r1 == top && r2 == top + height && c1 == left && c2 == left + width));
}

void DrawShadow(const Rect& box, std::uint8_t attr, int shadow_style) {
  const int top = box.top, left = box.left, height = box.height, width = box.width;
  const int probe_row = top + height + 1;
  // When the cell below the shadow already has the shadow's attribute, the shadow switches to 7
  // (for attributes above 7) or to 8, so that it stays visible.
  if (probe_row <= ScreenHeight() && CurrentConsole().GetCell(probe_row, left).attr == attr) {
    attr = attr > 7 ? 7 : 8;
  }
  if (shadow_style == kShadowRight) {
    // The right shadow is one column wider unless the box reaches the last two screen columns.
    const int x = left + width < ScreenWidth() - 1 ? 1 : 0;
    ShadeArea(Corners(top + 1, left + width, top + height - 1, left + width + x), attr);
    ShadeArea(Corners(top + height, left + 2, top + height, left + width + x), attr);
  } else if (shadow_style == kShadowLeft) {
    // The left shadow is two columns wide, or one when the box starts at column 3 or before.
    const int y = left <= 3 ? 1 : 2;
    ShadeArea(Corners(top + 1, left - y, top + height - 1, left - 1), attr);
    ShadeArea(Corners(top + height, left - y, top + height, left + width - 2), attr);
  }
}

int ShowProgress(std::int32_t row, std::int32_t col, std::int32_t width, std::int32_t attr,
                 std::int32_t current, std::int32_t total) {
  const auto a = static_cast<std::uint8_t>(attr);
  // The scale is written only while current is below 2. Width 20 gives "0%", 14 dots and "100%",
  // with "50%" overwriting indices 9–11.
  if (current < 2) {
    std::string scale = "0%" + RepeatChar('.', width - 6) + "100%";
    const std::size_t half = static_cast<std::size_t>(std::max(width / 2, 1)) - 1;
    if (half + 3 <= scale.size()) scale.replace(half, 3, "50%");
    WriteAt(row + 1, col, a, scale);
  }
  const std::int32_t c = std::min(current, total);
  // Both the count and the total are treated as at least 1, so the bar is never empty. 0 of 10
  // shows 10%, and 1 of 3 rounds to 33, which gives 13 cells at width 40.
  const double ratio = 100.0 * std::max<std::int32_t>(1, c) / std::max<std::int32_t>(1, total);
  const int percent = std::clamp(static_cast<int>(std::floor(ratio + 0.5)), 0, 100);
  const int done = static_cast<int>(static_cast<std::int64_t>(percent) * std::max(width, 0) / 100);
  WriteAt(row, col, a, Repeat(kProgressDone, done));
  // The remaining width - done cells are drawn with foreground colour 15.
  WriteAt(row, col + done, ComposeAttr(kProgressLeftColour, a), Repeat(kProgressLeft, width - done));
  return percent;
}

void WriteShadowedLabel(int row, int col, std::uint8_t label_attr, std::uint8_t shadow_source,
                        std::uint8_t hot_attr, std::string_view text) {
  // Bytes below 32 are not counted as columns of the label.
  const auto visible = static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 32; }));
  WriteFlex(row, col, label_attr, hot_attr, hot_attr, text);
  // The high nibble becomes the low nibble, so the source's background colour is used as a
  // foreground on black. For example, 0x1F gives 1.
  const auto shadow = static_cast<std::uint8_t>(shadow_source / 16);
  WriteAt(row, col + visible, shadow, "\xDF");
  WriteAt(row + 1, col + 1, shadow, Repeat(0xDC, visible));
}

int ExplodeStepMs() { return DetectAdapter() == kAdapterCga ? 20 : 10; }

std::string_view WorkingFrameSet() { return working_set; }

// Numbers outside 1–12 are ignored and keep the current set.
void SelectFrameSet(int n) {
  if (n >= 1 && n <= 12) working_set = kFrameSets[static_cast<std::size_t>(n)];
}

void InitDrawing() { working_set = kFrameSets[0]; }

}  // namespace zemp
