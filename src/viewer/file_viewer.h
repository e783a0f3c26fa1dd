#pragma once
// The text file viewer: a full-screen, read-only line browser over the buffered text reader, with
// a status line, key help, a search dialog, printing of the shown lines and ANSI replay. ViewFile
// is the entry: it shows a file until Escape is pressed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "viewer/text_browser.h"
#include "viewer/text_reader.h"

namespace zemp {

struct ViewerColours {
  std::uint8_t text = 0x0F;       // the rows
  std::uint8_t window = 0x07;     // the fill of the viewer's windows
  std::uint8_t title = 0x0E;
  std::uint8_t status = 0x0E;
  std::uint8_t highlight = 0x0F;
};

inline constexpr std::uint16_t kViewerBufferSize = 8192;
inline constexpr int kAnsiStartDelay = 50;  // ms between replayed lines
inline constexpr int kAnsiDelayStep = 50;

class FileViewer final : public TextBrowser {
 public:
  enum class OpenResult {
    kReady,       // the file is shown
    kNoMemory,    // no reader could be had; the viewer's window stays open
    kUnreadable,  // the file could not be opened or read; window and reader are closed
  };

  // A viewer on the whole screen from row top_row down (rows above it stay for the caller, for
  // example a message header); nothing is drawn until Open. It keeps memory, which must
  // outlive it.
  FileViewer(ViewerColours colours, BrowserMemory& memory, int top_row = 1);
  // Closes the window and the reader when they are still open.
  ~FileViewer() override;

  // Opens the viewer's window titled " VIEW : " + title + " " and the reader on the file. With
  // kNoMemory or kUnreadable a message has been shown and a key read.
  OpenResult Open(std::string_view file_name, std::string_view title);
  // Closes the window and the reader (once).
  void Close();
  // Whether any of the first 20 lines holds Escape followed by "[".
  bool StartsWithAnsi();

  std::string GetLine(std::int32_t n) override;
  void ShowStatus() override;
  void ShowHelp() override;
  std::string AskValue(std::string_view prompt) override;
  void ShowMessage(std::string_view text, bool click) override;
  void AnsiDisplay() override;

  int StatusRow() const { return status_row_; }
  int AnsiDelay() const { return ansi_delay_; }
  const TextReader* Reader() const { return reader_.get(); }

 private:
  ViewerColours colours_;
  std::unique_ptr<TextReader> reader_;
  bool window_open_ = false;
  int last_window_row_;
  int status_row_;
  int status_col_;
  int ansi_delay_ = kAnsiStartDelay;
};

// Shows the file until Escape is pressed, then puts the screen and the text attribute back; the
// view starts with a fresh BrowserMemory. When
// no reader can be had: "Not enough memory." on the console and as an exit note, and
// ProgramExit{kFailureExitCode}.
void ViewFile(std::string_view file_name, std::string_view title, std::uint8_t text_colour,
              std::uint8_t window_colour, std::uint8_t title_colour, std::uint8_t status_colour,
              std::uint8_t highlight_colour);

}  // namespace zemp
