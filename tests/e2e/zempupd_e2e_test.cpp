// The real ZEMPUPD binary, carrying the sample update: its command line, a whole run in a real
// pseudo-terminal under tmux against a demo collection, and runs beside other programs of the
// system on the same collection.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../installer/installer_fixture.h"
#include "../platform/temp_dir.h"
#include "../ui/tmux_session.h"
#include "publisher/demo_collection.h"
#include "shell/program_run.h"
#include "util/temp_names.h"

namespace zemp {
namespace {

using tmux::Quote;

// Runs a shell command; gives its exit status and output (standard error included).
std::pair<int, std::string> Shell(const std::string& command) { return testing::RunWithStatus(command); }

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
  ProgramRun program_run;
  const bool made =
      MakeDemoCollection(std::string(ZEMP_SOURCE_DIR) + "/samples/demo", tmp.Host("ZEMP"), error);
  program_run.End();
  ASSERT_TRUE(made) << error;
}

// Starts the program in the session in tmp's ZEMP folder, with ZEMP naming it; the pane stays
// after the program ends and then shows "<label>-EXIT=<status>". The program's process id is
// written to tmp's file pid_file first, when one is named.
void StartProgram(const tmux::Session& session, const zemp::testing::TempDir& tmp,
                  const std::string& program, const std::string& label,
                  const std::string& pid_file = "") {
  const std::string pid = pid_file.empty() ? "" : "echo $$ > " + Quote(tmp.Host(pid_file)) + "; ";
  session.Start("cd " + Quote(tmp.Host("ZEMP")) + " && ZEMP=" + Quote(tmp.Host("ZEMP")) +
                    " TERM=xterm-256color sh -c " + Quote(pid + "exec " + program) + "; echo " +
                    label + "-EXIT=$?; exec sleep 600",
                80, 25);
}

// Starts ZEMPUPD in the session on tmp's ZEMP folder; the pane stays after the program ends.
void StartInstaller(const tmux::Session& session, const zemp::testing::TempDir& tmp,
                    const std::string& pid_file = "") {
  StartProgram(session, tmp, ZEMPUPD_PATH, "ZEMPUPD", pid_file);
}

// Every file of tmp's ZEMP folder with its bytes.
std::map<std::string, std::string> CollectionFiles(const zemp::testing::TempDir& tmp) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("ZEMP"))) {
    files[e.path().filename().string()] = tmp.ReadFile("ZEMP/" + e.path().filename().string());
  }
  return files;
}

// The names in tmp's ZEMP folder that are temporaries of this system.
std::vector<std::string> Leftovers(const zemp::testing::TempDir& tmp) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : CollectionFiles(tmp)) {
    if (IsTemporaryName(name)) names.push_back(name);
  }
  return names;
}

// A second program started on a collection another one holds: it says so, changes nothing and
// ends with exit status 3.
void ExpectRefused(const zemp::testing::TempDir& tmp, const std::string& program,
                   const std::string& label) {
  SCOPED_TRACE(label);
  const auto before = CollectionFiles(tmp);
  tmux::Session session;
  StartProgram(session, tmp, program, label);
  ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
  session.SendKeys("Enter");
  ASSERT_TRUE(session.WaitFor(std::string(kCollectionInUseMessage))) << session.Capture();
  session.SendKeys("Enter");
  ASSERT_TRUE(session.WaitFor(label + "-EXIT=")) << session.Capture();
  EXPECT_NE(session.Capture().find(label + "-EXIT=3"), std::string::npos) << session.Capture();
  EXPECT_TRUE(CollectionFiles(tmp) == before);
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

// Two installers, and an installer and ZEMPPACK, on one collection: while the first installer
// holds it (asking whether to compress), the others are refused and change nothing; once it has
// ended, ZEMPPACK has the collection.
TEST(ZempupdTerminal, SecondProgramIsRefusedWhileTheInstallerHoldsTheCollection) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  MakeDemoIn(tmp);
  tmux::Session first;
  StartInstaller(first, tmp);
  ASSERT_TRUE(first.WaitFor("ZEMP Files Path :")) << first.Capture();
  first.SendKeys("Enter");
  ASSERT_TRUE(first.WaitFor("Compress Files (Y/N)")) << first.Capture();

  ExpectRefused(tmp, ZEMPUPD_PATH, "ZEMPUPD");
  ExpectRefused(tmp, ZEMPPACK_PATH, "ZEMPPACK");

  first.SendKeys("y");
  ASSERT_TRUE(first.WaitFor("What is new in this ZEMP update")) << first.Capture();
  first.SendKeys("Escape");
  ASSERT_TRUE(first.WaitFor("ZEMPUPD-EXIT=")) << first.Capture();
  EXPECT_NE(first.Capture().find("ZEMPUPD-EXIT=0"), std::string::npos) << first.Capture();
  for (const auto& [name, count] : kCompleteCounts) {
    const testing::TopicContent t = testing::ReadTopic(tmp.ReadFile(std::string("ZEMP/") + name));
    EXPECT_EQ(t.messages.size(), count) << name;
  }

  tmux::Session after;
  StartProgram(after, tmp, ZEMPPACK_PATH, "ZEMPPACK");
  ASSERT_TRUE(after.WaitFor("ZEMP Files Path :")) << after.Capture();
  after.SendKeys("Enter");
  ASSERT_TRUE(after.WaitFor("ZEMPPACK-EXIT=")) << after.Capture();
  EXPECT_NE(after.Capture().find("ZEMPPACK-EXIT=0"), std::string::npos) << after.Capture();
  EXPECT_TRUE(testing::LooksCompressed(tmp.ReadFile("ZEMP/CRT.ZMP")));
}

// The installer killed while it holds the collection: its lock goes with it, and the next run
// has the collection, removes what killed runs left, and completes the update.
TEST(ZempupdTerminal, KilledInstallerNeverBlocksTheNextRun) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  zemp::testing::TempDir tmp;
  MakeDemoIn(tmp);
  {
    tmux::Session session;
    StartInstaller(session, tmp, "ZEMPUPD.PID");
    ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
    session.SendKeys("Enter");
    ASSERT_TRUE(session.WaitFor("Compress Files (Y/N)")) << session.Capture();
    const int pid = std::stoi(tmp.ReadFile("ZEMPUPD.PID"));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(session.WaitFor("ZEMPUPD-EXIT=137")) << session.Capture();
  }
  // What a kill during the compress pass leaves beside a packet.
  const std::string dos = tmp.ReadFile("ZEMP/DOS.ZMP");
  tmp.WriteFile("ZEMP/DOS.___", dos);
  tmp.WriteFile("ZEMP/DOS.)1(", "");
  tmp.WriteFile("ZEMP/DOS.)2(", dos.substr(0, 200));

  tmux::Session session;
  StartInstaller(session, tmp);
  ASSERT_TRUE(session.WaitFor("ZEMP Files Path :")) << session.Capture();
  session.SendKeys("Enter");
  ASSERT_TRUE(session.WaitFor("What is new in this ZEMP update")) << session.Capture();
  session.SendKeys("Escape");
  ASSERT_TRUE(session.WaitFor("ZEMPUPD-EXIT=")) << session.Capture();
  EXPECT_NE(session.Capture().find("ZEMPUPD-EXIT=0"), std::string::npos) << session.Capture();
  EXPECT_EQ(Leftovers(tmp), std::vector<std::string>{});
  EXPECT_TRUE(tmp.ReadFile("ZEMP/DOS.ZMP") == dos);
  for (const auto& [name, count] : kCompleteCounts) {
    const testing::TopicContent t = testing::ReadTopic(tmp.ReadFile(std::string("ZEMP/") + name));
    EXPECT_EQ(t.fault, "") << name;
    EXPECT_EQ(t.messages.size(), count) << name;
  }
}

}  // namespace
}  // namespace zemp
