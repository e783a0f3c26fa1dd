#pragma once
// The text console both programs draw on: a buffer of 80-column character cells (a code page 437
// byte and an attribute byte each), an output window with a text attribute for console text output
// (optionally interpreting ANSI escape sequences), the hardware cursor, the blink switch, key input
// as PC key words, the bell, and the display's size and kind.
//
// The buffer, windows, text output and cursor live here; a backend (terminal or in-memory)
// supplies the display, the keys and the bell. Rows and columns count from 1.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells, inclusive on all sides.
struct ScreenRect {
  int top = 1, left = 1, bottom = 25, right = 80;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A key as the PC keyboard service delivers it: scan code in the high byte, character in the low
// byte (Escape 0x011B, the space bar 0x3920, F1 0x3B00).
using KeyWord = std::uint16_t;

// Display adapter codes, as the adapter detection reports them.
enum AdapterCode : std::uint8_t {
  kAdapterNone = 0,
  kAdapterMono = 1,
  kAdapterCga = 2,
  kAdapterEgaMono = 3,
  kAdapterEgaColour = 4,
  kAdapterVgaMono = 5,
  kAdapterVgaColour = 6,
  kAdapterMcgaMono = 7,
  kAdapterMcgaColour = 8,
};

// Cursor shapes: start scan line in the high byte, end line in the low byte; start line bit 5
// set hides the cursor.
inline constexpr std::uint16_t kCursorNormal = 0x0607;
inline constexpr std::uint16_t kCursorHidden = 0x2000;

class Console {
 public:
  static constexpr int kWidth = 80;

  explicit Console(int rows = 25);
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  int Width() const { return kWidth; }
  int Height() const { return rows_; }

  // --- Cells. Writes outside the screen are dropped; reads outside give a blank in attribute 7.
  Cell GetCell(int row, int col) const;
  void SetCell(int row, int col, Cell cell);
  // Characters of text into consecutive cells of one row, cut at the right screen edge.
  void WriteChars(int row, int col, std::uint8_t attr, std::string_view text);
  // Attribute of count cells of one row from col on; characters stay.
  void SetAttrs(int row, int col, int count, std::uint8_t attr);
  // Copies count cells of one row to or from memory (cells off the screen read blank, are not written).
  void ReadCells(int row, int col, int count, Cell* out) const;
  void WriteCells(int row, int col, const Cell* cells, int count);
  // Scrolls the rectangle one row up (or down); the row that comes free is blanked in fill_attr.
  void ScrollUp(ScreenRect rect, std::uint8_t fill_attr);
  void ScrollDown(ScreenRect rect, std::uint8_t fill_attr);

  // --- Text attribute and output window.
  std::uint8_t TextAttr() const { return text_attr_; }
  void SetTextAttr(std::uint8_t attr) { text_attr_ = attr; }
  ScreenRect OutputWindow() const { return window_; }
  // Sets the output window, cut to the screen; an empty rectangle leaves it unchanged.
  void SetOutputWindow(ScreenRect rect);
  // Blanks the output window in the text attribute and puts the cursor at its top-left corner.
  void ClearOutputWindow();

  // --- Console text output at the cursor, inside the output window, in the text attribute.
  // Wraps at the window's right edge and scrolls the window at its bottom. Bytes 7 (bell),
  // 8 (back), 10 (line feed) and 13 (carriage return) act; every other byte is shown. While ANSI
  // output is on, escape sequences (cursor moves, colours, clearing, save/restore cursor) act too.
  void Write(std::string_view bytes);
  // Write followed by a line end (CR LF).
  void WriteLine(std::string_view bytes = {});
  void SetAnsiOutput(bool on);
  bool AnsiOutput() const { return ansi_on_; }

  // --- Hardware cursor, in screen rows and columns.
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }
  void PlaceCursor(int row, int col);
  std::uint16_t CursorShape() const { return cursor_shape_; }
  void SetCursorShape(std::uint16_t shape) {
    cursor_shape_ = shape;
    Changed();
  }
  bool CursorVisible() const { return (cursor_shape_ & 0x2000) == 0; }

  // --- Blinking: on, attribute bit 7 blinks; off, it gives a bright background.
  bool Blinking() const { return blinking_; }
  void SetBlinking(bool on) {
    blinking_ = on;
    Changed();
  }

  // --- Display.
  virtual std::uint8_t Adapter() const = 0;
  // Switches between 25 rows and the tall mode (50 rows, or 43, as far as the display has room).
  // The screen is blanked in attribute 7 and the output window becomes the whole screen.
  // Returns false (and stays at 25 rows) when the display has no room for 43 rows.
  bool SetTallMode(bool on);
  bool TallMode() const { return rows_ > 25; }

  // --- Keys.
  // The first waiting key, left waiting; nothing when no key is waiting.
  virtual std::optional<KeyWord> PeekKey() = 0;
  // Waits for a key and removes it.
  virtual KeyWord ReadKey() = 0;
  // Discards every waiting key.
  virtual void FlushKeys() = 0;
  bool KeyWaiting() { return PeekKey().has_value(); }

  // --- Sound and display updates.
  virtual void Bell() = 0;
  // Brings the display up to date with the buffer (the terminal draws; memory does nothing).
  virtual void Present() {}
  // Takes in what was typed meanwhile without handing out a key, so that a Ctrl-C typed during a
  // wait is seen (the terminal reads its input; memory does nothing).
  virtual void PollInput() {}

  // --- Live display. With live redraw on (the terminal turns it on), the display follows the
  // buffer also while the program works and neither reads a key nor waits: a change of the
  // buffer (cells, cursor, blinking) is drawn by the first change or RefreshIfDue after it once a
  // clock tick (about 55 ms) has passed since the last drawing. File transfers call RefreshIfDue
  // (RefreshDisplayIfDue), so a change just before long file work is drawn during it.
  void SetLiveRedraw(bool on) { live_redraw_ = on; }
  bool LiveRedraw() const { return live_redraw_; }
  // Draws (Present) when live redraw is on, the buffer changed since the last drawing and the
  // clock has moved on by a tick since then.
  void RefreshIfDue();

 protected:
  // Rows the display can show, for the tall mode.
  virtual int DisplayRows() const = 0;
  // A backend's Present calls this once the display shows the buffer.
  void MarkPresented();

 private:
  // Every change of what the display shows goes through here.
  void Changed() {
    changed_ = true;
    if (live_redraw_) RefreshIfDue();
  }
  void PutCell(int row, int col, Cell cell);
  void PutOutputChar(std::uint8_t ch);
  void OutputLineFeed();
  void ClampCursorToWindow();
  bool AnsiByte(std::uint8_t ch);  // true when the byte belonged to an escape sequence
  void AnsiCommand(char final);
  void AnsiApplyColours();
  void FillRect(ScreenRect r, Cell fill);

  int rows_;
  std::vector<Cell> cells_;
  std::uint8_t text_attr_ = 0x07;
  ScreenRect window_;
  int cursor_row_ = 1, cursor_col_ = 1;
  std::uint16_t cursor_shape_ = kCursorNormal;
  bool blinking_ = true;

  // ANSI interpreter state.
  bool ansi_on_ = false;
  int ansi_state_ = 0;  // 0 plain, 1 after Escape, 2 inside "Escape ["
  std::string ansi_params_;
  int ansi_fg_ = 7, ansi_bg_ = 0;  // colours in attribute order (0 black, 1 blue, ...)
  bool ansi_bold_ = false, ansi_blink_ = false, ansi_reverse_ = false, ansi_conceal_ = false;
  int saved_row_ = 1, saved_col_ = 1;  // cursor kept by "Escape [ s", relative to the window

  // Live display state.
  bool live_redraw_ = false;
  bool changed_ = true;              // the buffer changed since the last drawing
  std::uint32_t presented_tick_ = 0;  // clock tick of the last drawing
};

// The console of the running program, set once at start-up (tests install an in-memory console).
// Until one is set, a blank 80x25 in-memory console without keys serves.
Console& CurrentConsole();
void SetConsole(Console* console);  // nullptr restores the built-in one

// RefreshIfDue on the current console: called by long work (file transfers) between its steps.
void RefreshDisplayIfDue();

}  // namespace zemp
