/*
 * Drives the full-screen viewer of one text file. ViewFile saves the screen, builds a FileViewer
 * and calls Open, which opens the window and a TextReader and narrows the browser's area to the
 * rows under the title. The inherited TextBrowser then draws rows through GetLine, which takes
 * each line from the reader and shapes it with DisplayLine. The status row below the window is
 * shared by ShowStatus, ShowMessage and the ANSI replay. A file whose first lines hold ANSI
 * escapes is replayed once before browsing starts.
 */
#include "viewer/file_viewer.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/program_exit.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/windows.h"
#include "util/strings.h"
#include "viewer/display_line.h"

namespace zemp {
namespace {

constexpr int kAnsiCheckLines = 20;

// Key words the ANSI replay reacts to (either keyboard's "-" and "+").
constexpr KeyWord kReplayEscape = 283;
constexpr KeyWord kReplayMinus = 3117;
constexpr KeyWord kReplayPadMinus = 18989;
constexpr KeyWord kReplayPlus = 3371;
constexpr KeyWord kReplayPadPlus = 20011;
constexpr KeyWord kReplaySpace = 14624;

// Text of a "~"-highlighted string padded with blanks to `cells` shown cells.
std::string PadShown(std::string_view text, int cells) {
  // Each "~" switches highlighting and takes no cell, so the marks are added to the pad length: a
  // text with two marks and cells 80 is padded to 82 characters.
  const auto marks = static_cast<int>(std::count(text.begin(), text.end(), '~'));
  return PadRight(text, cells + marks);
}

}  // namespace

FileViewer::FileViewer(ViewerColours colours, BrowserMemory& memory, int top_row)
    : TextBrowser({1, top_row, ScreenWidth(), ScreenHeight()}, 0, colours.text, memory),
      colours_(colours) {
  // With a 25-row screen and top_row 1 the area's bottom is 25, so the window ends at row 24 and
  // row 25 holds the status. The line count stays 0 until Open.
  const BrowserArea& a = Area();
  last_window_row_ = std::min(ScreenHeight() - 1, a.bottom);
  status_row_ = std::min(ScreenHeight(), last_window_row_ + 1);
  status_col_ = a.left;
}

FileViewer::~FileViewer() { Close(); }

FileViewer::OpenResult FileViewer::Open(std::string_view file_name, std::string_view title) {
  const BrowserArea a = Area();
  window_open_ = OpenWindow({a.top, a.left, last_window_row_ - a.top + 1, a.right - a.left + 1},
                            {.attr = colours_.window, .frame_attr = colours_.text});
  std::string caption = " VIEW : ";
  caption.append(title).append(" ");
  WriteTitle(kTitleTop, kTitleCentre, colours_.title, caption);
  ShowMessage("Reading ...", false);

  reader_ = OpenReader(file_name, kViewerBufferSize);
  // On kNoMemory the window stays open; ViewFile closes it itself before writing its message.
  if (!reader_) {
    ShowMessage("Big Problem ???? .. Any Key", true);
    ReadKey();
    return OpenResult::kNoMemory;
  }
  const std::int16_t status = ReaderStatus(*reader_);
  if (status != kReaderOk && status != kReaderEndOfFile) {
    ShowMessage(ReaderStatusText(*reader_) + " .. any Key", true);
    ReadKey();
    Close();
    return OpenResult::kUnreadable;
  }
  // The area is narrowed only on success: the row holding the title is left out, and the rows end
  // at the window's last row.
  SetArea({a.left, a.top + 1, a.right, last_window_row_});
  SetLineCount(ReaderLineCount(*reader_));
  SetTextAttr(colours_.text);
  return OpenResult::kReady;
}

void FileViewer::Close() {
  if (window_open_) {
    CloseWindow();
    window_open_ = false;
  }
  CloseReader(reader_);
}

bool FileViewer::StartsWithAnsi() {
  // Lines come through GetLine, so the test sees the shown form; ViewFile calls this before any
  // mode is switched on. A file of fewer than 20 lines is checked to its end.
  const std::int32_t last = std::min<std::int32_t>(kAnsiCheckLines, LineCount());
  for (std::int32_t n = 1; n <= last; ++n) {
    if (GetLine(n).find("\x1B[") != std::string::npos) return true;
  }
  return false;
}

std::string FileViewer::GetLine(std::int32_t n) {
  if (!reader_) return {};
  ReaderGotoLine(*reader_, n);
  if (ReaderStatus(*reader_) != kReaderOk) {
    ReaderClearStatus(*reader_);
    return {};
  }
  return DisplayLine(reader_->currentLine, {.hex = HexMode(), .strip = StripMode()},
                     ScreenWidth());
}

void FileViewer::ShowStatus() {
  const int row = status_row_, col = status_col_;
  const std::uint8_t hi = colours_.highlight, st = colours_.status;
  const int cells = ScreenWidth() - col + 1;
  WriteHighlighted(row, col, hi, st, PadShown(" ~PgDn,PgUp,Home,End,\x18,\x19,\x1B,\x1A~", cells));
  WriteHighlighted(row, col + 30, hi, st, "~Line : ~" + std::to_string(TopLine()));
  WriteHighlighted(row, col + 43, hi, st, "~Col : ~" + std::to_string(FirstColumn()));
  WriteHighlighted(row, col + 54, hi, st, "~Strip[~" + PairWord(StripMode(), 0) + "~]~");
  WriteHighlighted(row, col + 66, hi, st, "~Print[~" + PairWord(PrintMode(), 0) + "~]~");
}

void FileViewer::ShowMessage(std::string_view text, bool click) {
  if (click) ClickTone();
  // Messages start at column 1 whatever the status column is, and padding to the screen width
  // clears the old text on the row.
  WriteAt(status_row_, 1, colours_.status, "> ");
  WriteAt(status_row_, 3, colours_.status, PadRight(text, ScreenWidth() - 2));
}

void FileViewer::ShowHelp() {
  // The window starts at row 2, column 20 and is 22 rows by 40 columns. The help area inside it,
  // columns 22 to 58 and rows 4 to 21, is exactly HelpBrowser::kLines rows high. If the window
  // cannot open, help is skipped.
  if (!OpenWindow({2, 20, 22, 40}, {.attr = colours_.window,
                                    .frame_attr = colours_.text,
                                    .frame_style = kFrameSingle,
                                    .shadow_style = kShadowLeft})) {
    return;
  }
  WriteTitle(kTitleTop, kTitleCentre, colours_.title, " VIEW : HELP ");
  WriteTitle(kTitleBottom, kTitleLeft, static_cast<std::uint8_t>(colours_.status | BlinkBit()),
             " Any Key Continues ");
  HelpBrowser help({22, 4, 58, 21}, colours_.text, Memory());
  help.DrawAllRows();
  ReadKey();
  FlushKeyboard();
  CloseWindow();
  DrawAllRows();
}

std::string FileViewer::AskValue(std::string_view prompt) {
  std::string label(prompt);
  label += ' ';
  std::uint8_t exit_key = 0;
  // The typed text lives in BrowserMemory, so it is handed to the dialog again on the next call
  // and outlives this viewer.
  std::string& asked = Memory().asked_text;
  InputDialog(asked, " ENTER VALUE ", label, colours_.text, colours_.highlight, colours_.status, 0,
              exit_key);
  // Any exit other than Enter gives an empty text, which makes the search do nothing.
  return exit_key == kCodeEnter ? asked : std::string();
}

void FileViewer::AnsiDisplay() {
  Console& con = CurrentConsole();
  ScreenSave screen;
  SaveScreen(screen);
  const BrowserArea& a = Area();
  FillArea(Corners(a.top, a.left, a.bottom, a.right), TextAttr(), ' ');
  WriteAt(status_row_, 1, colours_.status, PadRight(" ", ScreenWidth()));
  WriteHighlighted(status_row_, status_col_, colours_.highlight, colours_.status,
                   "            ~+~ Speed Up    ~-~ Slow Down    ~Space~ - Pause    ~ESC~ - Stop");
  con.SetOutputWindow({a.top, a.left, a.bottom, a.right});
  con.SetTextAttr(TextAttr());
  con.PlaceCursor(a.top, a.left);
  // Switched on after the text attribute is set, so that the replay starts in the text colour.
  con.SetAnsiOutput(true);
  int delay = ansi_delay_;
  for (std::int32_t n = 1; n <= LineCount(); ++n) {
    const std::string t = GetLine(n);
    // A line holding @WAIT@ in any case pauses for a key before the line is written.
    if (ContainsNoCase("@WAIT@", t)) {
      con.WriteLine(".. any key continues ..");
      ReadKey();
      FlushKeyboard();
    }
    con.WriteLine(t);
    KeyWord key = 0;
    if (PollKey(key)) {
      if (key == kReplayEscape) break;
      // Example: from 50 ms, minus gives 100 ms, and plus pressed twice from there gives 0 ms, the
      // lowest delay.
      if (key == kReplayMinus || key == kReplayPadMinus) delay += kAnsiDelayStep;
      if (key == kReplayPlus || key == kReplayPadPlus) delay = std::max(0, delay - kAnsiDelayStep);
      if (key == kReplaySpace) {
        ReadKey();
        FlushKeyboard();
      }
    }
    WaitMs(static_cast<std::uint32_t>(delay));
  }
  ansi_delay_ = delay;
  WriteAt(status_row_, 1, colours_.status, PadRight(" ... Any key Continues ..", ScreenWidth()));
  ReadKey();
  RestoreScreen(screen);
  con.SetAnsiOutput(false);
  SelectTopWindow();
}

void ViewFile(std::string_view file_name, std::string_view title, std::uint8_t text_colour,
              std::uint8_t window_colour, std::uint8_t title_colour, std::uint8_t status_colour,
              std::uint8_t highlight_colour) {
  Console& con = CurrentConsole();
  ScreenSave screen;
  SaveScreen(screen);
  const std::uint8_t kept_attr = con.TextAttr();
  con.SetTextAttr(text_colour);
  const std::string name = UpperCaseStr(file_name);
  const std::string shown_title = DefaultIfBlank(title, name);
  con.SetOutputWindow({1, 1, ScreenHeight(), ScreenWidth()});
  {
    BrowserMemory memory;
    FileViewer viewer({text_colour, window_colour, title_colour, status_colour, highlight_colour},
                      memory);
    const FileViewer::OpenResult opened = viewer.Open(name, shown_title);
    if (opened == FileViewer::OpenResult::kNoMemory) {
      viewer.Close();  // so that the message is not covered by the cells behind the window
      con.WriteLine("Not enough memory.");
      AddExitNote("Not enough memory.");  // the screen goes with the terminal's restore
      throw ProgramExit{kFailureExitCode};
    }
    if (opened == FileViewer::OpenResult::kReady) {
      if (viewer.StartsWithAnsi()) viewer.AnsiDisplay();
      viewer.GoHome();
      // HandleKey returns only keys it does not handle; all of them except Escape are ignored
      // here.
      while (viewer.HandleKey() != kCodeEscape) {
      }
    }
  }  // the viewer closes its window and reader here
  RestoreScreen(screen);
  con.SetTextAttr(kept_attr);
}

}  // namespace zemp
