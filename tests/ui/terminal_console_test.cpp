// The terminal backend on a real pseudo-terminal: the demo program runs inside a detached tmux
// session, keys are sent as a terminal sends them, and the pane's screen is read back.
#include <curses.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/console_keys.h"
#include "platform/cp437.h"
#include "platform/terminal_keys.h"

namespace zemp {
namespace {

TEST(TerminalKeys, CursesKeysAsKeyWords) {
  struct Case {
    int curses;
    int code;
  } cases[] = {{KEY_F(1), 187}, {KEY_F(10), 196}, {KEY_HOME, 199},  {KEY_UP, 200},
               {KEY_PPAGE, 201}, {KEY_LEFT, 203}, {KEY_RIGHT, 205}, {KEY_END, 207},
               {KEY_DOWN, 208}, {KEY_NPAGE, 209}, {KEY_IC, 210},    {KEY_DC, 211},
               {KEY_BACKSPACE, 8}, {KEY_ENTER, 13}, {KEY_F(13), 212}};
  for (const auto& c : cases) {
    const auto key = KeyWordForCursesKey(c.curses);
    ASSERT_TRUE(key.has_value()) << c.curses;
    EXPECT_EQ(KeyCodeOf(*key), c.code) << c.curses;
  }
  EXPECT_FALSE(KeyWordForCursesKey(KEY_F(11)).has_value());
  EXPECT_FALSE(KeyWordForCursesKey(KEY_MOUSE).has_value());
}

TEST(TerminalKeys, CtrlArrowSequencesAreBound) {
  int ctrl_right = 0, ctrl_left = 0;
  for (const auto& k : ExtraKeySequences()) {
    if (k.sequence == "\033[1;5C") ctrl_right = k.curses_code;
    if (k.sequence == "\033[1;5D") ctrl_left = k.curses_code;
  }
  ASSERT_NE(ctrl_right, 0);
  ASSERT_NE(ctrl_left, 0);
  EXPECT_EQ(KeyCodeOf(*KeyWordForCursesKey(ctrl_right)), 244);
  EXPECT_EQ(KeyCodeOf(*KeyWordForCursesKey(ctrl_left)), 243);
}

TEST(TerminalKeys, TypedCharacters) {
  EXPECT_EQ(KeyWordForTypedChar(U'a'), 0x1E61);
  EXPECT_EQ(KeyWordForTypedChar(27), kKeyEscape);
  EXPECT_EQ(KeyWordForTypedChar(127), kKeyBackspace);
  EXPECT_EQ(KeyWordForTypedChar(U'\r'), kKeyEnter);
  EXPECT_EQ(KeyWordForTypedChar(U'é'), 0x0082);
  EXPECT_EQ(KeyWordForTypedChar(U'ñ'), 0x00A4);
  EXPECT_FALSE(KeyWordForTypedChar(U'€').has_value());
  EXPECT_FALSE(KeyWordForTypedChar(U'☺').has_value());
}

// --- Whole-terminal tests through tmux.

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TmuxSession {
 public:
  TmuxSession() : socket_("zemp_test_" + std::to_string(::getpid()) + "_" + std::to_string(++sessions_)) {}
  ~TmuxSession() { Tmux("kill-server 2>/dev/null"); }

  std::string Tmux(const std::string& args) const {
    return RunCommand("LANG=C.UTF-8 tmux -u -f /dev/null -L " + socket_ + " " + args);
  }
  void Start(const std::string& shell_command, int width, int height) const {
    Tmux("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) +
         " " + Quote(shell_command));
    Tmux("set-option -t t remain-on-exit on");
  }
  std::string Capture() const { return Tmux("capture-pane -p -t t"); }
  std::string Format(const std::string& f) const { return Tmux("display-message -p -t t " + Quote(f)); }
  void SendKeys(const std::string& keys) const { Tmux("send-keys -t t " + keys); }

  // Polls the pane until it shows text; false after about ten seconds.
  bool WaitFor(const std::string& text) const {
    for (int i = 0; i < 500; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitForSize(const std::string& size) const {
    for (int i = 0; i < 500; ++i) {
      if (Format("#{pane_width}x#{pane_height}").rfind(size, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitForDeath() const {
    for (int i = 0; i < 500; ++i) {
      if (Format("#{pane_dead}").rfind("1", 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  static inline int sessions_ = 0;
  std::string socket_;
};

bool HaveTmux() { return RunCommand("command -v tmux").find("tmux") != std::string::npos; }

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    dir_ = std::filesystem::temp_directory_path() / ("zemp_term_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  TmuxSession tmux;
};

TEST_F(TerminalTest, DrawsBoxesAndBarsAndDeliversKeyCodes) {
  tmux.Start(std::string("exec ") + ZEMP_TERMINAL_DEMO, 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  const auto lines = SplitLines(screen);
  ASSERT_GE(lines.size(), 22u) << screen;
  // The first cells of a captured line (UTF-8 in, UTF-8 out, counted in cells).
  const auto cells = [&](std::size_t row, std::size_t count) {
    return Cp437ToUtf8(Utf8ToCp437(lines[row]).substr(0, count));
  };
  const std::string shade4 = "▒▒▒▒";  // the background of character 177
  EXPECT_EQ(cells(2, 55), shade4 + "╔═════════════════════ Demo ═════════════════════╗▒") << screen;
  EXPECT_EQ(cells(3, 55), shade4 + "║" + std::string(48, ' ') + "║▒") << screen;
  // Half of a 40-cell bar done, white blocks after it, and the scale under it.
  EXPECT_EQ(cells(4, 55), shade4 + "║  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒████████████████████      ║▒") << screen;
  EXPECT_EQ(cells(5, 55), shade4 + "║  0%.................50%..............100%      ║▒") << screen;
  EXPECT_EQ(cells(9, 55), shade4 + "╚════════════════════════════════════════════════╝▒") << screen;
  EXPECT_EQ(tmux.Format("#{alternate_on}").substr(0, 1), "1");

  // A wiped terminal, shrunk and grown again, is drawn anew by the program.
  tmux.SendKeys("-R");
  tmux.Tmux("clear-history -t t");
  ASSERT_EQ(tmux.Capture().find("READY"), std::string::npos) << tmux.Capture();
  tmux.Tmux("resize-window -t t -x 50 -y 15");
  ASSERT_TRUE(tmux.WaitForSize("50x15"));
  tmux.Tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitForSize("80x25"));
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  EXPECT_EQ(Cp437ToUtf8(Utf8ToCp437(SplitLines(tmux.Capture())[2]).substr(50, 30)),
            "═══╗" + [] {
              std::string s;
              for (int i = 0; i < 26; ++i) s += "▒";
              return s;
            }()) << tmux.Capture();

  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("KEYS: 27")) << tmux.Capture();
  tmux.SendKeys("F1");
  tmux.SendKeys("Up");
  tmux.SendKeys("C-Right");
  tmux.SendKeys("C-Left");
  tmux.SendKeys("Home");
  tmux.SendKeys("a");
  ASSERT_TRUE(tmux.WaitFor("KEYS: 27 187 200 244 243 199 97")) << tmux.Capture();

  tmux.SendKeys("q");
  ASSERT_TRUE(tmux.WaitForDeath());
  EXPECT_EQ(tmux.Format("#{alternate_on}").substr(0, 1), "0");
  EXPECT_EQ(tmux.Capture().find("╔"), std::string::npos);
}

TEST_F(TerminalTest, FatalSignalRestoresTheTerminal) {
  const auto stty_file = dir_ / "stty.txt";
  tmux.Start(std::string(ZEMP_TERMINAL_DEMO) + "; stty -a > " + stty_file.string() + "; sleep 30", 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY PID ")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  const auto at = screen.find("READY PID ");
  const int pid = std::stoi(screen.substr(at + 10));
  ASSERT_GT(pid, 1);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  for (int i = 0; i < 500 && !std::filesystem::exists(stty_file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string stty = ReadFile(stty_file);
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  EXPECT_EQ(tmux.Format("#{alternate_on}").substr(0, 1), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}").substr(0, 1), "1");
}

TEST_F(TerminalTest, SmallTerminalEndsWithCode2AndOneLine) {
  const auto err = dir_ / "err.txt";
  const auto code = dir_ / "code.txt";
  tmux.Start(std::string(ZEMP_TERMINAL_DEMO) + " 2>" + err.string() + "; echo $? >" + code.string(), 60, 20);
  for (int i = 0; i < 500 && ReadFile(code).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ReadFile(code), "2\n");
  EXPECT_EQ(ReadFile(err), "terminal_demo: needs a terminal of at least 80x25; this one is 60x20\n");
}

TEST(TerminalNoTty, NoTerminalEndsWithCode2AndOneLine) {
  const auto err = std::filesystem::temp_directory_path() / ("zemp_notty_" + std::to_string(::getpid()));
  const int status = std::system((std::string(ZEMP_TERMINAL_DEMO) + " </dev/null >/dev/null 2>" + err.string()).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadFile(err), "terminal_demo: needs a terminal on standard input and output\n");
  std::filesystem::remove(err);
}

}  // namespace
}  // namespace zemp
