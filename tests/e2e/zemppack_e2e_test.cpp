// The real ZEMPPACK binary: its command line, and whole runs in a real pseudo-terminal under
// tmux with ZEMP pointing at a test collection, alone or while another process holds it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "../ui/tmux_session.h"
#include "shell/program_run.h"
#include "platform/dos_path.h"

namespace zemp {
namespace {

using testing::RunCommand;
using tmux::Quote;

TEST(ZemppackCommandLine, HelpAndVersionPrintAndEndWithoutTheScreen) {
  const auto help = RunCommand(std::string(ZEMPPACK_PATH) + " --help </dev/null 2>&1");
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("Usage: ZEMPPACK"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find('\x1b'), std::string::npos);  // no terminal control at all
  const auto version = RunCommand(std::string(ZEMPPACK_PATH) + " --version </dev/null 2>&1");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("ZEMPPACK ", 0), 0u) << version.output;
  const auto other = RunCommand(std::string(ZEMPPACK_PATH) + " --fast </dev/null 2>&1");
  EXPECT_EQ(WEXITSTATUS(other.status), 2);
  EXPECT_NE(other.output.find("--fast"), std::string::npos) << other.output;
}

TEST(ZemppackCommandLine, WithoutATerminalItSaysSoAndEndsWithTwo) {
  const auto own = RunCommand("sh -c " + Quote(std::string(ZEMPPACK_PATH) +
                                               " </dev/null >/dev/null; echo STATUS=$?") + " 2>&1");
  EXPECT_NE(own.output.find("STATUS=2"), std::string::npos) << own.output;
  EXPECT_NE(own.output.find("ZEMPPACK"), std::string::npos) << own.output;
}

TEST(ZemppackTerminal, EnterCompressesTheCollection) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  const std::string crt = testing::MakePacket("CRT", 200, 1);
  const std::string grep = testing::MakePacket("GREPZEMP", 20, 2);
  tmp.WriteFile("ZEMP/CRT.ZMP", crt);
  tmp.WriteFile("ZEMP/GREPZEMP.ZMP", grep);
  const std::string dos_dir = HostToDosPath(tmp.Host("ZEMP"));
  ASSERT_FALSE(dos_dir.empty());

  tmux::Session tmux;
  const std::string command = "cd " + Quote(tmp.path()) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                              " TERM=xterm-256color " + ZEMPPACK_PATH +
                              "; echo ZEMPPACK-EXIT=$?; exec sleep 600";
  tmux.Start(command, 80, 25);
  ASSERT_TRUE(tmux.WaitFor("ZEMP Files Path :")) << tmux.Capture();
  const std::string dialog = tmux.Capture();
  EXPECT_NE(dialog.find("ZEMP Disk File Compresser"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("This program will compress ZEMP snipet files for you."), std::string::npos)
      << dialog;
  EXPECT_NE(dialog.find(" Compress ZEMP Files "), std::string::npos) << dialog;
  EXPECT_NE(dialog.find(dos_dir.substr(0, 20)), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("┌"), std::string::npos) << dialog;  // box glyphs reach the terminal
  EXPECT_EQ(tmux.CheckResizeRoundTrip(), "");

  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("ZEMPPACK-EXIT=")) << tmux.Capture();
  const std::string final_screen = tmux.Capture();
  EXPECT_NE(final_screen.find("ZEMPPACK-EXIT=0"), std::string::npos) << final_screen;
  // The terminal is itself again: the program's drawing is gone.
  EXPECT_EQ(final_screen.find("ZEMP Disk File Compresser"), std::string::npos) << final_screen;

  // The plain packet is compressed and gives the packet back; GREP packets stay as they were.
  tmp.WriteFile("PLAIN.REF", crt);
  SetDriveRoot("");
  const PacketRecord header = [&] {
    PacketRecord h{};
    std::copy_n(crt.begin(), h.size(), h.begin());
    return h;
  }();
  EXPECT_NE(tmp.ReadFile("ZEMP/CRT.ZMP"), crt);
  EXPECT_EQ(CheckCompressedPacket(HostToDosPath(tmp.Host("ZEMP/CRT.ZMP")),
                                  HostToDosPath(tmp.Host("PLAIN.REF")), "CRT.___", header),
            0);
  EXPECT_TRUE(tmp.ReadFile("ZEMP/GREPZEMP.ZMP") == grep);
  EXPECT_FALSE(tmp.Exists("ZEMP/CRT.___"));
}

// Every file of a folder of tmp with its bytes.
std::map<std::string, std::string> FilesIn(const zemp::testing::TempDir& tmp, const std::string& rel) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host(rel))) {
    files[e.path().filename().string()] = tmp.ReadFile(rel + "/" + e.path().filename().string());
  }
  return files;
}

// A process of its own that holds an exclusive flock on the directory, opened through the path
// given (a link to it, say), until it is killed.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
      const char held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    held_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
    close(ready[0]);
  }
  ~LockHolder() { Kill(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool held() const { return held_; }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// Runs ZEMPPACK on tmp's ZEMP folder with Enter in the dialog and Enter for a message box; gives
// the screen at the message box (empty when none came) and the exit status.
std::pair<std::string, std::string> RunZemppack(const zemp::testing::TempDir& tmp) {
  tmux::Session tmux;
  tmux.Start("cd " + Quote(tmp.path()) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                 " TERM=xterm-256color " + ZEMPPACK_PATH + "; echo ZEMPPACK-EXIT=$?; exec sleep 600",
             80, 25);
  if (!tmux.WaitFor("ZEMP Files Path :")) return {tmux.Capture(), "no dialog"};
  tmux.SendKeys("Enter");
  std::string box;
  tmux::PollUntil([&] {
    const std::string screen = tmux.Capture();
    if (screen.find(kCollectionInUseMessage) != std::string::npos) box = screen;
    return !box.empty() || screen.find("ZEMPPACK-EXIT=") != std::string::npos;
  });
  if (!box.empty()) tmux.SendKeys("Enter");
  tmux.WaitFor("ZEMPPACK-EXIT=");
  const std::string screen = tmux.Capture();
  const auto at = screen.find("ZEMPPACK-EXIT=");
  return {box, at == std::string::npos ? "" : screen.substr(at + 14, screen.find('\n', at) - at - 14)};
}

// Another process holds the collection, through a link to it: ZEMPPACK is refused with status 3
// and changes nothing, the leftovers of a killed run included. Once the holder is killed, its lock
// is gone: ZEMPPACK compresses and removes the leftovers.
TEST(ZemppackTerminal, CollectionHeldByAnotherProcessIsRefusedUntilItDies) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  const std::string crt = testing::MakePacket("CRT", 100, 1);
  tmp.WriteFile("ZEMP/CRT.ZMP", crt);
  tmp.WriteFile("ZEMP/CRT.)1(", "an archive a killed run was building");
  tmp.WriteFile("ZEMP/CRT.ZMP.NEW", crt.substr(0, 256));
  std::filesystem::create_directory_symlink(tmp.Host("ZEMP"), tmp.Host("LINK"));
  const auto before = FilesIn(tmp, "ZEMP");

  LockHolder holder(tmp.Host("LINK"));
  ASSERT_TRUE(holder.held());
  const auto [box, refused] = RunZemppack(tmp);
  EXPECT_NE(box.find(kCollectionInUseMessage), std::string::npos) << box;
  EXPECT_EQ(refused, "3");
  EXPECT_TRUE(FilesIn(tmp, "ZEMP") == before);

  holder.Kill();
  const auto [no_box, status] = RunZemppack(tmp);
  EXPECT_EQ(no_box, "");
  EXPECT_EQ(status, "0");
  EXPECT_EQ(FilesIn(tmp, "ZEMP").size(), 1u);
  SetDriveRoot(tmp.path());  // for the look at the packet; the temporary directory restores it
  EXPECT_EQ(testing::StateIn(tmp, "ZEMP/CRT.ZMP", crt), testing::PacketState::kCompressed);
}

}  // namespace
}  // namespace zemp
