#include "packet/duplicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "packet/append.h"
#include "packet/check_value.h"
#include "packet/reading.h"
#include "packet/text_blocks.h"
#include "packet_test_util.h"
#include "util/files.h"
#include "util/strings.h"

namespace zemp {
namespace {

using testing::kEnd;
using testing::kLE;
using testing::PacketBytes;
using testing::Patched;
using testing::StoredBlocks;
using testing::TestMessage;

class DuplicateTest : public testing::PacketTest {
 protected:
  void Work(const std::vector<TestMessage>& messages) {
    Reading() = WorkPacketReader{};
    dir_.WriteFile("ZEMP9408.DDD", PacketBytes("UPDATE", messages));
    Reading().BuildMessageIndex("ZEMP9408.DDD");
  }
  // The merge loop of the installer: every indexed message not present yet is appended to its
  // topic packet. Returns how many were appended.
  int Merge() {
    int appended = 0;
    for (const IndexEntry& e : Reading().CurrentMessageIndex()) {
      const MessageHeader h = Reading().ReadMessageHeader(e.record);
      Reading().LoadMessageText(e.record, h.blockCount);
      const std::string path = TrimTrailing(h.topic);
      if (!Store().IsAlreadyPresent(path)) {
        Store().AppendMessage(path, h, Reading().LoadedText());
        ++appended;
      }
    }
    Copies().CommitAllPackets();
    return appended;
  }
  // What a new run of the installer starts with: a fresh store that reads the same work packet
  // (the message loaded stays; the message box handler stays).
  void NewRun() {
    PacketStore next;
    next.Reading() = std::move(Reading());
    store_ = std::move(next);
  }
  // Loads the work packet's n-th message (in index order).
  void Load(std::size_t n) {
    const IndexEntry& e = Reading().CurrentMessageIndex().at(n);
    Reading().LoadMessageText(e.record, Reading().ReadMessageHeader(e.record).blockCount);
  }
};

TEST_F(DuplicateTest, MissingPacketHoldsNothing) {
  Work({TestMessage{.stored = std::string("x") + kEnd}});
  Load(0);
  EXPECT_FALSE(Store().IsAlreadyPresent("CRT.ZMP"));
  EXPECT_EQ(Duplicates().TopicTitle(), "");
}

TEST_F(DuplicateTest, SecondRunAddsNothing) {
  std::vector<TestMessage> messages;
  for (int i = 0; i < 12; ++i) {
    TestMessage m;
    m.stored = "Snippet " + std::to_string(i) + kLE + std::string(i * 40, 'x') + kEnd;
    m.topic = i % 3 == 0 ? "DOS.ZMP" : "CRT.ZMP";
    messages.push_back(m);
  }
  messages.push_back(TestMessage{.stored = std::string("tab\tin last block") + kEnd});
  messages.push_back(TestMessage{.stored = "", .block_count = 1});  // no text blocks
  dir_.WriteFile("DOS.ZMP", PacketBytes("Dos", {}));
  Work(messages);
  EXPECT_EQ(Merge(), 14);
  EXPECT_EQ(OpenFileNames(), "ZEMP9408.DDD");  // topic packets are closed after each step
  const std::string crt = dir_.ReadFile("CRT.ZMP"), dos = dir_.ReadFile("DOS.ZMP");
  EXPECT_EQ(dos.substr(49, 5), "00004");
  EXPECT_EQ(crt.substr(49, 5), "00010");

  NewRun();
  Work(messages);
  EXPECT_EQ(Merge(), 0);
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), crt);
  EXPECT_EQ(dir_.ReadFile("DOS.ZMP"), dos);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DuplicateTest, MessageWithTabInLastBlockIsNotAppendedAgain) {
  const std::string stored =
      std::string("for i := 1 to 10 do") + kLE + "\twriteln(i);" + kLE + kEnd;
  Work({TestMessage{.stored = stored}});
  EXPECT_EQ(Merge(), 1);
  // Its stored check value is that of the expanded text, not the loaded one.
  Load(0);
  EXPECT_NE(StoredTextCheckValue(Reading().LoadedText().bytes), Reading().CurrentTextCheckValue());
  EXPECT_TRUE(Store().IsAlreadyPresent("CRT.ZMP"));
  NewRun();
  EXPECT_EQ(Merge(), 0);
}

TEST_F(DuplicateTest, MessageWithCarriageReturnAloneIsNotAppendedAgain) {
  // A CR without LF is stored as a line end, which loads as CR LF: the stored text is not the
  // loaded one, yet it is the same message.
  for (const std::string& stored : {std::string("a\rb") + kLE + kEnd,
                                   std::string(200, 'x') + "\r" + kEnd}) {
    SCOPED_TRACE(stored.size());
    NewRun();
    std::remove(dir_.Host("CRT.ZMP").c_str());
    Work({TestMessage{.stored = stored}});
    EXPECT_EQ(Merge(), 1);
    NewRun();
    Work({TestMessage{.stored = stored}});
    EXPECT_EQ(Merge(), 0);
  }
}

TEST_F(DuplicateTest, EqualLastBlockButOtherTextIsInstalled) {
  // Texts whose last block holds only a line end and the end mark, or the end mark alone, have
  // equal last blocks (and check values) whatever the text before.
  struct Case {
    const char* name;
    std::size_t length;  // characters before the line end
    std::string last;    // the last stored block before padding
  } cases[] = {{"line end and end mark", 128, std::string(1, kLE) + kEnd},
               {"end mark alone", 127, std::string(1, kEnd)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    std::remove(dir_.Host("CRT.ZMP").c_str());
    const std::string first = std::string(c.length, 'a') + kLE + kEnd;
    const std::string second = std::string(c.length, 'b') + kLE + kEnd;
    const std::string last = StoredBlocks(c.last);
    ASSERT_EQ(StoredBlocks(first).substr(StoredBlocks(first).size() - 128), last);
    ASSERT_EQ(StoredBlocks(second).substr(StoredBlocks(second).size() - 128), last);
    dir_.WriteFile("CRT.ZMP", PacketBytes("Crt", {TestMessage{.stored = first}}));
    Work({TestMessage{.stored = second}, TestMessage{.stored = first}});
    Load(0);
    EXPECT_EQ(Reading().CurrentTextCheckValue(), Crc32Update(0xFFFFFFFFu, last));
    EXPECT_FALSE(Store().IsAlreadyPresent("CRT.ZMP"));
    Load(1);
    EXPECT_TRUE(Store().IsAlreadyPresent("CRT.ZMP"));
    EXPECT_EQ(Merge(), 1);  // the new snippet is installed, the old one is not doubled
    const std::string out = dir_.ReadFile("CRT.ZMP");
    EXPECT_EQ(out.substr(49, 5), "00002");
    EXPECT_EQ(out.substr(out.size() - StoredBlocks(second).size()), StoredBlocks(second));
  }
}

TEST_F(DuplicateTest, SameTextIsPresentWhateverTheOtherFields) {
  const std::string text = std::string("shared") + kLE + kEnd;
  dir_.WriteFile(
      "CRT.ZMP",
      PacketBytes(
          "Crt",
          {TestMessage{
              .stored = text, .subject = "Other", .from = "X", .date = "01-01-90", .number = 77}}));
  Work({TestMessage{.stored = text}});
  Load(0);
  EXPECT_TRUE(Store().IsAlreadyPresent("CRT.ZMP"));
}

TEST_F(DuplicateTest, OnlyValidMessagesWithMatchingCheckValueCount) {
  const std::string text = std::string("same text") + kEnd;
  dir_.WriteFile("A.ZMP", PacketBytes("A", {TestMessage{.stored = text, .status = 'Z'}}));
  dir_.WriteFile("B.ZMP", PacketBytes("B", {TestMessage{.stored = text,
                                                        .check_from_last_block = false,
                                                        .check_value = 12345}}));
  Work({TestMessage{.stored = text}});
  Load(0);
  EXPECT_FALSE(Store().IsAlreadyPresent("A.ZMP"));
  EXPECT_FALSE(Store().IsAlreadyPresent("B.ZMP"));
}

TEST_F(DuplicateTest, TopicTitleAndUnrecognisedPackets) {
  const std::string text = std::string("t") + kEnd;
  dir_.WriteFile("CRT.ZMP", PacketBytes("  Crt unit  ", {TestMessage{.stored = text}}));
  std::string unrecognised = PacketBytes("Junk", {TestMessage{.stored = text}});
  unrecognised[0] = 'X';
  unrecognised[1] = 'X';  // the maker word is gone
  dir_.WriteFile("JUNK.ZMP", unrecognised);
  dir_.WriteFile("EMPTY.ZMP", "");
  Work({TestMessage{.stored = text}});
  Load(0);
  EXPECT_TRUE(Store().IsAlreadyPresent("CRT.ZMP"));
  EXPECT_EQ(Duplicates().TopicTitle(), " CRT UNIT ");
  EXPECT_FALSE(Store().IsAlreadyPresent("JUNK.ZMP"));  // no scan at all
  EXPECT_EQ(Duplicates().TopicTitle(), " CRT UNIT ");
  EXPECT_FALSE(Store().IsAlreadyPresent("EMPTY.ZMP"));
  EXPECT_TRUE(reports_.empty());
  // An empty packet then gets a header and the message as number 1.
  Store().AppendMessage("EMPTY.ZMP", Reading().ReadMessageHeader(Reading().CurrentMessageIndex()[0].record), Reading().LoadedText());
  Copies().CommitPacket("EMPTY.ZMP");
  EXPECT_EQ(dir_.ReadFile("EMPTY.ZMP").substr(0, 128),
            RecordBytes(FormatPacketHeader(1, "UNTITLED")));
  EXPECT_TRUE(Store().IsAlreadyPresent("EMPTY.ZMP"));
  EXPECT_EQ(Duplicates().TopicTitle(), " UNTITLED ");
}

TEST_F(DuplicateTest, CompressedPacketIsExpandedOnceAndRecorded) {
  const std::string text = std::string("t") + kEnd;
  const std::string plain = PacketBytes("Dos", {TestMessage{.stored = text}});
  dir_.WriteFile("DOS.ZMP", "COMPRESSED");
  dir_.WriteFile("BAD.ZMP", "COMPRESSED");
  int calls = 0;
  Duplicates().SetPacketExpander([&](std::string_view path) {
    ++calls;
    if (dir_.ReadFile(std::string(path)) != "COMPRESSED") return ExpandResult::kNotCompressed;
    if (path == "BAD.ZMP") return ExpandResult::kFailed;
    dir_.WriteFile(std::string(path), plain);
    return ExpandResult::kExpanded;
  });
  Work({TestMessage{.stored = text}, TestMessage{.stored = std::string("u") + kEnd}});
  Load(0);
  EXPECT_TRUE(Store().IsAlreadyPresent("DOS.ZMP"));
  Load(1);
  EXPECT_FALSE(Store().IsAlreadyPresent("DOS.ZMP"));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Duplicates().TouchedFiles(), std::vector<std::string>{"DOS.ZMP"});
  // A packet that could not be expanded takes nothing: it answers present.
  EXPECT_TRUE(Store().IsAlreadyPresent("BAD.ZMP"));
  EXPECT_EQ(dir_.ReadFile("BAD.ZMP"), "COMPRESSED");
  EXPECT_EQ(Duplicates().TouchedFiles(), std::vector<std::string>{"DOS.ZMP"});
  Duplicates().ClearTouchedFiles();
  EXPECT_TRUE(Duplicates().TouchedFiles().empty());
}

TEST_F(DuplicateTest, TouchedFilesHasNoLimit) {
  const std::string text = std::string("t") + kEnd;
  Duplicates().SetPacketExpander([&](std::string_view path) {
    if (dir_.ReadFile(std::string(path)) != "COMPRESSED") return ExpandResult::kNotCompressed;
    dir_.WriteFile(std::string(path), PacketBytes("T", {}));
    return ExpandResult::kExpanded;
  });
  Work({TestMessage{.stored = text}});
  Load(0);
  for (int i = 0; i < 70; ++i) {
    const std::string name = "T" + std::to_string(i) + ".ZMP";
    dir_.WriteFile(name, "COMPRESSED");
    EXPECT_FALSE(Store().IsAlreadyPresent(name));
  }
  ASSERT_EQ(Duplicates().TouchedFiles().size(), 70u);
  EXPECT_EQ(Duplicates().TouchedFiles()[69], "T69.ZMP");
}

TEST_F(DuplicateTest, AppendOfAKilledRunIsNotSeenByTheNextRun) {
  const std::string before = PacketBytes("Crt", {TestMessage{.stored = std::string("a") + kEnd}});
  dir_.WriteFile("CRT.ZMP", before);
  Work({TestMessage{.stored = std::string("new") + kEnd}});
  Load(0);
  Copies().SetWriteFaults({{}, [&] {
                          if (dir_.Exists("CRT.ZMP.NEW") &&
                              dir_.ReadFile("CRT.ZMP.NEW").size() > before.size())
                            throw ProgramExit{99};  // "killed" after the message was written
                        }});
  EXPECT_THROW(Store().AppendMessage("CRT.ZMP", Reading().ReadMessageHeader(2), Reading().LoadedText()), ProgramExit);
  Copies().SetWriteFaults({});
  NewRun();
  EXPECT_FALSE(Store().IsAlreadyPresent("CRT.ZMP"));
  EXPECT_EQ(dir_.ReadFile("CRT.ZMP"), before);
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));
}

// The duplicate test done the slow way: read every record of the packet as a header, compare every
// candidate's text.
bool ReferencePresent(const WorkPacketReader& reading, const std::string& path) {
  PacketFile packet;
  if (!FileExists(path)) return false;
  OpenPacketFile(path, packet);
  if (packet.records < 1 || !HasMakerWord(ReadPacketRecord(packet, 1))) return false;
  const std::string& text = reading.LoadedText().bytes;
  const std::uint32_t stored = StoredTextCheckValue(text);
  const std::uint32_t loaded =
      reading.LoadedTextHasBlocks() ? reading.CurrentTextCheckValue() : stored;
  std::string written;  // the blocks AppendMessage writes for the text
  for (const PacketRecord& block : EncodeText(text)) written += RecordBytes(block);
  const std::string stored_text = DecodeText(written);
  for (std::int32_t r = 2; r <= packet.records; ++r) {
    const MessageHeader h = ReadMessageHeader(packet, r, nullptr, true);
    if (!IsValidMessage(h)) continue;
    std::string blocks;
    if (h.blockCount > 1 && !ReadPacketRecords(packet, r + 1, h.blockCount - 1, blocks)) continue;
    const std::string found = DecodeText(blocks);
    if ((h.checkValue == loaded && found == text) ||
        (h.checkValue == stored && found == stored_text)) {
      return true;
    }
  }
  return false;
}

TEST_F(DuplicateTest, KeptHeadersGiveTheSameAnswersAsRescanning) {
  std::mt19937 rng(7);
  // Few distinct texts and endings, so that check values and texts collide often.
  auto random_text = [&] {
    std::string s(static_cast<std::size_t>(rng() % 3) * 127 + rng() % 2, "ab"[rng() % 2]);
    if (rng() % 4 == 0) s += '\t';
    if (rng() % 5 == 0) s += '\r';  // a CR without LF
    if (rng() % 2) s += kLE;
    return s + kEnd;
  };
  std::vector<TestMessage> existing;
  for (int i = 0; i < 40; ++i) existing.push_back(TestMessage{.stored = random_text()});
  std::string crt = PacketBytes("Crt", existing);
  crt += StoredBlocks("stray block");  // a record that is not a header
  crt += testing::MessageBytes(TestMessage{.stored = random_text(), .block_count = 50}, 41);
  dir_.WriteFile("CRT.ZMP", crt);  // the last message claims more blocks than there are

  std::vector<TestMessage> update;
  for (int i = 0; i < 120; ++i) update.push_back(TestMessage{.stored = random_text()});
  Work(update);
  int present = 0, appended = 0;
  for (const IndexEntry& e : Reading().CurrentMessageIndex()) {
    const MessageHeader h = Reading().ReadMessageHeader(e.record);
    Reading().LoadMessageText(e.record, h.blockCount);
    const bool expected = ReferencePresent(Reading(), "CRT.ZMP");
    ASSERT_EQ(Store().IsAlreadyPresent("CRT.ZMP"), expected) << "record " << e.record;
    if (expected) {
      ++present;
    } else {
      Store().AppendMessage("CRT.ZMP", h, Reading().LoadedText());
      Copies().CommitPacket("CRT.ZMP");
      ++appended;
    }
  }
  EXPECT_GT(present, 10);
  EXPECT_GT(appended, 3);
}

// --- Topic packets as a user's disk may hold them. The update's two messages go in once, every
// whole record the packet had after its first stays as it was, the packet header record counts
// the messages, and a second run adds nothing.

const std::string kNewA = std::string("brand new") + kLE + kEnd;
const std::string kNewB = std::string(150, 'n') + kLE + kEnd;

// The topic packet of three stored messages the damage is done to.
std::string ThreeStored() { return testing::ThreeMessages("Crt"); }

struct DamagedTopic {
  const char* name;
  std::function<std::string()> bytes;  // CRT.ZMP before the first run
  int appended;                        // by the first run
  const char* count;                   // the packet header record's count after it
};

void PrintTo(const DamagedTopic& c, std::ostream* os) { *os << c.name; }

class DamagedTopicPacket : public DuplicateTest,
                           public ::testing::WithParamInterface<DamagedTopic> {};

TEST_P(DamagedTopicPacket, GetsTheUpdateOnceAndKeepsItsRecords) {
  const DamagedTopic& c = GetParam();
  const std::string before = c.bytes();
  dir_.WriteFile("CRT.ZMP", before);
  const std::vector<TestMessage> update = {TestMessage{.stored = kNewA},
                                           TestMessage{.stored = kNewB}};
  Work(update);
  EXPECT_EQ(Merge(), c.appended);
  const std::string after = dir_.ReadFile("CRT.ZMP");
  ASSERT_GE(after.size(), kRecordSize);
  EXPECT_EQ(after.size() % kRecordSize, 0u);
  EXPECT_TRUE(ParsePacketHeader(testing::Record(after, 1)).recognised);
  EXPECT_EQ(after.substr(49, 5), c.count);
  const std::size_t whole = before.size() / kRecordSize * kRecordSize;
  if (whole > kRecordSize) {
    EXPECT_TRUE(after.substr(kRecordSize, whole - kRecordSize) ==
                before.substr(kRecordSize, whole - kRecordSize));
  }
  EXPECT_FALSE(dir_.Exists("CRT.ZMP.NEW"));

  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE(run);
    NewRun();
    Work(update);
    EXPECT_EQ(Merge(), 0);
    EXPECT_EQ(dir_.ReadFile("CRT.ZMP").size(), after.size());
    EXPECT_TRUE(dir_.ReadFile("CRT.ZMP") == after);
  }
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTopicPacket,
    ::testing::Values(
        DamagedTopic{"Whole", ThreeStored, 2, "00005"},
        DamagedTopic{"Empty", [] { return std::string(); }, 2, "00002"},
        DamagedTopic{"ShorterThanOneRecord", [] { return ThreeStored().substr(0, 50); }, 2,
                     "00002"},
        DamagedTopic{"HeaderRecordOnly", [] { return ThreeStored().substr(0, 128); }, 2,
                     "00005"},
        DamagedTopic{"NotAMultipleOfTheRecordSize", [] { return ThreeStored() + "partial"; }, 2,
                     "00005"},
        DamagedTopic{"Garbage",
                     [] {
                       std::string g(1000, '\0');
                       std::mt19937 rng(3);
                       for (char& ch : g) ch = static_cast<char>(rng());
                       return g;
                     },
                     2, "00002"},
        DamagedTopic{"GarbageAfterItsHeaderRecord",
                     [] { return ThreeStored().substr(0, 128) + std::string(640, '\xDB'); }, 2,
                     "00005"},
        DamagedTopic{"CutInLastMessage", [] { return ThreeStored().substr(0, 7 * 128 + 40); }, 2,
                     "00005"},
        DamagedTopic{"HugeBlockCountInMiddle",
                     [] { return Patched(ThreeStored(), 4, 116, "999999"); }, 2, "00005"},
        DamagedTopic{"ZeroBlockCountInMiddle",
                     [] { return Patched(ThreeStored(), 4, 116, "0     "); }, 2, "00005"},
        // The text is there, behind a message whose block count jumps over it.
        DamagedTopic{"PresentBehindAWrongBlockCount",
                     [] {
                       return PacketBytes("Crt", {TestMessage{.stored = std::string("one") + kEnd,
                                                              .block_count = 40},
                                                  TestMessage{.stored = kNewA},
                                                  TestMessage{.stored = kNewB}});
                     },
                     0, "00003"},
        DamagedTopic{"NegativeCount", [] { return Patched(ThreeStored(), 1, 49, "-9999"); }, 2,
                     "00002"},
        DamagedTopic{"LettersAsCount", [] { return Patched(ThreeStored(), 1, 49, "x\xFFyz"); }, 2,
                     "00002"},
        DamagedTopic{"LargestCount", [] { return Patched(ThreeStored(), 1, 49, "99999"); }, 2,
                     "99999"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zemp
