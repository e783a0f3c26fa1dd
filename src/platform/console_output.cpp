// Console text output: a teletype inside the output window, with an ANSI.SYS-style interpreter.
#include <algorithm>
#include <vector>

#include "platform/console.h"

namespace zemp {

namespace {
// ANSI colour numbers (red = 1, ...) to attribute colours (blue = 1, ...).
constexpr int kAnsiToAttr[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Any parameter larger than this moves to the window edge or means nothing, so values are held
// here while they are read: no arithmetic on them can overflow.
constexpr int kMaxParam = 9999;

// The numbers of a parameter text ("3;;12"): the leading digits of each ';'-separated field,
// saturated at kMaxParam; -1 for a field without digits (missing).
std::vector<int> ParseParams(const std::string& text) {
  // Each ';'-separated field gives one entry. "3;;12" gives {3,-1,12}, and an empty text gives
  // {-1}.
  std::vector<int> params;
  std::size_t pos = 0;
  while (true) {
    // find returns npos once no ';' remains, and min turns that into the text's end.
    const std::size_t end = std::min(text.find(';', pos), text.size());
    int value = -1;  // missing
    for (std::size_t i = pos; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Values saturate while they are read: "123456" gives 9999.
      value = std::min((value < 0 ? 0 : value) * 10 + (text[i] - '0'), kMaxParam);
    }
    params.push_back(value);
    // A trailing ';' adds one more missing field: "5;" gives {5,-1}.
    if (end >= text.size()) break;
    pos = end + 1;
  }
  return params;
}

// An absent field and a missing (-1) field both give the fallback.
int Param(const std::vector<int>& p, std::size_t i, int fallback) {
  return i < p.size() && p[i] >= 0 ? p[i] : fallback;
}
}  // namespace

void Console::ClampCursorToWindow() {
  // PlaceCursor may have left the cursor outside the window; this pulls it back to the nearest
  // window cell.
  cursor_row_ = std::clamp(cursor_row_, window_.top, window_.bottom);
  cursor_col_ = std::clamp(cursor_col_, window_.left, window_.right);
}

void Console::OutputLineFeed() {
  // On the bottom row, the window scrolls and the cursor stays on that row.
  if (cursor_row_ < window_.bottom) {
    ++cursor_row_;
  } else {
    ScrollUp(window_, text_attr_);
  }
}

void Console::PutOutputChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      Bell();
      return;
    case 8:
      // Backspace moves left without erasing and stops at the window's left edge.
      if (cursor_col_ > window_.left) --cursor_col_;
      return;
    case 10:
      OutputLineFeed();
      return;
    case 13:
      cursor_col_ = window_.left;
      return;
    default:
      break;
  }
  SetCell(cursor_row_, cursor_col_, Cell{ch, text_attr_});
  // Writing in the rightmost window column wraps to the left edge of the next line, and scrolls if
  // that was the bottom row.
  if (cursor_col_ < window_.right) {
    ++cursor_col_;
  } else {
    cursor_col_ = window_.left;
    OutputLineFeed();
  }
}

void Console::Write(std::string_view bytes) {
  ClampCursorToWindow();
  for (char c : bytes) {
    const auto ch = static_cast<std::uint8_t>(c);
    // Bytes that an escape sequence consumes are never shown.
    if (ansi_on_ && AnsiByte(ch)) continue;
    PutOutputChar(ch);
  }
  Changed();  // the cursor moved
}

void Console::WriteLine(std::string_view bytes) {
  Write(bytes);
  // The line end goes through Write, so a CR LF on the bottom row scrolls the window.
  Write("\r\n");
}

void Console::SetAnsiOutput(bool on) {
  // Turning ANSI on seeds its colours from the text attribute: 0x1E gives fg 6, bold, bg 1, no
  // blink. Turning it on again while already on keeps those colours, but the parser state and
  // parameters are always reset.
  if (on && !ansi_on_) {
    ansi_fg_ = text_attr_ & 0x07;
    ansi_bold_ = (text_attr_ & 0x08) != 0;
    ansi_bg_ = (text_attr_ >> 4) & 0x07;
    ansi_blink_ = (text_attr_ & 0x80) != 0;
    ansi_reverse_ = ansi_conceal_ = false;
    saved_row_ = saved_col_ = 1;
  }
  ansi_on_ = on;
  ansi_state_ = 0;
  ansi_params_.clear();
}

bool Console::AnsiByte(std::uint8_t ch) {
  switch (ansi_state_) {
    case 0:
      if (ch != 27) return false;
      ansi_state_ = 1;
      return true;
    case 1:
      if (ch == '[') {
        ansi_state_ = 2;
        ansi_params_.clear();
        return true;
      }
      if (ch == 27) return true;  // a second Escape starts over
      ansi_state_ = 0;             // a lone Escape is dropped; the byte after it is shown
      return false;
    default:
      // Parameter bytes are kept up to 64 characters; any further ones are still swallowed but
      // dropped.
      if ((ch >= '0' && ch <= '9') || ch == ';' || ch == '=' || ch == '?') {
        if (ansi_params_.size() < 64) ansi_params_ += static_cast<char>(ch);
        return true;
      }
      ansi_state_ = 0;
      // A byte in 0x40-0x7E ends the sequence and runs it. Any other byte also ends the sequence,
      // but silently, and that byte is not shown.
      if (ch >= 0x40 && ch <= 0x7E) AnsiCommand(static_cast<char>(ch));
      return true;
  }
}

void Console::AnsiCommand(char final) {
  if (!ansi_params_.empty() && (ansi_params_[0] == '=' || ansi_params_[0] == '?')) return;  // modes
  const std::vector<int> p = ParseParams(ansi_params_);
  const int height = window_.bottom - window_.top + 1;
  const int width = window_.right - window_.left + 1;
  // Positions here are 1-based and relative to the window, as ANSI expects.
  const int row = cursor_row_ - window_.top + 1;  // relative to the window
  const int col = cursor_col_ - window_.left + 1;
  // go clamps to the window. In a 10x40 window, ESC[99;99H lands on the window's last row and
  // column.
  auto go = [&](int r, int c) {
    cursor_row_ = window_.top + std::clamp(r, 1, height) - 1;
    cursor_col_ = window_.left + std::clamp(c, 1, width) - 1;
  };
  const Cell blank{' ', text_attr_};
  switch (final) {
    case 'H':
    case 'f':
      go(Param(p, 0, 1), Param(p, 1, 1));
      break;
    case 'A':
      // A count of 0 moves by one, as a missing count does: ESC[0A moves up one row.
      go(row - std::max(1, Param(p, 0, 1)), col);
      break;
    case 'B':
      go(row + std::max(1, Param(p, 0, 1)), col);
      break;
    case 'C':
      go(row, col + std::max(1, Param(p, 0, 1)));
      break;
    case 'D':
      go(row, col - std::max(1, Param(p, 0, 1)));
      break;
    // The saved position is relative to the window. If the window changes before 'u', go clamps
    // the restored position to the new window.
    case 's':
      saved_row_ = row;
      saved_col_ = col;
      break;
    case 'u':
      go(saved_row_, saved_col_);
      break;
    case 'J': {
      const int mode = Param(p, 0, 0);
      // Mode 2 also homes the cursor (through ClearOutputWindow); modes 0 and 1 leave it where it
      // is, and other modes do nothing.
      if (mode == 2) {
        ClearOutputWindow();
      } else if (mode == 0) {
        FillRect({cursor_row_, cursor_col_, cursor_row_, window_.right}, blank);
        FillRect({cursor_row_ + 1, window_.left, window_.bottom, window_.right}, blank);
      } else if (mode == 1) {
        // On the window's top row this rectangle is inverted, so FillRect's loops write nothing.
        FillRect({window_.top, window_.left, cursor_row_ - 1, window_.right}, blank);
        FillRect({cursor_row_, window_.left, cursor_row_, cursor_col_}, blank);
      }
      break;
    }
    case 'K': {
      const int mode = Param(p, 0, 0);
      // Mode 0 clears from the cursor to the right edge, mode 1 from the left edge to the cursor,
      // and any other mode clears the whole row within the window.
      const int from = mode == 0 ? cursor_col_ : window_.left;
      const int to = mode == 1 ? cursor_col_ : window_.right;
      FillRect({cursor_row_, from, cursor_row_, to}, blank);
      break;
    }
    case 'm':
      // A bare ESC[m parses as {-1}, which Param turns into 0, so it resets all attributes.
      for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = Param(p, i, 0);
        if (v == 0) {
          ansi_fg_ = 7;
          ansi_bg_ = 0;
          ansi_bold_ = ansi_blink_ = ansi_reverse_ = ansi_conceal_ = false;
        } else if (v == 1) {
          ansi_bold_ = true;
        } else if (v == 2 || v == 22) {
          ansi_bold_ = false;
        } else if (v == 5 || v == 6) {
          ansi_blink_ = true;
        } else if (v == 25) {
          ansi_blink_ = false;
        } else if (v == 7) {
          ansi_reverse_ = true;
        } else if (v == 27) {
          ansi_reverse_ = false;
        } else if (v == 8) {
          ansi_conceal_ = true;
        } else if (v == 28) {
          ansi_conceal_ = false;
        } else if (v >= 30 && v <= 37) {
          // ANSI red (31) maps to attribute colour 4 through the table.
          ansi_fg_ = kAnsiToAttr[v - 30];
        } else if (v == 39) {
          ansi_fg_ = 7;
        } else if (v >= 40 && v <= 47) {
          ansi_bg_ = kAnsiToAttr[v - 40];
        } else if (v == 49) {
          ansi_bg_ = 0;
        }
      }
      // Values not listed are ignored; the attribute is rebuilt once, after all parameters are
      // read.
      AnsiApplyColours();
      break;
    default:
      break;  // device status reports and the like: nothing to do on a screen without a host
  }
}

void Console::AnsiApplyColours() {
  int fg = ansi_fg_, bg = ansi_bg_;
  // Reverse is applied before bold, so bold brightens the swapped foreground. Conceal comes last
  // and copies the background into the foreground: fg 7, bg 1 and bold give 0x1F, and with conceal
  // they give 0x11.
  if (ansi_reverse_) std::swap(fg, bg);
  if (ansi_bold_) fg |= 8;
  if (ansi_conceal_) fg = bg;
  // Bit 7 holds blink, bits 4-6 the background and bits 0-3 the foreground.
  text_attr_ = static_cast<std::uint8_t>((ansi_blink_ ? 0x80 : 0) | (bg << 4) | fg);
}

}  // namespace zemp
