#pragma once
// The console on a real terminal, through ncursesw: the cell buffer drawn at the terminal's
// top-left corner with code page 437 glyphs and PC colours, terminal keys as PC key words, the
// bell.
//
// Terminals that lack something still serve:
// - without colours, attributes show as reverse, bold, underline, dim and blink (terminal_style.h),
//   and the console reports a monochrome display;
// - without a UTF-8 locale, a glyph the locale cannot show is drawn from the terminal's
//   line-drawing set where it has a look-alike, else as a plain ASCII stand-in (cp437.h);
// - with TERM unset or naming a type the terminal database does not know, the VT100 is assumed.
// A terminal resized below the logical screen shows a notice asking to enlarge it; keys typed
// meanwhile wait in order and reach the program once the screen is whole again, and the screen is
// drawn anew. The display follows the buffer while the program works (live redraw, console.h);
// ZEMP_LIVE_REDRAW=0 in the environment turns that off, for measuring its cost. Ctrl-C and SIGINT
// are the program's interrupt (interrupt.h), never a key; a second SIGINT before the program has
// stopped ends it at once. The terminal is restored when the console goes and on fatal signals (a
// closed terminal's SIGHUP among them), which then end the process with their usual status. When the
// terminal is gone while the program waits for a key (its SIGHUP ignored, as under nohup), the
// wait ends the run with ProgramExit{kNoTerminalExitCode}.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"

namespace zemp {

// Exit code of a run without a usable terminal.
inline constexpr int kNoTerminalExitCode = 2;

class TerminalConsole final : public Console {
 public:
  // Opens the terminal. Without a terminal on standard input and output, with one smaller than
  // 80x25, with TERM=dumb or a type that cannot place the cursor, or when curses cannot start,
  // nothing is touched: the answer is null and *why holds a one-line reason.
  static std::unique_ptr<TerminalConsole> Open(std::string* why);
  ~TerminalConsole() override;

  std::uint8_t Adapter() const override;
  std::optional<KeyWord> PeekKey() override;
  KeyWord ReadKey() override;
  void FlushKeys() override;
  void Bell() override;
  void Present() override;
  void PollInput() override;

 protected:
  int DisplayRows() const override;

 private:
  // How a code page 437 byte is put on this terminal.
  struct Glyph {
    wchar_t ch = L' ';
    bool line_drawing = false;  // a letter of the terminal's line-drawing set
  };

  TerminalConsole();
  void ChooseGlyphs(bool utf8);
  // Moves every key the terminal has ready into the queue; with wait set, first waits until a key
  // can be handed to the program.
  void Pump(bool wait);
  bool KeyDeliverable() const;
  bool TooSmall() const;
  void Draw();
  void DrawNotice();
  short PairFor(int fg, int bg);

  std::deque<KeyWord> keys_;
  std::vector<Cell> shown_;  // what the terminal shows, for drawing only changed cells
  bool shown_valid_ = false;
  bool shown_blinking_ = true;
  int shown_rows_ = 0;
  bool full_redraw_ = true;  // the next drawing starts from a cleared terminal
  bool colour_ = false;
  bool colours16_ = false;
  std::array<short, 256> pairs_{};  // colour pair of each colour combination; 0 none yet, -1 none left
  short next_pair_ = 1;
  std::array<Glyph, 256> glyphs_{};
  void* screen_ = nullptr;  // the curses SCREEN
};

// "<program>: <text>" as a line on standard error.
void WriteErrorLine(std::string_view program, std::string_view text);

// Writes "<program>: <why>" on standard error and gives the exit code of a missing terminal.
int ReportNoTerminal(std::string_view program, std::string_view why);

}  // namespace zemp
