// The real programs on a real pseudo-terminal (tmux) while they work: the screen follows the work
// without any key, Ctrl-C and SIGINT stop at the next safe point with exit status 130, and the
// summary is on the terminal once the program's screen is gone. Every look polls the pane.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "../installer/installer_fixture.h"
#include "../ui/tmux_session.h"
#include "collection/compressed_packet.h"
#include "platform/dos_path.h"
#include "publisher/demo_collection.h"
#include "shell/program_run.h"

namespace zemp {
namespace {

using tmux::Quote;
using tmux::SplitLines;

// Polls until the condition holds, for up to a minute (whole runs on a loaded machine).
bool PollLong(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The pane with wrapped lines joined, as the lines were written.
std::string Joined(const tmux::Session& s) { return s.Tmux("capture-pane -p -J -t t"); }

bool WaitLong(const tmux::Session& s, const std::string& text) {
  return PollLong([&] { return Joined(s).find(text) != std::string::npos; });
}

// Row (1-based) of a capture, "" when the pane is shorter.
std::string Row(const std::string& capture, int row) {
  const auto lines = SplitLines(capture);
  return row <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)] : "";
}

// Polls the pane while it shows the text and collects the distinct looks of rows from..to; true
// once it has seen count different ones (the work moving on the screen with no key pressed).
bool SeesChangesWhile(const tmux::Session& s, const std::string& text, int from, int to, int count,
                      std::string* first = nullptr) {
  std::set<std::string> looks;
  return PollLong([&] {
    const std::string screen = s.Capture();
    if (screen.find(text) == std::string::npos) return false;
    std::string rows;
    for (int r = from; r <= to; ++r) rows += Row(screen, r) + "\n";
    if (looks.empty() && first) *first = screen;
    looks.insert(rows);
    return static_cast<int>(looks.size()) >= count;
  });
}

// A collection of two plain packets for ZEMPPACK: BIG.ZMP, large enough to keep the program busy
// for a few seconds, and SMALL.ZMP after it.
class ZemppackLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    big = testing::MakePacket("BIG", 4000, 7);
    small = testing::MakePacket("SMALL", 20, 8);
    tmp.WriteFile("ZEMP/BIG.ZMP", big);
    tmp.WriteFile("ZEMP/SMALL.ZMP", small);
  }
  void TearDown() override { SetDriveRoot(""); }

  // Starts ZEMPPACK in the pane; its process id goes to PID and its exit status to the pane.
  void Start() {
    session->Start("cd " + Quote(tmp.path()) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                      " TERM=xterm-256color sh -c 'echo $$ > PID; exec " + ZEMPPACK_PATH +
                      "'; echo ZEMPPACK-EXIT=$?; exec sleep 600",
                  80, 25);
    ASSERT_TRUE(session->WaitFor("ZEMP Files Path :")) << session->Capture();
  }
  int Pid() const { return std::stoi(tmp.ReadFile("PID")); }
  testing::PacketState State(const std::string& name, const std::string& plain) {
    SetDriveRoot(tmp.path());
    return testing::StateIn(tmp, "ZEMP/" + name, plain);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Host("ZEMP")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir tmp;
  std::unique_ptr<tmux::Session> session = std::make_unique<tmux::Session>();
  std::string big, small;
};

TEST_F(ZemppackLiveTest, WindowCounterAndTimeShowWhileItCompressesAndTheSummaryAfter) {
  Start();
  session->SendKeys("Enter");
  std::string window;
  EXPECT_TRUE(PollLong([&] {
    window = session->Capture();
    return Row(window, 15).find("┌") != std::string::npos &&
           Row(window, 15).find(" Compress ZEMP File ") != std::string::npos &&
           Row(window, 16).find("1 of 2 BIG.ZMP") != std::string::npos &&
           Row(window, 16).find("Elapsed Time : 00:") != std::string::npos &&
           window.find("ZEMP Path : ") != std::string::npos;
  })) << window;
  // Rows 16 to 18: the counter line with the elapsed time, the count bar, the archive bar.
  ASSERT_TRUE(SeesChangesWhile(*session, "1 of 2 BIG.ZMP", 16, 18, 3)) << session->Capture();

  ASSERT_TRUE(WaitLong(*session, "ZEMPPACK-EXIT=")) << session->Capture();
  const std::string end = Joined(*session);
  EXPECT_NE(end.find("ZEMPPACK-EXIT=0"), std::string::npos) << end;
  EXPECT_EQ(end.find("Compress ZEMP File"), std::string::npos) << end;  // the terminal restored
  const std::string big_after = tmp.ReadFile("ZEMP/BIG.ZMP");
  const std::string small_after = tmp.ReadFile("ZEMP/SMALL.ZMP");
  EXPECT_NE(end.find("ZEMPPACK: 2 packets compressed, 0 left alone (already compressed or GREP), "
                     "0 failed in " + tmp.Host("ZEMP") + "\n"),
            std::string::npos)
      << end;
  EXPECT_NE(end.find("ZEMPPACK: " + std::to_string(big.size() + small.size()) + " bytes before, " +
                     std::to_string(big_after.size() + small_after.size()) + " bytes after\n"),
            std::string::npos)
      << end;
  EXPECT_EQ(State("BIG.ZMP", big), testing::PacketState::kCompressed);
  EXPECT_EQ(State("SMALL.ZMP", small), testing::PacketState::kCompressed);
}

// Ctrl-C typed on the terminal, or SIGINT from another process: at the path dialog the program
// ends at once; during the work it finishes the packet at hand and stops before the next. Either
// way the exit status is 130, the terminal is itself again, and no file is half done.
TEST_F(ZemppackLiveTest, CtrlCAndSigintStopAtTheNextSafePointWith130) {
  struct Case {
    const char* name;
    bool during_work;
    bool signal;
  } cases[] = {{"Ctrl-C at the dialog", false, false},
               {"SIGINT at the dialog", false, true},
               {"Ctrl-C while compressing", true, false},
               {"SIGINT while compressing", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tmp.WriteFile("ZEMP/BIG.ZMP", big);
    tmp.WriteFile("ZEMP/SMALL.ZMP", small);
    session = std::make_unique<tmux::Session>();  // a new server for each run
    Start();
    if (c.during_work) {
      session->SendKeys("Enter");
      ASSERT_TRUE(PollLong([&] { return session->Capture().find("1 of 2 BIG.ZMP") != std::string::npos; }))
          << session->Capture();
    }
    if (c.signal) {
      ASSERT_EQ(::kill(Pid(), SIGINT), 0);
    } else {
      session->SendKeys("C-c");
    }
    ASSERT_TRUE(WaitLong(*session, "ZEMPPACK-EXIT=")) << session->Capture();
    const std::string end = Joined(*session);
    EXPECT_NE(end.find("ZEMPPACK-EXIT=130"), std::string::npos) << end;
    EXPECT_EQ(end.find("ZEMP Disk File Compresser"), std::string::npos) << end;
    EXPECT_EQ(Names(), (std::vector<std::string>{"BIG.ZMP", "SMALL.ZMP"}));  // nothing left over
    EXPECT_EQ(State("SMALL.ZMP", small), testing::PacketState::kPlain);
    if (c.during_work) {
      EXPECT_EQ(State("BIG.ZMP", big), testing::PacketState::kCompressed);
      EXPECT_NE(end.find("ZEMPPACK: 1 packet compressed, 0 left alone (already compressed or GREP), "
                         "0 failed, stopped after 1 of 2 in "),
                std::string::npos)
          << end;
    } else {
      EXPECT_EQ(State("BIG.ZMP", big), testing::PacketState::kPlain);
      EXPECT_NE(end.find("ZEMPPACK: nothing compressed\n"), std::string::npos) << end;
    }
  }
}

// The installer on a collection whose DOS.ZMP is a large compressed packet: the merge expands it
// in the decompress window, and the compress pass shows its archive bar moving.
TEST(ZempupdLive, ExpansionAndCompressPassShowTheirWindowsWhileTheyWork) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  testing::TempDir tmp;
  {
    std::string error;
    SetDriveRoot("");
    ProgramRun program_run;
    const bool made =
        MakeDemoCollection(std::string(ZEMP_SOURCE_DIR) + "/samples/demo", tmp.Host("ZEMP"), error);
    ASSERT_TRUE(made) << error;
    tmp.WriteFile("ZEMP/DOS.ZMP", testing::MakePacket("DOS SERVICES", 10000, 9));
    std::string name = HostToDosPath(tmp.Host("ZEMP/DOS.ZMP"));
    CompressPacket(name, false);
    program_run.End();
    ASSERT_TRUE(testing::LooksCompressed(tmp.ReadFile("ZEMP/DOS.ZMP")));
  }

  tmux::Session session;
  session.Start("cd " + Quote(tmp.Host("ZEMP")) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                    " TERM=xterm-256color " + ZEMPUPD_PATH + "; echo ZEMPUPD-EXIT=$?; exec sleep 600",
                80, 25);
  ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
  session.SendKeys("Enter");

  // The expansion's window over the merge window: framed, titled, its bar below the title.
  std::string expanding;
  ASSERT_TRUE(PollLong([&] {
    expanding = session.Capture();
    const std::string title = Row(expanding, 15);
    return title.find(" Decompress ZEMP File ") != std::string::npos &&
           title.find("┌") != std::string::npos && title.find("┐") != std::string::npos &&
           Row(expanding, 16).find("▒") != std::string::npos;
  })) << expanding;
  EXPECT_NE(Row(expanding, 16).find("│"), std::string::npos) << expanding;
  EXPECT_NE(Row(expanding, 17).find("└"), std::string::npos) << expanding;
  EXPECT_NE(Row(expanding, 17).find("┘"), std::string::npos) << expanding;

  ASSERT_TRUE(WaitLong(session, "Compress Files (Y/N)")) << session.Capture();
  session.SendKeys("y");
  // The compress pass: its window, the counter line, and the archive bar at row 18 moving.
  std::string first;
  ASSERT_TRUE(SeesChangesWhile(session, " Compress ZEMP Files ", 16, 18, 3, &first))
      << session.Capture();
  EXPECT_NE(Row(first, 16).find("1 of 1 "), std::string::npos) << first;
  // The name runs under the time at column 50, as the layout has it.
  EXPECT_NE(Row(first, 16).find("\\ZEMP\\DOS."), std::string::npos) << first;
  // The archive bar at row 18 with its scale below it.
  std::string with_scale;
  EXPECT_TRUE(PollLong([&] {
    with_scale = session.Capture();
    return with_scale.find(" Compress ZEMP Files ") != std::string::npos &&
           Row(with_scale, 19).find("0%") != std::string::npos &&
           Row(with_scale, 18).find("█") != std::string::npos;
  })) << with_scale;

  ASSERT_TRUE(WaitLong(session, "What is new in this ZEMP update")) << session.Capture();
  session.SendKeys("Escape");
  ASSERT_TRUE(WaitLong(session, "ZEMPUPD-EXIT=")) << session.Capture();
  const std::string end = Joined(session);
  EXPECT_NE(end.find("ZEMPUPD-EXIT=0"), std::string::npos) << end;
  EXPECT_NE(end.find(// The large DOS.ZMP holds one of the update's DOS snippets less than the demo's.
                     "ZEMPUPD: 26 snippets added to 6 topic packets (2 already present, 0 skipped) in " +
                     tmp.Host("ZEMP") + "\n"),
            std::string::npos)
      << end;
  EXPECT_NE(end.find("compressed again: DOS.ZMP\n"), std::string::npos) << end;
  EXPECT_TRUE(testing::LooksCompressed(tmp.ReadFile("ZEMP/DOS.ZMP")));
}

// A fatal message ends the run with status 1, and its text is still there once the terminal is
// restored: the installer without an update.
TEST(FailureOnTheTerminal, FatalMessageEndsWithOneAndStaysReadable) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  testing::TempDir tmp;
  tmux::Session session;
  session.Start("cd " + Quote(tmp.path()) + " && TERM=xterm-256color " + ZEMPUPD_BARE_PATH +
                    "; echo ZEMPUPD-EXIT=$?; exec sleep 600",
                80, 25);
  ASSERT_TRUE(session.WaitFor("ERROR : No update packet in ZEMPUPD-BARE")) << session.Capture();
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitLong(session, "ZEMPUPD-EXIT=")) << session.Capture();
  const std::string end = Joined(session);
  EXPECT_NE(end.find("ZEMPUPD: ERROR : No update packet in ZEMPUPD-BARE\n"), std::string::npos) << end;
  EXPECT_NE(end.find("ZEMPUPD: nothing installed\n"), std::string::npos) << end;
  EXPECT_NE(end.find("ZEMPUPD-EXIT=1"), std::string::npos) << end;
  EXPECT_FALSE(tmp.Exists("ZEMP9408.DDD"));
}

// The summary belongs to a run on the terminal: none after --help or --version, none when no
// terminal could be used (standard output stays empty then).
TEST(SummaryLine, OnlyAfterARunOnTheTerminal) {
  for (const std::string program : {ZEMPPACK_PATH, ZEMPUPD_PATH}) {
    SCOPED_TRACE(program);
    for (const char* args : {" --help", " --version"}) {
      const std::string out = testing::RunCommand(program + args + " </dev/null 2>&1").output;
      EXPECT_EQ(out.find("nothing"), std::string::npos) << out;
      EXPECT_EQ(out.find("compressed,"), std::string::npos) << out;
    }
    const std::string out =
        testing::RunCommand("cd /tmp && " + program + " </dev/null 2>/dev/null; echo STATUS=$?").output;
    EXPECT_EQ(out, "STATUS=2\n");
  }
}

}  // namespace
}  // namespace zemp
