#pragma once
// Runs a program in a real pseudo-terminal: a detached tmux session on a socket of its own, keys
// sent as a terminal sends them, and the pane's screen read back as text or as styled cells.
// Waiting polls tmux (the other process) until the awaited state shows; a state that never comes
// fails after about ten seconds.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../support/command.h"
#include "../support/host_files.h"

namespace zemp::tmux {

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool HaveTmux() { return testing::HaveCommand("tmux"); }

// Polls until the condition holds; false after about ten seconds.
inline bool PollUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// True once the process is gone (or a zombie waiting to be reaped).
inline bool ProcessEnded(int pid) {
  const std::string stat = testing::ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// One cell of the pane as tmux holds it.
struct StyledCell {
  std::string glyph;  // UTF-8
  bool bold = false, dim = false, underline = false, blink = false, reverse = false;
  bool line_drawing = false;  // shown from the terminal's line-drawing set
  int fg = -1, bg = -1;       // colour numbers, -1 for the default
  bool SameStyle(const StyledCell& o) const {
    return bold == o.bold && dim == o.dim && underline == o.underline && blink == o.blink &&
           reverse == o.reverse && fg == o.fg && bg == o.bg;
  }
};
using StyledRow = std::vector<StyledCell>;

// The rows of "capture-pane -e": SGR sequences and the shift-out/shift-in of the line-drawing set
// apply to the cells after them, across line ends too.
inline std::vector<StyledRow> ParseStyledCapture(const std::string& text) {
  std::vector<StyledRow> rows(1);
  StyledCell state;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x0E || c == 0x0F) {
      state.line_drawing = c == 0x0E;
      ++i;
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end < text.size() && text[end] == 'm') {
        std::vector<int> params;
        std::string p = text.substr(i + 2, end - i - 2);
        std::istringstream in(p);
        for (std::string item; std::getline(in, item, ';');) params.push_back(item.empty() ? 0 : std::stoi(item));
        if (params.empty()) params.push_back(0);
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int v = params[k];
          if (v == 0) {
            const bool ld = state.line_drawing;
            state = StyledCell{};
            state.line_drawing = ld;
          } else if (v == 1) state.bold = true;
          else if (v == 2) state.dim = true;
          else if (v == 4) state.underline = true;
          else if (v == 5) state.blink = true;
          else if (v == 7) state.reverse = true;
          else if (v == 22) state.bold = state.dim = false;
          else if (v == 24) state.underline = false;
          else if (v == 25) state.blink = false;
          else if (v == 27) state.reverse = false;
          else if (v >= 30 && v <= 37) state.fg = v - 30;
          else if (v >= 90 && v <= 97) state.fg = v - 90 + 8;
          else if (v == 39) state.fg = -1;
          else if (v >= 40 && v <= 47) state.bg = v - 40;
          else if (v >= 100 && v <= 107) state.bg = v - 100 + 8;
          else if (v == 49) state.bg = -1;
          else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (v == 38 ? state.fg : state.bg) = params[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
    } else {
      std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      StyledCell cell = state;
      cell.glyph = text.substr(i, len);
      rows.back().push_back(cell);
      i += len;
    }
  }
  return rows;
}

class Session {
 public:
  Session() : socket_("zemp_test_" + std::to_string(::getpid()) + "_" + std::to_string(++sessions_)) {}
  ~Session() { Tmux("kill-server 2>/dev/null"); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string Tmux(const std::string& args) const {
    return testing::RunCommand("LANG=C.UTF-8 tmux -u -f /dev/null -L " + socket_ + " " + args).output;
  }
  // Starts the shell command in a pane of the given size; the pane stays when the command ends.
  void Start(const std::string& shell_command, int width, int height) const {
    Tmux("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
         Quote(shell_command));
    Tmux("set-option -t t remain-on-exit on");
  }
  std::string Capture() const { return Tmux("capture-pane -p -t t"); }
  std::vector<StyledRow> CaptureStyled() const { return ParseStyledCapture(Tmux("capture-pane -e -p -t t")); }
  std::string Format(const std::string& f) const { return Tmux("display-message -p -t t " + Quote(f)); }
  void SendKeys(const std::string& keys) const { Tmux("send-keys -t t " + keys); }
  void Resize(int width, int height) const {
    Tmux("resize-window -t t -x " + std::to_string(width) + " -y " + std::to_string(height));
  }

  bool WaitFor(const std::string& text) const {
    return PollUntil([&] { return Capture().find(text) != std::string::npos; });
  }
  bool WaitForSize(const std::string& size) const {
    return PollUntil([&] { return Format("#{pane_width}x#{pane_height}").rfind(size, 0) == 0; });
  }
  bool WaitForDeath() const {
    return PollUntil([&] { return Format("#{pane_dead}").rfind("1", 0) == 0; });
  }
  // Shrinks the terminal below 80x25 and enlarges it again: meanwhile the program must show only
  // its notice, and afterwards the very screen it showed before. "" when so, else what went wrong.
  std::string CheckResizeRoundTrip() const {
    const std::string before = Capture();
    Resize(60, 20);
    if (!WaitForSize("60x20")) return "the terminal did not shrink";
    if (!WaitFor("Enlarge the terminal to 80x25")) return "no notice when small:\n" + Capture();
    if (Capture().find_first_not_of(" \n", Capture().find("80x25") + 5) != std::string::npos) {
      return "more than the notice when small:\n" + Capture();
    }
    Resize(80, 25);
    if (!WaitForSize("80x25")) return "the terminal did not grow back";
    if (!PollUntil([&] { return Capture() == before; })) {
      return "not the same screen after the resize:\n" + Capture() + "\nbefore:\n" + before;
    }
    return "";
  }
  // The process id the demo program shows ("READY PID n"), or 0.
  int DemoPid() const {
    const std::string screen = Capture();
    const auto at = screen.find("READY PID ");
    return at == std::string::npos ? 0 : std::stoi(screen.substr(at + 10));
  }

 private:
  static inline int sessions_ = 0;
  std::string socket_;
};


// A test that runs the terminal demo program in tmux, with a scratch directory for its files.
class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    dir_ = std::filesystem::temp_directory_path() /
           ("zemp_term_" + std::to_string(::getpid()) + "_" + std::to_string(++runs_));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

 public:
  static std::string Demo() { return ZEMP_TERMINAL_DEMO; }
  // A shell command that runs the demo with the environment given (env arguments), then writes
  // its exit status to the file (whole, by renaming).
  // The redirections apply to the demo.
  static std::string DemoRecordingStatus(const std::string& env, const std::filesystem::path& status,
                                         const std::string& redirections = "") {
    return "env " + env + " " + Demo() + " " + redirections + "; echo $? > " + status.string() + ".new; mv " +
           status.string() + ".new " + status.string();
  }
  // Waits until the file exists and gives its text.
  static std::string WaitForFile(const std::filesystem::path& p) {
    PollUntil([&] { return std::filesystem::exists(p); });
    return testing::ReadHostFile(p);
  }

 protected:
  std::filesystem::path dir_;
  Session tmux;

 private:
  static inline int runs_ = 0;
};

// The first count cells of a captured line (UTF-8 in and out, counted in cells).
inline std::string Cells(const std::string& line, std::size_t count) {
  std::string out;
  std::size_t cells = 0;
  for (std::size_t i = 0; i < line.size() && cells < count; ++cells) {
    const auto c = static_cast<unsigned char>(line[i]);
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out += line.substr(i, len);
    i += len;
  }
  return out;
}

inline std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace zemp::tmux
