#include "packet/append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "packet/check_value.h"
#include "packet/duplicates.h"
#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet_test_util.h"

namespace zemp {
namespace {

using testing::kEnd;
using testing::kLE;
using testing::PacketBytes;
using testing::StoredBlocks;
using testing::TestMessage;

std::string Padded(const std::string& s, std::size_t w) {
  return s + std::string(w - s.size(), ' ');
}

class AppendTest : public testing::PacketTest {
 protected:
  // Writes the work packet with these messages and builds its index.
  void Work(const std::vector<TestMessage>& messages) {
    dir_.WriteFile("ZEMP9408.DDD", PacketBytes("UPDATE", messages));
    Reading().BuildMessageIndex("ZEMP9408.DDD");
  }
  // Loads the work packet's message at record r and appends it to path's working copy.
  void AppendOnly(std::int32_t r, const std::string& path) {
    const MessageHeader h = Reading().ReadMessageHeader(r);
    Reading().LoadMessageText(r, h.blockCount);
    Store().AppendMessage(path, h, Reading().LoadedText());
  }
  // The same, then the working copy is put in place of the packet.
  void Append(std::int32_t r, const std::string& path) {
    AppendOnly(r, path);
    Copies().CommitPacket(path);
  }
  // The record the work packet's message at 2 should get as number n in CRT.ZMP.
  std::string ExpectedRecord(const std::string& number, const std::string& blocks,
                             std::uint32_t check) {
    std::string r = " " + Padded(number, 7) + "08-24-94" + "12:00" + Padded("ALL", 25) +
                    Padded("Author", 25) + Padded("Subject", 25) + Padded("ZEMP9408", 12);
    for (int k = 0; k < 4; ++k) r += static_cast<char>((check >> (8 * k)) & 0xFF);
    r += "    " + Padded(blocks, 6) + " " + "\xDE\xB5" + "   ";  // CRT.ZMP hashes to 46558
    return r;
  }
};

TEST_F(AppendTest, NewPacketIsCreatedWithEmptyTitle) {
  const std::string stored = std::string("Hello") + kLE + kEnd;
  Work({TestMessage{.stored = stored}});
  Append(2, "CRT.ZMP");
  const std::uint32_t check = Crc32Update(0xFFFFFFFFu, StoredBlocks(stored));
  const std::string expected = std::string(RecordBytes(FormatPacketHeader(1, ""))) +
                               ExpectedRecord("1", "2", check) + StoredBlocks(stored);
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), expected);
  EXPECT_EQ(Reading().CurrentTextCheckValue(), check);
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(AppendTest, ExistingPacketOfThreeGetsNumberFourAndKeepsTitle) {
  const std::string existing =
      PacketBytes("Crt tricks", {TestMessage{.stored = std::string("a") + kEnd},
                                 TestMessage{.stored = std::string("b") + kEnd},
                                 TestMessage{.stored = std::string("c") + kEnd}});
  dir_.WriteFile("CRT.ZMP", existing);
  const std::string stored = std::string(127, 'x') + kEnd;  // exactly one block
  Work({TestMessage{.stored = stored}});
  Append(2, "CRT.ZMP");
  const std::string out = dir_.ReadFile("CRT.ZMP");
  ASSERT_EQ(out.size(), existing.size() + 256);
  EXPECT_EQ(out.substr(0, 128), RecordBytes(FormatPacketHeader(4, "CRT TRICKS")));
  EXPECT_EQ(out.substr(49, 5), "00004");
  EXPECT_EQ(out.substr(128, existing.size() - 128), existing.substr(128));
  EXPECT_EQ(out.substr(existing.size(), 128),
            ExpectedRecord("4", "2", Crc32Update(0xFFFFFFFFu, stored)));
  EXPECT_EQ(out.substr(existing.size() + 128), stored);
}

TEST_F(AppendTest, UnrecognisedFirstRecordGetsUntitledHeaderAndNumberOne) {
  std::string existing = std::string(128, 'Q') + StoredBlocks("old content");
  dir_.WriteFile("CRT.ZMP", existing);
  Work({TestMessage{.stored = std::string("new") + kEnd}});
  Append(2, "CRT.ZMP");
  const std::string out = dir_.ReadFile("CRT.ZMP");
  EXPECT_EQ(out.substr(0, 128), RecordBytes(FormatPacketHeader(1, "UNTITLED")));
  EXPECT_EQ(out.substr(128, 128), existing.substr(128));
  EXPECT_EQ(out.substr(256, 8), " 1      ");
}

TEST_F(AppendTest, PartialTrailingRecordIsWrittenOver) {
  const std::string existing = PacketBytes("T", {TestMessage{.stored = std::string("a") + kEnd}});
  dir_.WriteFile("CRT.ZMP", existing + "partial");
  Work({TestMessage{.stored = std::string("new") + kEnd}});
  Append(2, "CRT.ZMP");
  const std::string out = dir_.ReadFile("CRT.ZMP");
  ASSERT_EQ(out.size(), existing.size() + 256);
  EXPECT_EQ(out.substr(existing.size() + 1, 7), "2      ");
}

TEST_F(AppendTest, ShortExistingFileKeepsHeaderAndMessageApart) {
  // A file without one whole record: the message still goes after the header record.
  for (const std::string& content : {std::string(), std::string("short")}) {
    SCOPED_TRACE(content.size());
    dir_.WriteFile("CRT.ZMP", content);
    const std::string stored = std::string("text") + kEnd;
    Work({TestMessage{.stored = stored}});
    Append(2, "CRT.ZMP");
    const std::string out = dir_.ReadFile("CRT.ZMP");
    ASSERT_EQ(out.size(), 384u);
    EXPECT_EQ(out.substr(0, 128), RecordBytes(FormatPacketHeader(1, "UNTITLED")));
    EXPECT_EQ(out.substr(128, 8), " 1      ");
    EXPECT_EQ(out.substr(256), StoredBlocks(stored));
  }
}

// The store knows a packet by its qualified path: every spelling of it reaches the one working
// copy, so that appends under another spelling are neither lost nor written into a second copy.
TEST_F(AppendTest, EverySpellingOfAPacketPathReachesTheOneWorkingCopy) {
  const std::string existing = PacketBytes("T", {TestMessage{.stored = std::string("a") + kEnd}});
  dir_.WriteFile("CRT.ZMP", existing);
  Work({TestMessage{.stored = std::string("one") + kEnd},
        TestMessage{.stored = std::string("two") + kEnd}});
  AppendOnly(2, "CRT.ZMP");
  AppendOnly(4, ".\\crt.zmp");
  EXPECT_EQ(Copies().CurrentPacketPath("crt.zmp"), Copies().CurrentPacketPath("CRT.ZMP"));
  Copies().CommitPacket(".\\CRT.ZMP");
  const std::string out = dir_.ReadFile("CRT.ZMP");
  ASSERT_EQ(out.size(), existing.size() + 4 * 128);
  EXPECT_EQ(out.substr(0, 128), RecordBytes(FormatPacketHeader(3, "T")));
  EXPECT_EQ(out.substr(existing.size() + 1, 7), "2      ");
  EXPECT_EQ(out.substr(existing.size() + 256 + 1, 7), "3      ");
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
  EXPECT_TRUE(reports_.empty());
}

// A store handed to a new owner (moved) keeps the copies of its run.
TEST_F(AppendTest, MovedStoreCommitsTheCopiesOfItsRun) {
  Work({TestMessage{.stored = std::string("one") + kEnd}});
  AppendOnly(2, "CRT.ZMP");
  PacketStore owner = std::move(Store());
  EXPECT_TRUE(dir_.Exists("CRT.ZMP.NEW"));
  owner.Copies().CommitAllPackets();
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP").size(), 3u * 128);
}

TEST_F(AppendTest, TabInLastBlockIsStoredExpandedWithItsOwnCheckValue) {
  const std::string stored = std::string("a\tb") + kEnd;
  Work({TestMessage{.stored = stored}});
  Append(2, "CRT.ZMP");
  const std::string expanded = "a" + std::string(8, ' ') + "b" + kEnd;
  const std::string out = dir_.ReadFile("CRT.ZMP");
  EXPECT_EQ(out.substr(256), StoredBlocks(expanded));
  const MessageHeader h = ParseMessageHeader([&] {
    PacketRecord r;
    std::memcpy(r.data(), out.data() + 128, 128);
    return r;
  }());
  EXPECT_EQ(h.checkValue, Crc32Update(0xFFFFFFFFu, StoredBlocks(expanded)));
  EXPECT_NE(h.checkValue, Crc32Update(0xFFFFFFFFu, StoredBlocks(stored)));
  EXPECT_EQ(Reading().CurrentTextCheckValue(), h.checkValue);
}

TEST_F(AppendTest, ReadTopicHeaderDefaults) {
  struct Case {
    const char* name;
    std::string content;
    std::string title;
    std::int32_t count;
  } cases[] = {
      {"no record", "abc", "UNTITLED", 0},
      {"unrecognised", std::string(128, ' '), "UNTITLED", 0},
      {"recognised", std::string(RecordBytes(FormatPacketHeader(42, "  Dos  "))), "DOS", 42},
      {"negative count",
       std::string(RecordBytes(FormatPacketHeader(0, "Dos"))).replace(49, 5, "-9999"), "DOS", 0},
      {"hexadecimal count",
       std::string(RecordBytes(FormatPacketHeader(0, "Dos"))).replace(49, 5, "$FFFF"), "DOS",
       65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("X.ZMP", c.content);
    PacketFile packet;
    OpenPacketFile("X.ZMP", packet);
    const TopicHeader h = ReadTopicHeader(packet);
    EXPECT_EQ(h.title, c.title);
    EXPECT_EQ(h.count, c.count);
  }
}

// A packet that may not be written fails in the error box before anything is copied or written.
class AppendErrorBoxTest : public testing::PacketErrorBoxTest {};

TEST_F(AppendErrorBoxTest, ReadOnlyTopicPacketEndsInTheErrorBoxUntouched) {
  const std::string existing = PacketBytes("Crt", {TestMessage{.stored = std::string("a") + kEnd}});
  dir_.WriteFile("CRT.ZMP", existing);
  ASSERT_EQ(DosSetAttributes("CRT.ZMP", kAttrReadOnly), 0);
  dir_.WriteFile("ZEMP9408.DDD",
                 PacketBytes("UPDATE", {TestMessage{.stored = std::string("x") + kEnd}}));
  Reading().BuildMessageIndex("ZEMP9408.DDD");
  Reading().LoadMessageText(2, 2);
  const std::string screen =
      ErrorBoxOf([this] {
        Store().AppendMessage("CRT.ZMP", Reading().ReadMessageHeader(2), Reading().LoadedText());
      });
  EXPECT_NE(screen.find("OpenUntypefile - CRT.ZMP"), std::string::npos) << screen;
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), existing);
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
  DosSetAttributes("CRT.ZMP", 0);
}

// A name of the collection that is a directory, not a packet: reported, and neither the directory
// nor anything beside it is touched.
TEST_F(AppendTest, TopicPacketNameThatIsADirectoryIsReportedAndLeftAlone) {
  Work({TestMessage{.stored = std::string("x") + kEnd}});
  dir_.WriteFile("CRT.ZMP/INSIDE.TXT", "kept");
  Reading().LoadMessageText(2, 2);
  EXPECT_FALSE(Store().IsAlreadyPresent("CRT.ZMP"));
  EXPECT_EQ(FatalTextOf([&] { Append(2, "CRT.ZMP"); }),
            "ERROR : Writing CRT.ZMP : DOS Error 5. File Unchanged");
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP/INSIDE.TXT"), "kept");
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
}

TEST_F(AppendTest, PathTooLongForTheOpenFileTableEndsTheRunAndWritesNothing) {
  Work({TestMessage{.stored = std::string("x") + kEnd}});
  std::string dir = "D";
  while (dir.size() < 240) dir += "\\" + std::string(30, 'D');
  dir.resize(249);  // the table would keep "...\\CRT.Z" of "...\\CRT.ZMP"
  std::string host = dir;
  for (char& c : host) c = c == '\\' ? '/' : c;
  dir_.MakeDir(host);
  const std::string path = dir + "\\CRT.ZMP";
  ASSERT_GT(path.size(), kMaxOpenFileName);
  EXPECT_FALSE(Store().IsAlreadyPresent(path));
  EXPECT_EQ(FatalTextOf([&] { Append(2, path); }), "ERROR : Path Too Long For CRT.ZMP");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Host(host)));
  dir_.WriteFile(host + "/CRT.ZMP", PacketBytes("Crt", {}));
  EXPECT_EQ(FatalTextOf([&] { Store().IsAlreadyPresent(path); }), "ERROR : Path Too Long For CRT.ZMP");
}

// --- Faults -------------------------------------------------------------------------------------

const std::string kExisting =
    PacketBytes("Crt", {TestMessage{.stored = std::string("one") + kEnd},
                        TestMessage{.stored = std::string(300, 'b') + kEnd}}) +
    "tail";

class AppendFaultTest : public AppendTest {
 public:
  using AppendTest::Copies;
  // The appends of the scenario, as a run makes them: work message 1 to CRT.ZMP, 2 to NEW.ZMP,
  // 1 to NEW.ZMP, then every packet committed.
  void Scenario() {
    AppendOnly(2, "CRT.ZMP");
    AppendOnly(5, "NEW.ZMP");
    AppendOnly(2, "NEW.ZMP");
    Copies().CommitAllPackets();
  }

 protected:
  void SetUp() override {
    Work({TestMessage{.stored = std::string(200, 'm') + kLE + kEnd},
          TestMessage{.stored = std::string("second") + kEnd}});
  }
  void Reset() {
    dir_.WriteFile("CRT.ZMP", kExisting);
    std::remove(dir_.Host("NEW.ZMP").c_str());
  }
  std::optional<std::string> Content(const std::string& name) {
    if (!dir_.Exists(name)) return std::nullopt;
    return dir_.ReadFile(name);
  }
};

// The packet put in place keeps the permission bits of the one it replaces (a group-writable
// packet stays group-writable); a packet that is a link is replaced where it lives, and the link
// stays.
TEST_F(AppendFaultTest, CommittedPacketKeepsItsModeAndItsLink) {
  Reset();
  ASSERT_EQ(chmod(dir_.Host("CRT.ZMP").c_str(), 0664), 0);
  dir_.MakeDir("store");
  dir_.WriteFile("store/dos.zmp", kExisting);
  ASSERT_EQ(chmod(dir_.Host("store/dos.zmp").c_str(), 0640), 0);
  ASSERT_EQ(symlink("store/dos.zmp", dir_.Host("DOS.ZMP").c_str()), 0);
  AppendOnly(2, "CRT.ZMP");
  AppendOnly(2, "DOS.ZMP");
  Copies().CommitAllPackets();
  EXPECT_TRUE(reports_.empty());
  struct stat st;
  ASSERT_EQ(stat(dir_.Host("CRT.ZMP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  ASSERT_EQ(lstat(dir_.Host("DOS.ZMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(dir_.Host("store/dos.zmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_GT(dir_.ReadFile("store/dos.zmp").size(), kExisting.size());
  EXPECT_GT(dir_.ReadFile("CRT.ZMP").size(), kExisting.size());
  EXPECT_FALSE(dir_.Exists("store/dos.zmp.NEW"));
  EXPECT_FALSE(dir_.Exists("DOS.ZMP.NEW"));
}

TEST_F(AppendFaultTest, AppendsReachThePacketOnlyWhenItIsCommitted) {
  Reset();
  AppendOnly(2, "CRT.ZMP");
  AppendOnly(5, "NEW.ZMP");
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), kExisting);
  EXPECT_FALSE(dir_.Exists("NEW.ZMP"));
  // The run itself sees what it appended.
  Reading().LoadMessageText(2, Reading().ReadMessageHeader(2).blockCount);
  EXPECT_TRUE(Store().IsAlreadyPresent("CRT.ZMP"));
  Reading().LoadMessageText(5, Reading().ReadMessageHeader(5).blockCount);
  EXPECT_TRUE(Store().IsAlreadyPresent("NEW.ZMP"));
  const std::string crt_copy = dir_.ReadFile("CRT.ZMP.NEW");
  const std::string new_copy = dir_.ReadFile("NEW.ZMP.NEW");

  Copies().CommitPacket("CRT.ZMP");
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), crt_copy);
  EXPECT_FALSE(dir_.Exists("NEW.ZMP"));
  Copies().CommitAllPackets();
  EXPECT_EQ(dir_.ReadFile("NEW.ZMP"), new_copy);
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
  EXPECT_FALSE(dir_.Exists("NEW.ZMP.NEW"));
  EXPECT_TRUE(reports_.empty());
}

// A run that ends early (an error box, a damaged update) commits what it appended; an append
// stopped part-way is dropped first.
TEST_F(AppendFaultTest, AppendStoppedPartWayIsDroppedAndTheWholeOnesKept) {
  Reset();
  AppendOnly(2, "CRT.ZMP");
  const std::string crt_copy = dir_.ReadFile("CRT.ZMP.NEW");
  int changes = 0;
  // NEW.ZMP: leftover erased, copy created, its header record written, then the stop.
  Copies().SetWriteFaults({{}, [&] {
                          if (++changes == 3) throw ProgramExit{99};
                        }});
  EXPECT_THROW(AppendOnly(5, "NEW.ZMP"), ProgramExit);
  Copies().SetWriteFaults({});
  EXPECT_FALSE(dir_.Exists("NEW.ZMP.NEW"));
  Copies().CommitAllPackets();
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), crt_copy);
  EXPECT_FALSE(dir_.Exists("NEW.ZMP"));
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
}

TEST_F(AppendFaultTest, ShortWriteAtEveryWriteLeavesPacketAsItWas) {
  // Each packet gets two appends; a failure in either drops both, the packet stays as before.
  for (const std::string& path : {std::string("CRT.ZMP"), std::string("NEW.ZMP")}) {
    Reset();
    const std::optional<std::string> before = Content(path);
    int writes = 0;
    Copies().SetWriteFaults({[&](std::size_t n) {
                            ++writes;
                            return n;
                          },
                          {}});
    AppendOnly(2, path);
    AppendOnly(5, path);
    Copies().DiscardWorkingCopy(path);
    Copies().SetWriteFaults({});
    // The copy of an existing packet, then header, message, header for each append.
    ASSERT_EQ(writes, (before ? 1 : 0) + 6);
    for (int k = 1; k <= writes; ++k) {
      for (bool nothing_written : {false, true}) {
        SCOPED_TRACE(path + " write " + std::to_string(k) + (nothing_written ? " none" : " half"));
        Reset();
        int seen = 0;
        Copies().SetWriteFaults(
            {[&](std::size_t n) { return ++seen == k ? (nothing_written ? 0 : n / 2) : n; }, {}});
        const std::string text = FatalTextOf([&] {
          AppendOnly(2, path);
          AppendOnly(5, path);
          Copies().CommitPacket(path);
        });
        Copies().SetWriteFaults({});
        EXPECT_EQ(text, "ERROR : Writing " + path + " : Disk Full. File Unchanged");
        EXPECT_EQ(Content(path), before);
        EXPECT_FALSE(dir_.Exists(path + ".NEW"));
        reports_.clear();
      }
    }
  }
}

TEST_F(AppendFaultTest, CommitThatFailsLeavesThePacketAsItWas) {
  Reset();
  AppendOnly(2, "CRT.ZMP");
  ASSERT_EQ(DosSetAttributes("CRT.ZMP", kAttrReadOnly), 0);  // the rename over it is refused
  EXPECT_EQ(FatalTextOf([&] { Copies().CommitPacket("CRT.ZMP"); }),
            "ERROR : Writing CRT.ZMP : DOS Error 5. File Unchanged");
  DosSetAttributes("CRT.ZMP", 0);
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), kExisting);
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
}

TEST_F(AppendFaultTest, WorkingCopyLeftByAKilledRunIsErasedWhenThePacketIsMet) {
  Reset();
  dir_.WriteFile("CRT.ZMP.NEW", kExisting + std::string(128, 'x'));
  dir_.WriteFile("NEW.ZMP.NEW", std::string(100, 'y'));
  Reading().LoadMessageText(2, Reading().ReadMessageHeader(2).blockCount);
  EXPECT_FALSE(Store().IsAlreadyPresent("CRT.ZMP"));
  EXPECT_FALSE(Store().IsAlreadyPresent("NEW.ZMP"));
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
  EXPECT_FALSE(dir_.Exists("NEW.ZMP.NEW"));
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), kExisting);
  EXPECT_FALSE(dir_.Exists("NEW.ZMP"));
}

// Runs the scenario in a child process killed right after its k-th file change (when half_write,
// that change is a write cut in half). Returns false when the child finished before.
bool RunKilledAt(AppendFaultTest* test, int k, bool half_write) {
  const pid_t pid = fork();
  if (pid == 0) {
    int changes = 0, writes = 0;
    test->Copies().SetWriteFaults(
        {[&](std::size_t n) { return half_write && ++writes == k ? n / 2 : n; }, [&] {
           if (++changes == k) raise(SIGKILL);
         }});
    try {
      test->Scenario();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return false;
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return true;
}

TEST_F(AppendFaultTest, KillAtAnyChangeLeavesEveryPacketAsBeforeOrComplete) {
  // The only states each packet may be in: before the run, and after all its appends.
  Reset();
  const std::optional<std::string> crt_before = Content("CRT.ZMP");
  Scenario();
  const std::vector<std::optional<std::string>> crt{crt_before, Content("CRT.ZMP")},
      fresh{std::nullopt, Content("NEW.ZMP")};
  Copies() = WorkingCopies{};  // the copies of a new run

  int kills = 0;
  for (bool half_write : {false, true}) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE("change " + std::to_string(k) + (half_write ? " (half write)" : ""));
      Reset();
      const bool killed = RunKilledAt(this, k, half_write);
      // Straight after the kill, before any other run: each packet whole.
      EXPECT_NE(std::find(crt.begin(), crt.end(), Content("CRT.ZMP")), crt.end());
      EXPECT_NE(std::find(fresh.begin(), fresh.end(), Content("NEW.ZMP")), fresh.end());
      // The next run meets each packet and takes away the copies left behind.
      Copies() = WorkingCopies{};
      Copies().RemoveLeftoverCopyOnce("CRT.ZMP");
      Copies().RemoveLeftoverCopyOnce("NEW.ZMP");
      EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
      EXPECT_FALSE(dir_.Exists("NEW.ZMP.NEW"));
      if (!killed) break;
      ++kills;
    }
  }
  // Copy/create, 3 x (header, message, header), two renames; cut writes add none.
  EXPECT_GE(kills, 2 * 13);
}

}  // namespace
}  // namespace zemp
