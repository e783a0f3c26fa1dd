// Whole installer runs over damaged distribution packets: the run installs what it can read and
// ends with a clear message at the first message it cannot, or installs everything it finds; the
// collection keeps every message it held, every packet stays whole, and a second run adds nothing
// twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "publisher/demo_collection.h"
#include "../packet/packet_test_util.h"
#include "installer_fixture.h"
#include "platform/program_exit.h"
#include "shell/program_run.h"

namespace zemp {
namespace {

using testing::InstallerTest;
using testing::Patched;

// The record numbers of a packet's message headers, walking by block counts.
std::vector<std::size_t> HeaderRecords(const std::string& packet) {
  std::vector<std::size_t> records;
  for (std::size_t r = 2; r <= packet.size() / kRecordSize;) {
    records.push_back(r);
    PacketRecord rec{};
    std::copy_n(packet.begin() + static_cast<std::ptrdiff_t>((r - 1) * kRecordSize), kRecordSize,
                rec.begin());
    r += static_cast<std::size_t>(ParseMessageHeader(rec).blockCount);
  }
  return records;
}

struct DamagedUpdate {
  const char* name;
  std::function<std::string(const std::string&)> damage;  // of the sample update (28 messages)
  int installed;        // by the first run, into the demo collection
  const char* message;  // the message the run ends with, "" when it completes
};

void PrintTo(const DamagedUpdate& c, std::ostream* os) { *os << c.name; }

class DamagedUpdateTest : public InstallerTest,
                          public ::testing::WithParamInterface<DamagedUpdate> {
 protected:
  // Every message text of every topic packet, by packet.
  std::map<std::string, std::multiset<std::string>> Texts() {
    std::map<std::string, std::multiset<std::string>> texts;
    for (const auto& [name, bytes] : CollectionFiles()) {
      if (name.size() < 4 || name.substr(name.size() - 4) != ".ZMP") continue;
      const testing::TopicContent t = Topic(name);
      EXPECT_EQ(t.fault, "") << name;
      for (const auto& m : t.messages) texts[name].insert(m.text);
      EXPECT_EQ(std::set<std::string>(texts[name].begin(), texts[name].end()).size(),
                texts[name].size())
          << "a message twice in " << name;
    }
    return texts;
  }

  // One run: Enter for the first key (the path dialog, or a message shown before it), Esc for
  // every key after; the screens at the first two keys. A run that ends with a message fails.
  std::string RunOnce() {
    screens_.clear();
    AtNextKey([this] { screens_ += console.GlyphPlane(); });
    Type(kKeyEnter);
    AtNextKey([this] { screens_ += console.GlyphPlane(); });
    console.SetKeyWhenEmpty(kKeyEscape);
    EXPECT_EQ(Run(), *GetParam().message != '\0' ? kFailureExitCode : kSuccessExitCode);
    return screens_;
  }

  std::string screens_;
};

TEST_P(DamagedUpdateTest, InstallsWhatItCanReadAndLosesNothing) {
  const DamagedUpdate& c = GetParam();
  MakeDemo();
  MakeInstaller(SampleUpdate());  // the program image with a good packet, then the damaged one
  const std::string program = tmp.ReadFile("BIN/ZEMPUPD");
  const std::string good = SampleUpdate();
  tmp.WriteFile("BIN/ZEMPUPD", program.substr(0, program.size() - good.size()) + c.damage(good));
  const auto before = Texts();

  const std::string screen = RunOnce();
  EXPECT_EQ(UpdateRun().installed, c.installed);
  if (*c.message != '\0') {
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
  }
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD")) << "the work packet is left behind";
  const auto after = Texts();
  for (const auto& [name, texts] : before) {
    for (const std::string& text : texts) {
      EXPECT_EQ(after.at(name).count(text), 1u) << "a message of " << name << " lost";
    }
  }

  const auto files = CollectionFiles();
  const std::string again = RunOnce();
  EXPECT_EQ(UpdateRun().installed, 0);
  if (*c.message != '\0') {
    EXPECT_NE(again.find(c.message), std::string::npos) << again;
  }
  EXPECT_EQ(Texts(), after);
}

constexpr const char* kInvalidNumber = "ERROR : Reading Message. Invalid Number";
constexpr const char* kNoMessages = "ERROR : Reading Message. NO Message Packets";

INSTANTIATE_TEST_SUITE_P(
    Packets, DamagedUpdateTest,
    ::testing::Values(
        DamagedUpdate{"Whole", [](const std::string& p) { return p; }, 25, ""},
        DamagedUpdate{"CutInTheLastMessage",
                      [](const std::string& p) { return p.substr(0, p.size() - 100); }, 24,
                      kInvalidNumber},
        DamagedUpdate{"CutInTheMiddle",
                      [](const std::string& p) {
                        return p.substr(0, (HeaderRecords(p)[14] + 1) * kRecordSize);
                      },
                      11, kInvalidNumber},
        DamagedUpdate{"HugeBlockCount",
                      [](const std::string& p) {
                        return Patched(p, HeaderRecords(p)[14], 116, "999999");
                      },
                      11, kInvalidNumber},
        DamagedUpdate{"StrayRecordsBetweenMessages",
                      [](const std::string& p) {
                        const std::size_t at = (HeaderRecords(p)[10] - 1) * kRecordSize;
                        return p.substr(0, at) + std::string(2 * kRecordSize, '\xB1') + p.substr(at);
                      },
                      25, ""},
        DamagedUpdate{"InvalidHeaderOfOneMessage",
                      [](const std::string& p) { return Patched(p, HeaderRecords(p)[3], 0, "X"); },
                      24, ""},
        DamagedUpdate{"HeaderRecordOnly", [](const std::string& p) { return p.substr(0, 128); },
                      0, kNoMessages},
        DamagedUpdate{"Garbage", [](const std::string&) { return std::string(5000, '\xB1'); }, 0,
                      kNoMessages},
        DamagedUpdate{"ShorterThanOneRecord",
                      [](const std::string& p) { return p.substr(0, 100); }, 0, kInvalidNumber}),
    [](const auto& info) { return std::string(info.param.name); });

// A topic field may name any file of the collection directory; only packet files are written.
TEST_F(InstallerTest, TopicNamesOfOtherFilesAreSkippedAndTheFilesKept) {
  MakeDemo();
  tmp.WriteFile("ZEMP/READER.INI", "COLOR=BLUE\r\n");
  Snippet s{"A", "All", "Stray", "08-24-94", "10:00", "text\r\n"};
  Snippet good{"A", "All", "Good", "08-24-94", "10:00", "ok\r\n"};
  MakeInstaller(BuildDistributionPacket(
      {{"CRT.ZMP", {good}}, {"NEWFOR.290", {s}}, {"READER.INI", {s}}, {"CRT.ZMP.NEW", {s}}},
      "T"));
  const auto before = CollectionFiles();
  console.SetKeyWhenEmpty(kKeyEscape);
  Type(kKeyEnter);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(UpdateRun().skipped_topics, 3);
  EXPECT_EQ(UpdateRun().installed, 1);
  const auto after = CollectionFiles();
  for (const char* name : {"READER.INI", "NEWFOR.290"}) {
    EXPECT_EQ(after.at(name), before.at(name)) << name;
  }
  EXPECT_EQ(after.count("CRT.ZMP.NEW"), 0u);
}

// A collection directory so long that the paths of some packets (their working copies) do not fit
// the open-file table: the packets whose paths fit get their messages, and the run ends with a
// clear message at the first that does not (the table would have cut its name and written to
// another file).
TEST_F(InstallerTest, CollectionPathTooLongForItsPacketsEndsTheRunClearly) {
  std::string rel = "ZEMP";
  while (rel.size() < 200) rel += "/" + std::string(30, 'D');
  rel += "/" + std::string(238 - rel.size(), 'E');  // C:\...\CRT.ZMP.NEW fits, KEYBOARD.ZMP.NEW not
  UseCollectionDir(rel);
  MakeInstaller(SampleUpdate());
  const std::string screen = RunToFirstMessage();
  EXPECT_NE(screen.find("ERROR : Path Too Long For KEYBOARD.ZMP"), std::string::npos) << screen;
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host(rel))) {
    names.insert(e.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"CRT.ZMP", "DOS.ZMP"}));
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
}

// A named pipe under a topic packet's name cannot be read: the run ends with the message for a
// packet that cannot be opened, at once, and nothing waits on the pipe.
TEST_F(InstallerTest, TopicPacketThatIsANamedPipeEndsTheRunAtOnce) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  std::filesystem::remove(tmp.Host("ZEMP/CRT.ZMP"));
  ASSERT_EQ(mkfifo(tmp.Host("ZEMP/CRT.ZMP").c_str(), 0666), 0);
  const std::string dos = Collection("DOS.ZMP");
  const std::string screen = RunToFirstMessage();
  EXPECT_NE(screen.find("Error Extracting ZEMP pack"), std::string::npos) << screen;
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("ZEMP/CRT.ZMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Collection("DOS.ZMP"), dos);
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
  EXPECT_FALSE(tmp.Exists("ZEMP/CRT.ZMP.NEW"));
}

// ZEMP naming a directory whose path is longer than the path field holds: the dialog shows the
// path cut to the field, which names no directory, so the run installs nothing and writes nothing.
TEST_F(InstallerTest, VeryLongCollectionPathEndsClearly) {
  std::string rel = "ZEMP";
  while (rel.size() < 300) rel += "/" + std::string(40, 'L');
  UseCollectionDir(rel);
  MakeInstaller(SampleUpdate());
  std::string screen;
  AtNextKey([&] { screen = console.GlyphPlane(); });
  Type(kKeyEnter);
  console.SetKeyWhenEmpty(kKeyEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(screen.find("ZEMP Files Path : C:\\ZEMP\\LLLL"), std::string::npos) << screen;
  EXPECT_FALSE(UpdateRun().merged);
  EXPECT_EQ(UpdateRun().installed, 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Host(rel)));
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
}

// A collection directory the user may not write in (the packets themselves writable): the first
// append is reported, naming the directory that needs write permission, and every packet stays as
// it was. The run works as an ordinary user, in a
// child process, since root writes anywhere.
TEST_F(InstallerTest, ReadOnlyCollectionDirectoryIsReportedAndChangesNothing) {
  namespace fs = std::filesystem;
  std::string error;
  ProgramRun program_run;
  ASSERT_TRUE(MakeDemoCollection(Source("samples/demo"), tmp.Host("RO"), error)) << error;
  program_run.End();
  MakeInstaller(SampleUpdate());
  OverrideEnvironment({{"ZEMP", "C:\\RO"}});
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(tmp.Host("RO"))) {
    before[e.path().filename().string()] = testing::ReadHostFile(e.path().string());
    fs::permissions(e.path(), fs::perms::others_write | fs::perms::others_read, fs::perm_options::add);
  }
  fs::permissions(tmp.path(), fs::perms::all);
  fs::permissions(tmp.Host("ZEMP"), fs::perms::all);  // the work packet goes to the current directory
  fs::permissions(tmp.Host("BIN"), fs::perms::all);
  fs::permissions(tmp.Host("BIN/ZEMPUPD"), fs::perms::others_read, fs::perm_options::add);
  fs::permissions(tmp.Host("RO"), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(60);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(91);
    const std::string screen = RunToFirstMessage();
    const bool named = screen.find("ERROR : Writing CRT.ZMP : C:\\RO Needs Write Permission") !=
                       std::string::npos;
    _exit(named ? 0 : 93);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  fs::permissions(tmp.Host("RO"), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::map<std::string, std::string> after;
  for (const auto& e : fs::directory_iterator(tmp.Host("RO"))) {
    after[e.path().filename().string()] = testing::ReadHostFile(e.path().string());
  }
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace zemp
