// The terminal backend on a real pseudo-terminal: the demo program runs inside a detached tmux
// session, keys are sent as a terminal sends them, and the pane's screen is read back. Also the
// terminal's life around the program: resizing, signals, a closed terminal, the terminal type.
#include "platform/terminal_console.h"

#include <curses.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/console_keys.h"
#include "platform/terminal_keys.h"
#include "tmux_session.h"

namespace zemp {
namespace {

using tmux::Cells;
using tmux::PollUntil;
using testing::ReadHostFile;
using tmux::Repeat;
using tmux::SplitLines;
using TerminalTest = tmux::DemoTest;

// Each curses key in the table must give a key word whose KeyCodeOf is the listed code, KEY_F(13)
// included, while KEY_F(11) and KEY_MOUSE below must give no key word at all.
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
    // The assert stops the case before the empty optional would be dereferenced, and the curses
    // value printed with each failure tells the cases apart.
    ASSERT_TRUE(key.has_value()) << c.curses;
    EXPECT_EQ(KeyCodeOf(*key), c.code) << c.curses;
  }
  EXPECT_FALSE(KeyWordForCursesKey(KEY_F(11)).has_value());
  EXPECT_FALSE(KeyWordForCursesKey(KEY_MOUSE).has_value());
}

// The loop picks up whichever curses code ExtraKeySequences gave the sequences ESC [1;5C and ESC
// [1;5D; a code left at zero means the sequence is not bound.
TEST(TerminalKeys, CtrlArrowSequencesAreBound) {
  int ctrl_right = 0, ctrl_left = 0;
  for (const auto& k : ExtraKeySequences()) {
    if (k.sequence == "\033[1;5C") ctrl_right = k.curses_code;
    if (k.sequence == "\033[1;5D") ctrl_left = k.curses_code;
  }
  // Both codes are checked first so the dereferences below never run on an unbound code.
  ASSERT_NE(ctrl_right, 0);
  ASSERT_NE(ctrl_left, 0);
  EXPECT_EQ(KeyCodeOf(*KeyWordForCursesKey(ctrl_right)), 244);
  EXPECT_EQ(KeyCodeOf(*KeyWordForCursesKey(ctrl_left)), 243);
}

// The whole key word is compared, not only the character: 'a' must give exactly 0x1E61, the
// control bytes 27, 127 and carriage return the named key constants, and characters with no value,
// such as the euro sign, nothing.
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

const std::string kShade = "▒";  // the background of character 177

TEST_F(TerminalTest, DrawsBoxesAndBarsAndDeliversKeyCodes) {
  // With exec the demo replaces the shell, so the pane dies when the demo ends and WaitForDeath
  // can see it.
  tmux.Start("exec " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  const auto lines = SplitLines(screen);
  ASSERT_GE(lines.size(), 22u) << screen;
  const std::string shade4 = Repeat(kShade, 4);
  // Captured lines are counted from 0, so lines[2] is the demo's row 3, and 55 cells are four
  // background shades, the 50-cell frame and one shadow cell.
  EXPECT_EQ(Cells(lines[2], 55), shade4 + "╔═════════════════════ Demo ═════════════════════╗▒") << screen;
  EXPECT_EQ(Cells(lines[3], 55), shade4 + "║" + std::string(48, ' ') + "║▒") << screen;
  // Half of a 40-cell bar done, white blocks after it, and the scale under it.
  EXPECT_EQ(Cells(lines[4], 55), shade4 + "║  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒████████████████████      ║▒") << screen;
  EXPECT_EQ(Cells(lines[5], 55), shade4 + "║  0%.................50%..............100%      ║▒") << screen;
  EXPECT_EQ(Cells(lines[9], 55), shade4 + "╚════════════════════════════════════════════════╝▒") << screen;
  // Each glyph sample byte must come out as the Unicode glyph shown, after one background cell.
  EXPECT_EQ(Cells(lines[15], 14), "▒↑↓→←░▒▓█▄▀éπ°") << screen;
  // The program draws on the alternate screen; after it ends the flag must be 0 again and no frame
  // may be left on the normal screen.
  EXPECT_EQ(tmux.Format("#{alternate_on}").substr(0, 1), "1");

  // Escape is awaited alone so its single ESC byte cannot run into the escape sequences the
  // following keys send.
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("KEYS: 27")) << tmux.Capture();
  tmux.SendKeys("F1");
  tmux.SendKeys("Up");
  tmux.SendKeys("C-Right");
  tmux.SendKeys("C-Left");
  tmux.SendKeys("Home");
  tmux.SendKeys("a");
  // The whole list is matched at once, so the order of delivery is checked along with each code.
  ASSERT_TRUE(tmux.WaitFor("KEYS: 27 187 200 244 243 199 97")) << tmux.Capture();

  tmux.SendKeys("q");
  ASSERT_TRUE(tmux.WaitForDeath());
  EXPECT_EQ(tmux.Format("#{alternate_on}").substr(0, 1), "0");
  EXPECT_EQ(tmux.Capture().find("╔"), std::string::npos);
}

TEST_F(TerminalTest, TooSmallTerminalShowsANoticeKeepsTheKeysAndIsRedrawnWhole) {
  const std::string notice = "Enlarge the terminal to 80x25";
  tmux.Start("exec " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  const auto before = SplitLines(tmux.Capture());
  ASSERT_EQ(before.size(), 25u);

  // One column or one row short: the notice alone, nothing of the screen.
  for (const auto& [width, height] : {std::pair{79, 25}, std::pair{80, 24}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    tmux.Resize(80, 25);
    ASSERT_TRUE(tmux.WaitForSize("80x25"));
    ASSERT_TRUE(tmux.WaitFor("READY")) << size << "\n" << tmux.Capture();
    tmux.Resize(width, height);
    ASSERT_TRUE(tmux.WaitForSize(size));
    // height lines, all empty but the first, so any leftover of the screen fails the comparison.
    std::vector<std::string> expected(static_cast<std::size_t>(height));
    expected[0] = notice;
    ASSERT_TRUE(PollUntil([&] { return SplitLines(tmux.Capture()) == expected; }));
    EXPECT_EQ(SplitLines(tmux.Capture()), expected) << size;
  }

  // Keys typed while the notice shows wait, in order.
  tmux.SendKeys("a");
  tmux.SendKeys("F1");
  // Very small: the notice is broken between words.
  tmux.Resize(12, 5);
  ASSERT_TRUE(tmux.WaitForSize("12x5"));
  // At 12 columns the notice breaks at spaces into three lines of at most 12 cells, and the other
  // two of the five rows stay empty.
  const std::vector<std::string> wrapped = {"Enlarge the", "terminal to", "80x25", "", ""};
  ASSERT_TRUE(PollUntil([&] { return SplitLines(tmux.Capture()) == wrapped; }));
  EXPECT_EQ(SplitLines(tmux.Capture()), wrapped);

  // Larger than needed: the whole screen again at the top-left, and the waiting keys delivered.
  tmux.Resize(100, 30);
  ASSERT_TRUE(tmux.WaitForSize("100x30"));
  // The lines from before are reused as they stand, so the screen must sit at the top-left with
  // nothing in columns past 80; rows 25 to 29 are empty.
  std::vector<std::string> expected = before;
  // One shade cell plus the 12 characters of "KEYS: 97 187" fill 13 of the 80 columns, and 67
  // shades fill the rest.
  expected[21] = kShade + "KEYS: 97 187" + Repeat(kShade, 80 - 13);
  expected.resize(30);
  ASSERT_TRUE(PollUntil([&] { return SplitLines(tmux.Capture()) == expected; }));
  EXPECT_EQ(SplitLines(tmux.Capture()), expected);

  tmux.SendKeys("q");
  EXPECT_TRUE(tmux.WaitForDeath());
}

// The demo ended by a signal from outside, under a shell that records how it ended and the
// terminal modes after it.
void ExpectSignalRestoresTheTerminal(const tmux::Session& session, const std::filesystem::path& dir, int sig) {
  const auto stty = dir / "stty.txt";
  const auto status = dir / "status.txt";
  // The demo runs without exec so the shell outlives it, records its status and the stty modes,
  // and sleeps to keep the pane; the status is written to a .new file and renamed so WaitForFile
  // never reads it half written.
  session.Start(tmux::DemoTest::Demo() + "; code=$?; stty -a > " + stty.string() + "; echo $code > " + status.string() +
                    ".new; mv " + status.string() + ".new " + status.string() + "; sleep 30",
                80, 25);
  ASSERT_TRUE(session.WaitFor("READY PID ")) << session.Capture();
  const int pid = session.DemoPid();
  ASSERT_GT(pid, 1);
  ASSERT_EQ(::kill(pid, sig), 0);
  // A shell reports a process ended by a signal as 128 plus its number, for SIGTERM (15) 143.
  EXPECT_EQ(tmux::DemoTest::WaitForFile(status), std::to_string(128 + sig) + "\n");
  const std::string modes = ReadHostFile(stty);
  // The leading space matters: stty -a prints a mode that is off as -icanon or -echo, so only the
  // enabled form matches.
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(session.Format("#{alternate_on}").substr(0, 1), "0");
  EXPECT_EQ(session.Format("#{cursor_flag}").substr(0, 1), "1");
}

TEST_F(TerminalTest, TerminateSignalRestoresTheTerminal) { ExpectSignalRestoresTheTerminal(tmux, dir_, SIGTERM); }

TEST_F(TerminalTest, HangUpSignalRestoresTheTerminal) { ExpectSignalRestoresTheTerminal(tmux, dir_, SIGHUP); }

TEST_F(TerminalTest, ClosedTerminalEndsTheProgram) {
  // The program itself is the terminal's session leader, as when a terminal window runs it
  // directly: closing the terminal sends it SIGHUP.
  tmux.Start("exec " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY PID ")) << tmux.Capture();
  const int pid = tmux.DemoPid();
  ASSERT_GT(pid, 1);
  // ProcessEnded also counts a zombie, whose parent may not have reaped it yet.
  tmux.Tmux("kill-session -t t");
  EXPECT_TRUE(PollUntil([&] { return tmux::ProcessEnded(pid); }));
}

TEST_F(TerminalTest, ClosedTerminalWithTheHangUpIgnoredEndsTheKeyWaitWithCode2) {
  // As under nohup: no signal comes, the key wait finds the terminal gone.
  const auto status = dir_ / "status.txt";
  // A signal ignored by the shell stays ignored in the demo it starts, so the hang-up never
  // arrives and only the key wait can see the terminal gone.
  tmux.Start("trap '' HUP; " + DemoRecordingStatus("", status), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY PID ")) << tmux.Capture();
  tmux.Tmux("kill-session -t t");
  EXPECT_EQ(WaitForFile(status), "2\n");
}

TEST_F(TerminalTest, UnsetOrUnknownTerminalTypeWorksAsAVt100) {
  int run = 0;
  // Each environment gets its own Session, on its own socket, and its own numbered status file.
  for (const std::string env : {"-u TERM", "TERM=zemp-no-such-terminal"}) {
    tmux::Session session;
    const auto status = dir_ / ("status" + std::to_string(++run) + ".txt");
    session.Start(DemoRecordingStatus(env, status), 80, 25);
    ASSERT_TRUE(session.WaitFor("READY")) << env << "\n" << session.Capture();
    const auto lines = SplitLines(session.Capture());
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(Cells(lines[2], 10), Repeat(kShade, 4) + "╔═════") << env;
    EXPECT_EQ(Cells(lines[17], 13), kShade + "DISPLAY MONO") << env;  // the VT100 has no colours
    session.SendKeys("a");
    session.SendKeys("F1");
    EXPECT_TRUE(session.WaitFor("KEYS: 97 187")) << env << "\n" << session.Capture();
    session.SendKeys("q");
    EXPECT_EQ(WaitForFile(status), "0\n") << env;
  }
}

TEST_F(TerminalTest, DumbTerminalEndsWithCode2AndOneLineBeforeTouchingIt) {
  const auto err = dir_ / "err.txt";
  const auto status = dir_ / "status.txt";
  // The sleep keeps the pane open so the capture can show that nothing at all was drawn on its 25
  // rows.
  tmux.Start(DemoRecordingStatus("TERM=dumb", status, "2>" + err.string()) + "; sleep 30", 80, 25);
  EXPECT_EQ(WaitForFile(status), "2\n");
  EXPECT_EQ(ReadHostFile(err), "terminal_demo: needs a full-screen terminal; TERM=dumb cannot place the cursor\n");
  EXPECT_EQ(SplitLines(tmux.Capture()), std::vector<std::string>(25));
}

TEST_F(TerminalTest, SmallTerminalEndsWithCode2AndOneLine) {
  const auto err = dir_ / "err.txt";
  const auto status = dir_ / "status.txt";
  // A terminal already too small at start ends the program, unlike a resize while it runs, which
  // shows the notice.
  tmux.Start(DemoRecordingStatus("", status, "2>" + err.string()), 60, 20);
  EXPECT_EQ(WaitForFile(status), "2\n");
  EXPECT_EQ(ReadHostFile(err), "terminal_demo: needs a terminal of at least 80x25; this one is 60x20\n");
}

TEST(TerminalNoTty, NoTerminalEndsWithCode2AndOneLine) {
  const auto err = std::filesystem::temp_directory_path() / ("zemp_notty_" + std::to_string(::getpid()));
  // Standard input and output both point away from any terminal; the file name carries the test's
  // process id so runs at the same time keep apart.
  const int status = std::system((std::string(ZEMP_TERMINAL_DEMO) + " </dev/null >/dev/null 2>" + err.string()).c_str());
  // The demo must have exited by itself, not been ended by a signal, before its exit code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadHostFile(err), "terminal_demo: needs a terminal on standard input and output\n");
  std::filesystem::remove(err);
}

}  // namespace
}  // namespace zemp
