#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/terminal_keys.h"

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
struct sigaction previous_actions[sizeof kFatalSignals / sizeof kFatalSignals[0]];

void RestoreFromSignal(int sig) {
  if (terminal_active) {
    terminal_active = 0;
    if (reset_length > 0) {
      ssize_t ignored = ::write(STDOUT_FILENO, reset_sequence, reset_length);
      (void)ignored;
    }
    if (termios_saved) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
  }
  // End with the conventional status of the signal.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void AppendCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const std::size_t n = std::strlen(value);
  if (reset_length + n >= sizeof reset_sequence) return;
  std::memcpy(reset_sequence + reset_length, value, n);
  reset_length += n;
}

void InstallSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = &RestoreFromSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(kFatalSignals[i], &action, &previous_actions[i]);
  }
}

void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
  }
}

// PC colour numbers (blue = 1) to curses colours (red = 1).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  // The glyphs need UTF-8 output; the host's locale names none, so take the built-in one.
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
         std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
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
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    return fail("needs a full-screen terminal (TERM is not set to one)");
  }
  struct winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return fail("cannot read the terminal size");
  if (ws.ws_col < kWidth || ws.ws_row < 25) {
    return fail("needs a terminal of at least 80x25; this one is " + std::to_string(ws.ws_col) + "x" +
                std::to_string(ws.ws_row));
  }
  if (!UseUtf8Locale()) return fail("needs a UTF-8 locale for the screen's characters");
  termios_saved = ::tcgetattr(STDIN_FILENO, &saved_termios) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return fail(std::string("cannot use the terminal type ") + term);
  set_term(screen);

  reset_length = 0;
  for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"}) AppendCapability(cap);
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
  if (has_colors()) {
    start_color();
    console->colour_ = true;
    console->colours16_ = COLORS >= 16 && COLOR_PAIRS >= 257;
    console->pair_ready_.assign(257, false);
  }
  console->Redraw();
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

std::uint8_t TerminalConsole::Adapter() const { return colour_ ? kAdapterVgaColour : kAdapterVgaMono; }

int TerminalConsole::DisplayRows() const { return LINES; }

int TerminalConsole::PairFor(int fg, int bg) {
  const int index = colours16_ ? 1 + fg + 16 * bg : 1 + (fg & 7) + 8 * (bg & 7);
  if (!pair_ready_[static_cast<std::size_t>(index)]) {
    const auto curses_colour = [&](int c) {
      return static_cast<short>(kCursesColour[c & 7] + (colours16_ && (c & 8) ? 8 : 0));
    };
    init_pair(static_cast<short>(index), curses_colour(fg), curses_colour(bg));
    pair_ready_[static_cast<std::size_t>(index)] = true;
  }
  return index;
}

void TerminalConsole::Present() {
  if (!terminal_active) return;
  Pump(false);
  const int rows = Height();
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
      int fg = cell.attr & 0x0F;
      int bg = (cell.attr >> 4) & 0x07;
      attr_t attrs = A_NORMAL;
      if (cell.attr & 0x80) {
        if (Blinking()) {
          attrs |= A_BLINK;
        } else {
          bg |= 8;
        }
      }
      short pair = 0;
      if (colour_) {
        if (!colours16_ && (fg & 8)) attrs |= A_BOLD;
        pair = static_cast<short>(PairFor(fg, bg));
      } else {
        if ((bg & 7) > (fg & 7)) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
      }
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
      cchar_t cc;
      setcchar(&cc, glyph, attrs, pair, nullptr);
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

void TerminalConsole::Redraw() {
  clearok(curscr, TRUE);
  clear();
  shown_valid_ = false;
  Present();
}

void TerminalConsole::Pump(bool wait) {
  while (true) {
    timeout(wait && keys_.empty() ? -1 : 0);
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (wait && keys_.empty()) continue;  // interrupted: wait on
      return;
    }
    std::optional<KeyWord> key;
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        Redraw();
        continue;
      }
      key = KeyWordForCursesKey(static_cast<int>(ch));
    } else {
      key = KeyWordForTypedChar(static_cast<char32_t>(ch));
    }
    if (key) keys_.push_back(*key);
  }
}

std::optional<KeyWord> TerminalConsole::PeekKey() {
  Pump(false);
  if (keys_.empty()) return std::nullopt;
  return keys_.front();
}

KeyWord TerminalConsole::ReadKey() {
  Present();
  if (keys_.empty()) Pump(true);
  const KeyWord k = keys_.front();
  keys_.pop_front();
  return k;
}

void TerminalConsole::FlushKeys() {
  Pump(false);
  keys_.clear();
}

void TerminalConsole::Bell() { beep(); }

int ReportNoTerminal(std::string_view program, std::string_view why) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(why.size()), why.data());
  return 2;
}

}  // namespace zemp
