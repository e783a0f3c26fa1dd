// The real ZEMPUPD binary, carrying the sample update: its command line, and a whole run in a real
// pseudo-terminal under tmux against a demo collection.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../installer/installer_fixture.h"
#include "../platform/temp_dir.h"
#include "collection/collection_module.h"
#include "installer/demo_collection.h"

namespace zemp {
namespace {

struct Command {
  int status = -1;
  std::string output;
};

// Runs a shell command and collects its output (standard error included).
Command Shell(const std::string& command) {
  Command r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  r.status = pclose(p);
  return r;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(ZempupdCommandLine, HelpAndVersionPrintAndEndWithoutTheScreen) {
  const Command help = Shell(std::string(ZEMPUPD_PATH) + " --help </dev/null");
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("Usage: ZEMPUPD"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find('\x1b'), std::string::npos);
  const Command version = Shell(std::string(ZEMPUPD_PATH) + " --version </dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("ZEMPUPD ", 0), 0u) << version.output;
  const Command other = Shell(std::string(ZEMPUPD_PATH) + " C:\\ZEMP </dev/null");
  EXPECT_EQ(WEXITSTATUS(other.status), 2) << other.output;
}

TEST(ZempupdCommandLine, WithoutATerminalItSaysSoAndTouchesNothing) {
  zemp::testing::TempDir tmp;
  const Command run = Shell("{ cd " + Quote(tmp.path()) + " && " + ZEMPUPD_PATH +
                            " </dev/null >/dev/null; echo STATUS=$?; }");
  EXPECT_NE(run.output.find("STATUS=2"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ZEMPUPD"), std::string::npos) << run.output;
  EXPECT_FALSE(tmp.Exists("ZEMP9408.DDD"));
}

// One tmux server of our own for the test, on its own socket.
class Tmux {
 public:
  explicit Tmux(std::string socket) : socket_(std::move(socket)) {}
  ~Tmux() { Run("kill-server"); }
  Command Run(const std::string& args) { return Shell("tmux -f /dev/null -L " + socket_ + " " + args); }
  std::string Screen() { return Run("capture-pane -p -t e2e").output; }
  bool WaitFor(const std::string& text, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

TEST(ZempupdTerminal, InstallsTheSampleUpdateIntoADemoCollection) {
  if (Shell("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  std::string error;
  StartProgramModules();
  const bool made = MakeDemoCollection(std::string(ZEMP_SOURCE_DIR) + "/samples/demo", tmp.Host("ZEMP"), error);
  CollectionExit();
  ASSERT_TRUE(made) << error;
  const std::string dos_before = tmp.ReadFile("ZEMP/DOS.ZMP");
  ASSERT_TRUE(testing::LooksCompressed(dos_before));

  Tmux tmux("zempupd_e2e_" + std::to_string(getpid()));
  const std::string command = "cd " + Quote(tmp.Host("ZEMP")) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                              " TERM=xterm-256color " + ZEMPUPD_PATH +
                              "; echo ZEMPUPD-EXIT=$?; exec sleep 600";
  ASSERT_EQ(tmux.Run("new-session -d -s e2e -x 80 -y 25 " + Quote(command)).status, 0);

  ASSERT_TRUE(tmux.WaitFor("ZEMP Files Path :", std::chrono::seconds(60))) << tmux.Screen();
  const std::string dialog = tmux.Screen();
  EXPECT_NE(dialog.find("ZEMP Disk Update Program"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("This program will install the new ZEMP snippets for August, 1994."),
            std::string::npos)
      << dialog;
  EXPECT_NE(dialog.find(" Update ZEMP "), std::string::npos) << dialog;

  ASSERT_EQ(tmux.Run("send-keys -t e2e Enter").status, 0);
  ASSERT_TRUE(tmux.WaitFor("Compress Files (Y/N)", std::chrono::seconds(60))) << tmux.Screen();
  const std::string question = tmux.Screen();
  EXPECT_NE(question.find("Update ZEMP : ZEMP9408"), std::string::npos) << question;
  EXPECT_NE(question.find("28  STRINGS.Z"), std::string::npos) << question;  // the last message
  EXPECT_NE(question.find("100%"), std::string::npos) << question;

  ASSERT_EQ(tmux.Run("send-keys -t e2e y").status, 0);
  ASSERT_TRUE(tmux.WaitFor("What is new in this ZEMP update", std::chrono::seconds(60))) << tmux.Screen();
  const std::string note = tmux.Screen();
  EXPECT_NE(note.find("NEWFOR.290"), std::string::npos) << note;

  ASSERT_EQ(tmux.Run("send-keys -t e2e Escape").status, 0);
  ASSERT_TRUE(tmux.WaitFor("ZEMPUPD-EXIT=", std::chrono::seconds(60))) << tmux.Screen();
  const std::string last = tmux.Screen();
  EXPECT_NE(last.find("ZEMPUPD-EXIT=0"), std::string::npos) << last;
  EXPECT_EQ(last.find("What is new in this ZEMP update"), std::string::npos) << last;  // terminal restored

  // The files: the work packet is gone, DOS.ZMP is compressed again and holds its update, every
  // topic packet is whole with the expected number of messages.
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
  const std::string dos_after = tmp.ReadFile("ZEMP/DOS.ZMP");
  EXPECT_TRUE(testing::LooksCompressed(dos_after));
  EXPECT_NE(dos_after, dos_before);
  const std::pair<const char*, std::size_t> counts[] = {{"CRT.ZMP", 7},      {"KEYBOARD.ZMP", 3},
                                                        {"MATH.ZMP", 8},     {"SORTING.ZMP", 3},
                                                        {"STRINGS.ZMP", 5}};
  for (const auto& [name, count] : counts) {
    const testing::TopicContent t = testing::ReadTopic(tmp.ReadFile(std::string("ZEMP/") + name));
    EXPECT_EQ(t.fault, "") << name;
    EXPECT_EQ(t.messages.size(), count) << name;
  }
}

}  // namespace
}  // namespace zemp
