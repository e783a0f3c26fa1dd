// The real ZEMPUPD binary, carrying the sample update: its command line, and a whole run in a real
// pseudo-terminal under tmux against a demo collection.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../installer/installer_fixture.h"
#include "../platform/temp_dir.h"
#include "../ui/tmux_session.h"
#include "collection/collection_module.h"
#include "installer/demo_collection.h"

namespace zemp {
namespace {

using tmux::Quote;

// Runs a shell command; gives its exit status and output (standard error included).
std::pair<int, std::string> Shell(const std::string& command) {
  const std::string out = tmux::RunCommand("{ " + command + "; echo \"STATUS=$?\"; } 2>&1");
  const auto at = out.rfind("STATUS=");
  return {at == std::string::npos ? -1 : std::stoi(out.substr(at + 7)), out.substr(0, at)};
}

TEST(ZempupdCommandLine, HelpAndVersionPrintAndEndWithoutTheScreen) {
  const auto [help_status, help] = Shell(std::string(ZEMPUPD_PATH) + " --help </dev/null");
  EXPECT_EQ(help_status, 0) << help;
  EXPECT_NE(help.find("Usage: ZEMPUPD"), std::string::npos) << help;
  EXPECT_EQ(help.find('\x1b'), std::string::npos);
  const auto [version_status, version] = Shell(std::string(ZEMPUPD_PATH) + " --version </dev/null");
  EXPECT_EQ(version_status, 0);
  EXPECT_EQ(version.rfind("ZEMPUPD ", 0), 0u) << version;
  const auto [other_status, other] = Shell(std::string(ZEMPUPD_PATH) + " C:\\\\ZEMP </dev/null");
  EXPECT_EQ(other_status, 2) << other;
}

TEST(ZempupdCommandLine, WithoutATerminalItSaysSoAndTouchesNothing) {
  zemp::testing::TempDir tmp;
  const auto [status, out] =
      Shell("cd " + Quote(tmp.path()) + " && " + ZEMPUPD_PATH + " </dev/null 2>&1 >/dev/null");
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("ZEMPUPD"), std::string::npos) << out;
  EXPECT_FALSE(tmp.Exists("ZEMP9408.DDD"));
}

// The demo collection in tmp's ZEMP folder.
void MakeDemoIn(const zemp::testing::TempDir& tmp) {
  std::string error;
  StartProgramModules();
  const bool made =
      MakeDemoCollection(std::string(ZEMP_SOURCE_DIR) + "/samples/demo", tmp.Host("ZEMP"), error);
  CollectionExit();
  ASSERT_TRUE(made) << error;
}

// Starts ZEMPUPD in the session on tmp's ZEMP folder; the pane stays after the program ends.
void StartInstaller(const tmux::Session& session, const zemp::testing::TempDir& tmp) {
  session.Start("cd " + Quote(tmp.Host("ZEMP")) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                    " TERM=xterm-256color " + ZEMPUPD_PATH + "; echo ZEMPUPD-EXIT=$?; exec sleep 600",
                80, 25);
}

// Messages of each topic packet once the sample update is in the demo collection.
constexpr std::pair<const char*, std::size_t> kCompleteCounts[] = {
    {"CRT.ZMP", 7}, {"KEYBOARD.ZMP", 3}, {"MATH.ZMP", 8}, {"SORTING.ZMP", 3}, {"STRINGS.ZMP", 5}};

TEST(ZempupdTerminal, InstallsTheSampleUpdateIntoADemoCollection) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  MakeDemoIn(tmp);
  const std::string dos_before = tmp.ReadFile("ZEMP/DOS.ZMP");
  ASSERT_TRUE(testing::LooksCompressed(dos_before));

  tmux::Session session;
  StartInstaller(session, tmp);

  ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
  const std::string dialog = session.Capture();
  EXPECT_NE(dialog.find("ZEMP Disk Update Program"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("This program will install the new ZEMP snippets for August, 1994."),
            std::string::npos)
      << dialog;
  EXPECT_NE(dialog.find(" Update ZEMP "), std::string::npos) << dialog;
  // Every screen that waits for the user survives the terminal shrinking and growing back.
  EXPECT_EQ(session.CheckResizeRoundTrip(), "");

  session.SendKeys("Enter");
  ASSERT_TRUE(session.WaitFor("Compress Files (Y/N)")) << session.Capture();
  const std::string question = session.Capture();
  EXPECT_NE(question.find("Update ZEMP : ZEMP9408"), std::string::npos) << question;
  EXPECT_NE(question.find("28  STRINGS.Z"), std::string::npos) << question;  // the last message
  EXPECT_NE(question.find("100%"), std::string::npos) << question;
  EXPECT_EQ(session.CheckResizeRoundTrip(), "");

  session.SendKeys("y");
  ASSERT_TRUE(session.WaitFor("What is new in this ZEMP update")) << session.Capture();
  const std::string note = session.Capture();
  EXPECT_NE(note.find("NEWFOR.290"), std::string::npos) << note;
  EXPECT_EQ(session.CheckResizeRoundTrip(), "");

  session.SendKeys("Escape");
  ASSERT_TRUE(session.WaitFor("ZEMPUPD-EXIT=")) << session.Capture();
  const std::string last = session.Capture();
  EXPECT_NE(last.find("ZEMPUPD-EXIT=0"), std::string::npos) << last;
  EXPECT_EQ(last.find("What is new in this ZEMP update"), std::string::npos) << last;  // restored

  // The files: the work packet is gone, DOS.ZMP is compressed again and holds its update, every
  // other topic packet is whole with the messages expected.
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
  const std::string dos_after = tmp.ReadFile("ZEMP/DOS.ZMP");
  EXPECT_TRUE(testing::LooksCompressed(dos_after));
  EXPECT_NE(dos_after, dos_before);
  for (const auto& [name, count] : kCompleteCounts) {
    const testing::TopicContent t = testing::ReadTopic(tmp.ReadFile(std::string("ZEMP/") + name));
    EXPECT_EQ(t.fault, "") << name;
    EXPECT_EQ(t.messages.size(), count) << name;
  }
}

// The terminal closed under the installer while it merges (SIGHUP): every topic packet is whole,
// as before or with all its new messages, and a rerun completes the update with nothing twice.
TEST(ZempupdTerminal, ClosedTerminalLeavesEveryPacketWholeAndARerunCompletes) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  MakeDemoIn(tmp);
  std::map<std::string, std::size_t> before;
  for (const auto& [name, count] : kCompleteCounts) {
    before[name] = tmp.Exists(std::string("ZEMP/") + name)
                       ? testing::ReadTopic(tmp.ReadFile(std::string("ZEMP/") + name)).messages.size()
                       : 0;
  }
  {
    tmux::Session session;
    StartInstaller(session, tmp);
    ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
    session.SendKeys("Enter");
    session.Tmux("kill-session -t t");
  }
  for (const auto& [name, count] : kCompleteCounts) {
    const std::string path = std::string("ZEMP/") + name;
    if (!tmp.Exists(path)) {
      EXPECT_EQ(before[name], 0u) << name << " lost";
      continue;
    }
    const testing::TopicContent t = testing::ReadTopic(tmp.ReadFile(path));
    EXPECT_EQ(t.fault, "") << name;
    EXPECT_TRUE(t.messages.size() == before[name] || t.messages.size() == count)
        << name << ": " << t.messages.size() << " messages";
  }

  tmux::Session session;
  StartInstaller(session, tmp);
  ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
  session.SendKeys("Enter");
  ASSERT_TRUE(session.WaitFor("Compress Files (Y/N)")) << session.Capture();
  session.SendKeys("n");
  ASSERT_TRUE(session.WaitFor("What is new in this ZEMP update")) << session.Capture();
  session.SendKeys("Escape");
  ASSERT_TRUE(session.WaitFor("ZEMPUPD-EXIT=0")) << session.Capture();
  for (const auto& [name, count] : kCompleteCounts) {
    const testing::TopicContent t = testing::ReadTopic(tmp.ReadFile(std::string("ZEMP/") + name));
    EXPECT_EQ(t.fault, "") << name;
    EXPECT_EQ(t.messages.size(), count) << name;
  }
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("ZEMP"))) {
    EXPECT_NE(e.path().extension(), ".NEW") << e.path();
  }
}

}  // namespace
}  // namespace zemp
