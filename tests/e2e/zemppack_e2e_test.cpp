// The real ZEMPPACK binary: its command line, and a whole run in a real pseudo-terminal under
// tmux with ZEMP pointing at a test collection.
#include <unistd.h>

#include <gtest/gtest.h>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "../ui/tmux_session.h"
#include "platform/dos_path.h"

namespace zemp {
namespace {

using testing::RunCommand;
using tmux::Quote;

TEST(ZemppackCommandLine, HelpAndVersionPrintAndEndWithoutTheScreen) {
  const auto help = RunCommand(std::string(ZEMPPACK_PATH) + " --help </dev/null");
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("Usage: ZEMPPACK"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find('\x1b'), std::string::npos);  // no terminal control at all
  const auto version = RunCommand(std::string(ZEMPPACK_PATH) + " --version </dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("ZEMPPACK ", 0), 0u) << version.output;
  const auto other = RunCommand(std::string(ZEMPPACK_PATH) + " --fast </dev/null");
  EXPECT_EQ(WEXITSTATUS(other.status), 2);
  EXPECT_NE(other.output.find("--fast"), std::string::npos) << other.output;
}

TEST(ZemppackCommandLine, WithoutATerminalItSaysSoAndEndsWithTwo) {
  const auto own = RunCommand("sh -c " + Quote(std::string(ZEMPPACK_PATH) +
                                               " </dev/null >/dev/null; echo STATUS=$?"));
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

}  // namespace
}  // namespace zemp
