// The real ZEMPREAD binary: its command line, and a whole run in a real pseudo-terminal under tmux
// on the demo collection: a compressed topic opened, a message viewed while its text lies in the
// private temporary directory, a collection search, and the end with every packet as it was.
#include <unistd.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "../platform/temp_dir.h"
#include "../ui/tmux_session.h"

namespace zemp {
namespace {

using testing::RunCommand;
using tmux::Quote;

TEST(ZempreadCommandLine, HelpVersionAndNoTerminal) {
  const auto help = RunCommand(std::string(ZEMPREAD_PATH) + " --help </dev/null 2>&1");
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("ZEMPREAD"), std::string::npos) << help.output;
  const auto other = RunCommand(std::string(ZEMPREAD_PATH) + " --fast </dev/null 2>&1");
  EXPECT_EQ(WEXITSTATUS(other.status), 2) << other.output;
  const auto own = RunCommand("sh -c " + Quote(std::string(ZEMPREAD_PATH) + " </dev/null >/dev/null; echo STATUS=$?") + " 2>&1");
  EXPECT_NE(own.output.find("STATUS=2"), std::string::npos) << own.output;
}

TEST(ZempreadTerminal, ReadsTheDemoCollectionAndLeavesItAsItWas) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  const auto made = RunCommand(std::string(ZEMPTOOL_PATH) + " demo-collection " +
                               Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/demo") + " " + Quote(tmp.Host("demo")) + " 2>&1");
  ASSERT_EQ(made.status, 0) << made.output;
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("demo"))) {
    before[e.path().filename().string()] = tmp.ReadFile("demo/" + e.path().filename().string());
  }
  tmp.MakeDir("tmp");
  tmp.MakeDir("cfg");
  tmp.MakeDir("work");

  tmux::Session tmux;
  const std::string command = "cd " + Quote(tmp.Host("work")) + " && ZEMP=" + Quote(tmp.Host("demo")) +
                              " TMPDIR=" + Quote(tmp.Host("tmp")) + " XDG_CONFIG_HOME=" + Quote(tmp.Host("cfg")) +
                              " TERM=xterm-256color " + ZEMPREAD_PATH + "; echo ZEMPREAD-EXIT=$?; exec sleep 600";
  tmux.Start(command, 80, 25);
  ASSERT_TRUE(tmux.WaitFor("3 topics")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("DOS.ZMP      DOS SERVICES"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(tmux.CheckResizeRoundTrip(), "");

  // The compressed topic, its last message.
  tmux.SendKeys("d Enter");
  ASSERT_TRUE(tmux.WaitFor("3 messages")) << tmux.Capture();
  tmux.SendKeys("End Enter");
  ASSERT_TRUE(tmux.WaitFor("DiskFree(3)")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Subj : Free space on a drive"), std::string::npos) << tmux.Capture();
  // While the message is shown its text is in the private directory, outside the collection.
  bool text_there = false;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("tmp"))) {
    text_there = text_there || std::filesystem::exists(e.path() / "MESSAGE.TXT");
  }
  EXPECT_TRUE(text_there);
  tmux.SendKeys("'<'");
  ASSERT_TRUE(tmux.WaitFor("Number : 2")) << tmux.Capture();
  tmux.SendKeys("Escape Escape /");
  ASSERT_TRUE(tmux.WaitFor("Find :")) << tmux.Capture();
  tmux.SendKeys("diskfree Enter");
  ASSERT_TRUE(tmux.WaitFor("1 found in 3 of 3 topics")) << tmux.Capture();
  tmux.SendKeys("Escape Q");
  ASSERT_TRUE(tmux.WaitFor("ZEMPREAD-EXIT=")) << tmux.Capture();
  const std::string end = tmux.Capture();
  EXPECT_NE(end.find("ZEMPREAD-EXIT=0"), std::string::npos) << end;
  EXPECT_NE(end.find("2 viewed, 0 extracted"), std::string::npos) << end;

  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("demo"))) {
    after[e.path().filename().string()] = tmp.ReadFile("demo/" + e.path().filename().string());
  }
  EXPECT_TRUE(after == before) << "the collection changed";
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Host("tmp")));
  EXPECT_TRUE(tmp.Exists("cfg/zemp/READER.INI"));
}

// A reader killed while a message is shown leaves its private directory behind; the next start
// removes it. SIGINT ends a run with 130.
TEST(ZempreadTerminal, KilledRunLeavesItsDirectoryForTheNextStartAndSigintEndsWith130) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  const auto made = RunCommand(std::string(ZEMPTOOL_PATH) + " demo-collection " +
                               Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/demo") + " " + Quote(tmp.Host("demo")) + " 2>&1");
  ASSERT_EQ(made.status, 0) << made.output;
  tmp.MakeDir("tmp");
  const std::string command = "cd " + Quote(tmp.path()) + " && ZEMP=" + Quote(tmp.Host("demo")) +
                              " TMPDIR=" + Quote(tmp.Host("tmp")) + " XDG_CONFIG_HOME=" + Quote(tmp.Host("cfg")) +
                              " TERM=xterm-256color " + ZEMPREAD_PATH + "; echo ZEMPREAD-EXIT=$?; exec sleep 600";
  // Sends the signal to the reader, the child of the pane's shell; gives its process id.
  auto signal = [](const tmux::Session& tmux, const std::string& name) {
    const std::string shell = tmux.Format("#{pane_pid}");
    const auto reader = RunCommand("pgrep -P " + shell.substr(0, shell.find('\n')) + " 2>&1");
    const int pid = reader.status == 0 ? std::stoi(reader.output) : 0;
    if (pid > 0) RunCommand("kill -" + name + " " + std::to_string(pid) + " 2>&1");
    return pid;
  };
  {
    tmux::Session tmux;
    tmux.Start(command, 80, 25);
    ASSERT_TRUE(tmux.WaitFor("3 topics")) << tmux.Capture();
    tmux.SendKeys("Enter Enter");
    ASSERT_TRUE(tmux.WaitFor("Number : 1")) << tmux.Capture();
    // Killed, the reader cannot put the terminal back: the process's end is what is awaited.
    const int pid = signal(tmux, "KILL");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(tmux::PollUntil([pid] { return tmux::ProcessEnded(pid); }));
  }
  std::vector<std::filesystem::path> left;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("tmp"))) left.push_back(e.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(left[0] / "MESSAGE.TXT")) << left[0];
  tmux::Session again;
  again.Start(command, 80, 25);
  ASSERT_TRUE(again.WaitFor("3 topics")) << again.Capture();
  EXPECT_FALSE(std::filesystem::exists(left[0]));
  ASSERT_GT(signal(again, "INT"), 0);
  ASSERT_TRUE(again.WaitFor("ZEMPREAD-EXIT=")) << again.Capture();
  EXPECT_NE(again.Capture().find("ZEMPREAD-EXIT=130"), std::string::npos) << again.Capture();
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("demo"))) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name.ends_with(".ZMP") || name == "NEWFOR.290") << "left in the collection: " << name;
  }
}

// The search over a larger collection shows its progress while it runs and stops at Esc.
TEST(ZempreadTerminal, SearchShowsItsProgressWhileItRunsAndEscStopsIt) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  tmp.WriteFile("coll/T1000.ZMP", testing::MakePacket("BIG TOPIC", 1500, 3));
  for (int i = 1001; i < 1040; ++i) {
    std::filesystem::copy_file(tmp.Host("coll/T1000.ZMP"), tmp.Host("coll/T" + std::to_string(i) + ".ZMP"));
  }
  tmp.MakeDir("tmp");
  tmux::Session tmux;
  const std::string command = "cd " + Quote(tmp.path()) + " && ZEMP=" + Quote(tmp.Host("coll")) +
                              " TMPDIR=" + Quote(tmp.Host("tmp")) + " XDG_CONFIG_HOME=" + Quote(tmp.Host("cfg")) +
                              " TERM=xterm-256color " + ZEMPREAD_PATH + "; echo ZEMPREAD-EXIT=$?; exec sleep 600";
  tmux.Start(command, 80, 25);
  ASSERT_TRUE(tmux.WaitFor("40 topics")) << tmux.Capture();
  tmux.SendKeys("/");
  ASSERT_TRUE(tmux.WaitFor("Find :")) << tmux.Capture();
  tmux.SendKeys("nowhere Enter");
  // Progress of a search under way, polled while it runs: a topic after the first is searched.
  ASSERT_TRUE(tmux::PollUntil([&] {
    const std::string screen = tmux.Capture();
    return screen.find("Searching T10") != std::string::npos && screen.find("(1 of 40)") == std::string::npos;
  })) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("(stopped)")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("40 of 40 topics"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Escape Escape");
  ASSERT_TRUE(tmux.WaitFor("ZEMPREAD-EXIT=0")) << tmux.Capture();
}

}  // namespace
}  // namespace zemp
