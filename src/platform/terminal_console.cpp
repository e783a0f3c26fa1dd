#include "platform/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/interrupt.h"
#include "platform/program_exit.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_style.h"

// Last: it defines a macro for every terminfo capability name.
#include <term.h>

namespace zemp {

namespace {
// --- Restoring the terminal from a signal handler: only async-signal-safe calls there.
struct termios saved_termios;
bool termios_saved = false;
char reset_sequence[256];
std::size_t reset_length = 0;
volatile std::sig_atomic_t terminal_active = 0;

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGFPE,
                                 SIGSEGV, SIGBUS, SIGPIPE, SIGTERM, SIGXCPU, SIGXFSZ};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);
struct sigaction previous_actions[kSignalCount];
bool handler_installed[kSignalCount];

void RestoreFromSignal(int sig) {
  if (terminal_active) {
    terminal_active = 0;
    // A terminal that has stopped reading must not hold the process: the reset is written only
    // as far as it goes at once, and the modes are set without waiting for output to drain.
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags != -1) ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    if (reset_length > 0) {
      ssize_t ignored = ::write(STDOUT_FILENO, reset_sequence, reset_length);
      (void)ignored;
    }
    if (flags != -1) ::fcntl(STDOUT_FILENO, F_SETFL, flags);
    if (termios_saved) {
      ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
      ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
  }
  // End with the conventional status of the signal.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// How long one wait for a key lasts before the wait looks at the interrupt again.
constexpr int kWaitSliceMs = 100;

// True when standard input has hung up: it reports an end or an error without any byte to read.
bool InputHungUp() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, 0) <= 0) return false;
  if (in.revents & (POLLERR | POLLNVAL)) return true;
  int waiting = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return true;
  return waiting == 0 && (in.revents & (POLLHUP | POLLIN)) != 0;
}

// SIGINT asks the program to stop at its next safe point; a second one before that ends it at once
// like any fatal signal.
void InterruptFromSignal(int sig) {
  if (InterruptRequested()) {
    RestoreFromSignal(sig);
    return;
  }
  RequestInterrupt();
}

void AppendCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const std::size_t n = std::strlen(value);
  if (reset_length + n >= sizeof reset_sequence) return;
  std::memcpy(reset_sequence + reset_length, value, n);
  reset_length += n;
}

// A signal the process was started with ignored (SIGHUP under nohup, SIGINT in a background
// job) stays ignored.
void InstallSignalHandlers() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    handler_installed[i] = false;
    struct sigaction current {};
    if (sigaction(kFatalSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (kFatalSignals[i] == SIGINT) {
      // Not restarted: a wait for a key ends with the signal.
      action.sa_handler = &InterruptFromSignal;
      action.sa_flags = 0;
    } else {
      action.sa_handler = &RestoreFromSignal;
      action.sa_flags = SA_RESETHAND;
    }
    handler_installed[i] = sigaction(kFatalSignals[i], &action, &previous_actions[i]) == 0;
  }
}

void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (handler_installed[i]) sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
    handler_installed[i] = false;
  }
}

// PC colour numbers (blue = 1) to curses colours (red = 1).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The terminal type assumed when TERM is unset or unknown: what nearly every terminal understands.
constexpr const char* kFallbackTerminal = "vt100";

enum class TypeCheck { kUsable, kCannotPlaceCursor, kUnknown };

bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// Looks the type up in the terminal database (nothing is sent to the terminal).
TypeCheck CheckTerminalType(const std::string& name) {
  if (name.empty()) return TypeCheck::kUnknown;
  int status = 0;
  if (setupterm(name.c_str(), STDOUT_FILENO, &status) != OK) {
    return status == 1 ? TypeCheck::kCannotPlaceCursor : TypeCheck::kUnknown;  // 1: hard copy
  }
  const bool usable = HasCapability("cup") && HasCapability("clear");
  del_curterm(cur_term);
  return usable ? TypeCheck::kUsable : TypeCheck::kCannotPlaceCursor;
}

// True when the locale's name asks for UTF-8 ("en_US.UTF-8", "de_DE.utf8").
bool NamesUtf8(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

// Takes the user's locale; when it is not installed but names UTF-8, the built-in UTF-8 one
// serves for the characters. True when the characters are UTF-8.
bool TakeLocale() {
  if (std::setlocale(LC_ALL, "") == nullptr) {
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(var);
      if (value != nullptr && *value != '\0') {
        name = value;
        break;
      }
    }
    if (name != nullptr && NamesUtf8(name)) std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// True when the locale's character set has the character, one cell wide.
bool LocaleShows(char32_t ch) {
  const auto wide = static_cast<wchar_t>(ch);
  if (::wcwidth(wide) != 1) return false;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, wide, &state) != static_cast<std::size_t>(-1);
}

// The text in lines of at most width characters, broken between words.
std::vector<std::string> WrapWords(const std::string& text, std::size_t width) {
  std::vector<std::string> out;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at).substr(0, width);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}
}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return fail("needs a terminal on standard input and output");
  }
  struct winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return fail("cannot read the terminal size");
  if (ws.ws_col < kWidth || ws.ws_row < 25) {
    return fail("needs a terminal of at least 80x25; this one is " + std::to_string(ws.ws_col) + "x" +
                std::to_string(ws.ws_row));
  }
  const char* term_variable = std::getenv("TERM");
  std::string term = term_variable ? term_variable : "";
  if (term == "dumb") return fail("needs a full-screen terminal; TERM=dumb cannot place the cursor");
  switch (CheckTerminalType(term)) {
    case TypeCheck::kUsable:
      break;
    case TypeCheck::kCannotPlaceCursor:
      return fail("needs a full-screen terminal; TERM=" + term + " cannot place the cursor");
    case TypeCheck::kUnknown:
      term = kFallbackTerminal;
      if (CheckTerminalType(term) != TypeCheck::kUsable) {
        return fail(std::string("cannot find the terminal type ") + kFallbackTerminal +
                    " in the terminal database (TERM is unset or unknown)");
      }
      break;
  }
  const bool utf8 = TakeLocale();
  termios_saved = ::tcgetattr(STDIN_FILENO, &saved_termios) == 0;
  SCREEN* screen = newterm(term.c_str(), stdout, stdin);
  if (screen == nullptr) return fail("cannot use the terminal type " + term);
  set_term(screen);

  reset_length = 0;
  for (const char* cap : {"rmacs", "sgr0", "rmkx", "cnorm", "rmcup"}) AppendCapability(cap);
  terminal_active = 1;
  InstallSignalHandlers();

  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  for (const KeySequence& k : ExtraKeySequences()) define_key(std::string(k.sequence).c_str(), k.curses_code);

  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  console->screen_ = screen;
  if (has_colors() && start_color() == OK && COLORS >= 8) {
    console->colour_ = true;
    console->colours16_ = COLORS >= 16;
  }
  console->ChooseGlyphs(utf8);
  // ZEMP_LIVE_REDRAW=0 draws only when a key is read or a wait runs (for comparing the cost).
  const char* live = std::getenv("ZEMP_LIVE_REDRAW");
  console->SetLiveRedraw(live == nullptr || std::strcmp(live, "0") != 0);
  console->Present();
  return console;
}

TerminalConsole::TerminalConsole() : Console(25) {}

TerminalConsole::~TerminalConsole() {
  if (terminal_active) {
    curs_set(1);
    endwin();
    terminal_active = 0;
  }
  RemoveSignalHandlers();
  if (screen_) delscreen(static_cast<SCREEN*>(screen_));
}

void TerminalConsole::ChooseGlyphs(bool utf8) {
  // The letters of the line-drawing set the terminal has: the first of each pair in "acsc".
  std::string line_drawing;
  const char* acsc = tigetstr("acsc");
  if (HasCapability("smacs") && acsc != nullptr && acsc != reinterpret_cast<char*>(-1)) {
    for (std::size_t i = 0; acsc[i] != '\0' && acsc[i + 1] != '\0'; i += 2) line_drawing += acsc[i];
  }
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t glyph = Cp437Glyph(byte);
    Glyph& out = glyphs_[byte];
    if ((glyph >= 0x20 && glyph < 0x7F) || utf8 || LocaleShows(glyph)) {
      out = {static_cast<wchar_t>(glyph), false};
      continue;
    }
    // The line-drawing letter goes out as it is; curses maps it to the terminal's own on output.
    const char letter = Cp437LineDrawing(byte);
    if (letter != 0 && line_drawing.find(letter) != std::string::npos) {
      out = {static_cast<wchar_t>(letter), true};
    } else {
      out = {static_cast<wchar_t>(Cp437Ascii(byte)), false};
    }
  }
}

std::uint8_t TerminalConsole::Adapter() const { return colour_ ? kAdapterVgaColour : kAdapterVgaMono; }

int TerminalConsole::DisplayRows() const { return LINES; }

short TerminalConsole::PairFor(int fg, int bg) {
  const int key = colours16_ ? fg + 16 * bg : (fg & 7) + 8 * (bg & 7);
  short& pair = pairs_[static_cast<std::size_t>(key)];
  if (pair == 0) {
    const auto curses_colour = [&](int c) {
      return static_cast<short>(kCursesColour[c & 7] + (colours16_ && (c & 8) ? 8 : 0));
    };
    if (next_pair_ < COLOR_PAIRS && init_pair(next_pair_, curses_colour(fg), curses_colour(bg)) == OK) {
      pair = next_pair_++;
    } else {
      pair = -1;
    }
  }
  return pair;
}

bool TerminalConsole::TooSmall() const { return COLS < kWidth || LINES < Height(); }

bool TerminalConsole::KeyDeliverable() const { return !keys_.empty() && !TooSmall(); }

void TerminalConsole::Present() {
  if (!terminal_active) return;
  Pump(false);
  Draw();
  MarkPresented();
}

void TerminalConsole::PollInput() {
  if (terminal_active) Pump(false);
}

void TerminalConsole::Draw() {
  if (!terminal_active) return;
  if (TooSmall()) {
    DrawNotice();
    return;
  }
  const int rows = Height();
  if (full_redraw_) {
    clearok(curscr, TRUE);
    erase();
    full_redraw_ = false;
    shown_valid_ = false;
  }
  if (!shown_valid_ || shown_rows_ != rows || shown_blinking_ != Blinking()) {
    shown_.assign(static_cast<std::size_t>(rows) * kWidth, Cell{});
    shown_valid_ = false;
    shown_rows_ = rows;
    shown_blinking_ = Blinking();
  }
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= kWidth; ++col) {
      const Cell cell = GetCell(row, col);
      Cell& before = shown_[static_cast<std::size_t>(row - 1) * kWidth + (col - 1)];
      if (shown_valid_ && before == cell) continue;
      before = cell;
      attr_t attrs = A_NORMAL;
      short pair = -1;
      bool blank = false;
      if (colour_) {
        const int fg = cell.attr & 0x0F;
        int bg = (cell.attr >> 4) & 0x07;
        if (cell.attr & 0x80) {
          if (Blinking()) {
            attrs |= A_BLINK;
          } else {
            bg |= 8;
          }
        }
        if (!colours16_ && (fg & 8)) attrs |= A_BOLD;
        pair = PairFor(fg, bg);
      }
      if (pair < 0) {  // no colours, or no colour pair left for this combination
        pair = 0;
        const TerminalStyle style = MonochromeStyle(cell.attr, Blinking());
        attrs = (style.reverse ? A_REVERSE : A_NORMAL) | (style.bold ? A_BOLD : A_NORMAL) |
                (style.underline ? A_UNDERLINE : A_NORMAL) | (style.dim ? A_DIM : A_NORMAL) |
                (style.blink ? A_BLINK : A_NORMAL);
        blank = style.blank;
      }
      const Glyph& glyph = glyphs_[blank ? ' ' : cell.ch];
      if (glyph.line_drawing) attrs |= A_ALTCHARSET;
      const wchar_t text[2] = {glyph.ch, L'\0'};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvadd_wch(row - 1, col - 1, &cc);
    }
  }
  shown_valid_ = true;
  if (CursorVisible()) {
    curs_set(1);
    move(CursorRow() - 1, CursorCol() - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalConsole::DrawNotice() {
  erase();
  const std::string notice = "Enlarge the terminal to " + std::to_string(kWidth) + "x" + std::to_string(Height());
  const auto text_rows = WrapWords(notice, static_cast<std::size_t>(COLS));
  for (std::size_t i = 0; i < text_rows.size() && static_cast<int>(i) < LINES; ++i) {
    mvaddnstr(static_cast<int>(i), 0, text_rows[i].c_str(), COLS);
  }
  curs_set(0);
  refresh();
  // Whatever the notice covered is drawn anew once the screen fits again.
  full_redraw_ = true;
}

void TerminalConsole::Pump(bool wait) {
  while (true) {
    const bool block = wait && !KeyDeliverable() && !InterruptRequested();
    // A wait goes in slices, so that a SIGINT that comes just before it is not missed.
    timeout(block ? kWaitSliceMs : 0);
    errno = 0;
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (!block) return;
      if (errno == EINTR) continue;
      // A wait that ends without a key or a signal: the slice is over, or the terminal has hung
      // up (or is no longer ours), and then no key will come.
      if (InputHungUp()) throw ProgramExit{kNoTerminalExitCode};
      continue;
    }
    std::optional<KeyWord> key;
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        full_redraw_ = true;
        Draw();
        continue;
      }
      key = KeyWordForCursesKey(static_cast<int>(ch));
    } else if (ch == kCtrlCCharacter) {
      // Raw mode: Ctrl-C comes as a character. It is no key for the program but its interrupt.
      RequestInterrupt();
      continue;
    } else {
      key = KeyWordForTypedChar(static_cast<char32_t>(ch));
    }
    if (key) keys_.push_back(*key);
  }
}

std::optional<KeyWord> TerminalConsole::PeekKey() {
  Pump(false);
  if (!KeyDeliverable()) return std::nullopt;
  return keys_.front();
}

KeyWord TerminalConsole::ReadKey() {
  Present();
  Pump(true);
  StopIfInterrupted();
  const KeyWord k = keys_.front();
  keys_.pop_front();
  return k;
}

void TerminalConsole::FlushKeys() {
  Pump(false);
  keys_.clear();
}

void TerminalConsole::Bell() { beep(); }

void WriteErrorLine(std::string_view program, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(text.size()), text.data());
}

int ReportNoTerminal(std::string_view program, std::string_view why) {
  WriteErrorLine(program, why);
  return kNoTerminalExitCode;
}

}  // namespace zemp
