#pragma once
// The window stack: framed rectangles that pop up over each other (saving the cells they cover),
// carry titles, and are closed in the reverse order. Record 0 is the whole screen and is never
// closed; at most 30 windows are open above it.
#include <array>
#include <cstdint>
#include <string_view>

#include "ui/drawing.h"
#include "ui/screen.h"

namespace zemp {

struct WindowRecord {
  std::uint8_t top = 0;
  std::uint8_t left = 0;
  std::uint8_t height = 0;        // frame included
  std::uint8_t outer_height = 0;  // panel windows: height of the outer panel
  std::uint8_t width = 0;         // frame included
  std::uint8_t attr = 0;          // inside
  std::uint8_t frame_attr = 0;
  std::uint8_t frame_style = 0;   // 0 no frame, kFramePanel for panel windows
  std::uint8_t shadow_style = 0;
  std::uint8_t open_effect = 0;
  std::uint8_t cursor_col = 0;    // cursor when another window was opened over this one,
  std::uint8_t cursor_row = 0;    // relative to this window's output window
  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

inline constexpr int kMaxWindows = 30;

struct WindowStack {
  std::array<WindowRecord, kMaxWindows + 1> records{};
  std::array<AreaBuffer, kMaxWindows + 1> saved{};
  int top = 0;  // number of the top window, 0 to 30
};

// The module's stack, for looking at.
const WindowStack& Windows();
int WindowCount();  // windows open above record 0

// Title edges and placements.
inline constexpr int kTitleTop = 4;
inline constexpr int kTitleBottom = 5;
inline constexpr int kTitleLeft = 7;
inline constexpr int kTitleRight = 8;
inline constexpr int kTitleCentre = 10;

// Empties the stack; record 0 becomes the whole screen. With clear set the text attribute
// becomes attr and the screen is cleared.
void InitWindows(std::uint8_t attr, bool clear);

// How a window looks: inside and frame attributes, frame set (0 no frame), shadow and how it opens.
struct WindowStyle {
  std::uint8_t attr = 0x07;
  std::uint8_t frame_attr = 0x07;
  int frame_style = 0;
  int shadow_style = kShadowNone;
  int effect = kEffectPlain;
};

// Each open takes the window's rectangle, frame included, and returns false, after writing two
// bells and "Too Many Windows!" through console text output, when 30 windows are open already;
// nothing is opened then.
bool OpenWindow(const Rect& box, const WindowStyle& style);
// Frame styles outside 2-4 become 3; the frame is black on attr's background with edge lines
// (kEdgeRaised or kEdgeSunken).
bool OpenFramedWindow(const Rect& box, const WindowStyle& style, int edge);
bool OpenSunkenWindow(const Rect& box, const WindowStyle& style);
// A raised outer panel of outer_height rows around a sunken inner box.
bool OpenPanelWindow(const Rect& box, int outer_height, std::uint8_t attr, int shadow_style,
                     int effect);
// A framed window of 3 rows around a blinking message grown from its centre.
bool OpenStatusWindow(int row, int col, std::uint8_t attr, std::uint8_t frame_attr,
                      std::uint8_t text_attr, std::string_view text);
// OpenStatusWindow centred a little above the middle of the screen.
bool ShowStatusWindow(std::uint8_t attr, std::uint8_t frame_attr, std::uint8_t text_attr,
                      std::string_view text);

void CloseWindow();
void CloseWindowAnimated();
void CloseAllWindows();
void CloseAllWindowsAnimated();

// The top window's area (its inside when it has a frame) becomes the output window again.
void SelectTopWindow();

// A title on the top window's top (kTitleTop) or bottom (kTitleBottom) border, placed left,
// right or centred; shift 1 moves it one row up, shift 2 one row down.
void WriteTitle(int edge, int placement, std::uint8_t attr, std::string_view text);
void WriteTitleShifted(int edge, int placement, int shift, std::uint8_t attr,
                       std::string_view text);

}  // namespace zemp
