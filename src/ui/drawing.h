#pragma once
// The drawing steps of windows: filled and recoloured areas, frames from the frame character sets,
// plain, edged and exploding boxes, shadows, the progress bar with its scale, and shadowed labels.
// None of them moves the cursor.
#include <cstdint>
#include <string_view>

#include "ui/screen.h"

namespace zemp {

// Shadow styles.
inline constexpr int kShadowNone = 11;
inline constexpr int kShadowRight = 12;  // to the right and below
inline constexpr int kShadowLeft = 13;   // to the left and below
// Open effects.
inline constexpr int kEffectExplode = 20;
inline constexpr int kEffectPlain = 21;
// Edge styles of edged boxes.
inline constexpr int kEdgeRaised = 7;
inline constexpr int kEdgeSunken = 8;
// Frame styles: the frame character sets windows and boxes use.
inline constexpr int kFrameNone = 0;
inline constexpr int kFrameSingle = 3;  // single lines
inline constexpr int kFrameDouble = 4;  // double lines
inline constexpr int kFramePanel = 11;  // panel windows

// Every cell of the rectangle gets the character and the attribute (its right edge limited to the
// screen width; nothing when it has no rows).
void FillArea(const Rect& area, std::uint8_t attr, std::uint8_t ch);
// Every cell of the rectangle gets the attribute; characters stay.
void ShadeArea(const Rect& area, std::uint8_t attr);

// A frame from working set 0: corners, lines and sides, and a centred title cut to the inside.
void DrawFrame(const Rect& area, std::uint8_t frame_attr, std::uint8_t title_attr,
               std::string_view title);
// A box filled with blanks in attr, framed with set style in frame_attr (style 0: no frame).
void DrawBox(const Rect& box, std::uint8_t attr, std::uint8_t frame_attr, int style);
// A box whose frame is black on attr's background, with raised or sunken white edge lines;
// effect kEffectPlain draws at once, anything else explodes.
void DrawEdgedBox(const Rect& box, std::uint8_t attr, int style, int effect, int edge);
// DrawBox growing from the centre, one step per explode delay.
void ExplodeBox(const Rect& box, std::uint8_t attr, std::uint8_t frame_attr, int style);
// Recolours the cells of the shadow of a box (styles kShadowRight, kShadowLeft; others nothing).
void DrawShadow(const Rect& box, std::uint8_t attr, int shadow_style);

// A progress bar of width cells at row, col with its scale line below on the first calls
// (current below 2); returns the percentage shown, 0 to 100.
int ShowProgress(std::int32_t row, std::int32_t col, std::int32_t width, std::int32_t attr,
                 std::int32_t current, std::int32_t total);

// A label with a half-block shadow right of and under it; bytes 1 around a letter mark it hot.
void WriteShadowedLabel(int row, int col, std::uint8_t label_attr, std::uint8_t shadow_source,
                        std::uint8_t hot_attr, std::string_view text);

// The delay of one explode or implode step: 10 ms, 20 ms on a CGA display.
int ExplodeStepMs();

// The working frame set (set 0) as 8 characters: top-left, bottom-left, top-right,
// bottom-right, top line, bottom line, left side, right side.
std::string_view WorkingFrameSet();
// Copies frame set n (1-12) into the working set; other numbers leave it as it is.
void SelectFrameSet(int n);

}  // namespace zemp
