#pragma once
// The line browser: a screen area showing consecutive lines from an overridable line source, with
// movement keys, a status line, help, messages, search and automatic scrolling. FileViewer (the
// lines of a text file) and HelpBrowser (the viewer's key help) specialise it; this is the one
// class family of the programs.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/keyboard.h"

namespace zemp {

// Rows and columns of a browser's area, inclusive.
struct BrowserArea {
  int left = 1, top = 1, right = 80, bottom = 25;
};

// What browsers keep from one view to the next, owned by their user (a reader session, one
// ViewFile call): the automatic scrolling delay in milliseconds, which a digit d typed while
// scrolling makes (d + 1) * 150, and the text last typed into the viewer's value dialog.
struct BrowserMemory {
  std::uint16_t auto_scroll_delay = 750;
  std::string asked_text;
};

// The status-row message when the print device refuses the text with the given status.
std::string PrinterFailureMessage(int status);

class TextBrowser {
 public:
  // The browser keeps memory, which must outlive it.
  TextBrowser(BrowserArea area, std::int32_t line_count, std::uint8_t text_attr,
              BrowserMemory& memory);
  virtual ~TextBrowser() = default;
  TextBrowser(const TextBrowser&) = delete;
  TextBrowser& operator=(const TextBrowser&) = delete;

  // --- Overridable operations.
  // Line n (from 1) as shown; an empty text for a line that cannot be had.
  virtual std::string GetLine(std::int32_t n) = 0;
  // Draws row r (from 1) of the area: the line from the first column, cut or padded to the
  // width, with the cursor at the row's start; while printing, rows below the print-from row also
  // go to the print device.
  virtual void ShowRow(int r);
  // The last page.
  virtual void GoEnd();
  virtual void ShowStatus() {}
  virtual void ShowHelp() {}
  // Reads keys and acts on them until a key it does not handle, which it returns (upper-cased).
  virtual std::uint8_t HandleKey();
  // Asks the user for a text; the plain browser has no dialog and gives an empty text.
  virtual std::string AskValue(std::string_view prompt);
  virtual void ShowMessage(std::string_view text, bool click);
  // Moves the next line below the top line that holds the search text to the top.
  virtual void SearchNext();
  virtual void AnsiDisplay() {}

  // --- Drawing and movement.
  void DrawAllRows();
  void LineDown();
  void LineUp();
  void PageDown();
  void PageUp();
  void GoHome();
  // First column moved by n (negative: left), kept from 1 to 255 - width; all rows drawn.
  void ShiftColumns(int n);
  // Scrolls down line by line, waiting the automatic scrolling delay, until a key other than a
  // digit is pressed or the last page is almost reached.
  void AutoScroll();
  // F and C: asks for the search text (exact for C) and searches.
  void AskAndSearch(bool case_sensitive);
  // Print mode on or off (a form feed ends the printout), then all rows drawn. When the print
  // device refuses a line, printing stops and a message says so.
  void TogglePrint();

  // --- State.
  const BrowserArea& Area() const { return area_; }
  int Height() const { return area_.bottom - area_.top + 1; }
  int Width() const { return area_.right - area_.left + 1; }
  std::int32_t TopLine() const { return top_line_; }
  void SetTopLine(std::int32_t n) { top_line_ = n; }
  std::int32_t LineCount() const { return line_count_; }
  int FirstColumn() const { return first_column_; }
  void SetFirstColumn(int c) { first_column_ = c; }
  std::uint8_t TextAttr() const { return text_attr_; }
  bool HexMode() const { return hex_mode_; }
  bool StripMode() const { return strip_mode_; }
  bool PrintMode() const { return print_mode_; }
  const std::string& SearchText() const { return search_text_; }
  bool CaseSensitive() const { return case_sensitive_; }
  KeyRoutine KeyReader() const { return key_routine_; }
  BrowserMemory& Memory() const { return memory_; }
  // A key through the browser's key routine.
  std::uint8_t ReadKey() { return key_routine_(); }

 protected:
  void SetArea(BrowserArea area) { area_ = area; }
  void SetLineCount(std::int32_t n) { line_count_ = n; }
  void SetTextAttr(std::uint8_t attr) { text_attr_ = attr; }

 private:
  // A line and a line end to the print device; a refusal ends printing with a message and a key.
  void Print(std::string_view line);

  BrowserArea area_;
  std::int32_t top_line_ = 1;
  std::int32_t line_count_ = 0;
  int first_column_ = 1;
  int print_from_row_ = 1;
  std::uint8_t text_attr_;
  bool hex_mode_ = false;
  bool strip_mode_ = false;
  bool print_mode_ = false;
  std::string search_text_;
  bool case_sensitive_ = false;
  KeyRoutine key_routine_;
  BrowserMemory& memory_;
};

// The viewer's key help: 18 fixed lines.
class HelpBrowser final : public TextBrowser {
 public:
  static constexpr int kLines = 18;
  HelpBrowser(BrowserArea area, std::uint8_t text_attr, BrowserMemory& memory);
  std::string GetLine(std::int32_t n) override;
};

}  // namespace zemp
