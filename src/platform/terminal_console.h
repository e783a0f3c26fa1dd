#pragma once
// The console on a real terminal, through ncursesw: the cell buffer drawn at the terminal's
// top-left corner with code page 437 glyphs and PC colours, terminal keys as PC key words, the
// bell. The terminal is restored when the console goes, and on fatal signals; a resized terminal
// is redrawn.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"

namespace zemp {

class TerminalConsole final : public Console {
 public:
  // Opens the terminal. Without a terminal on standard input and output, with one smaller than
  // 80x25, or when curses cannot start, nothing is touched: the answer is null and *why holds a
  // one-line reason.
  static std::unique_ptr<TerminalConsole> Open(std::string* why);
  ~TerminalConsole() override;

  std::uint8_t Adapter() const override;
  std::optional<KeyWord> PeekKey() override;
  KeyWord ReadKey() override;
  void FlushKeys() override;
  void Bell() override;
  void Present() override;

 protected:
  int DisplayRows() const override;

 private:
  TerminalConsole();
  // Moves every key the terminal has ready into the queue; with wait set, waits for one.
  void Pump(bool wait);
  void Redraw();
  int PairFor(int fg, int bg);

  std::deque<KeyWord> keys_;
  std::vector<Cell> shown_;  // what the terminal shows, for drawing only changed cells
  bool shown_valid_ = false;
  bool shown_blinking_ = true;
  int shown_rows_ = 0;
  bool colour_ = false;
  bool colours16_ = false;
  std::vector<bool> pair_ready_;
  void* screen_ = nullptr;  // the curses SCREEN
};

// Writes "<program>: <why>" on standard error and gives the exit code of a missing terminal, 2.
int ReportNoTerminal(std::string_view program, std::string_view why);

}  // namespace zemp
