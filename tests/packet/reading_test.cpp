/*
 * Tests for reading a distribution packet through the reader that Reading() returns. The packet is
 * a file of 128-byte records: the first is a packet header, and each message is a header record
 * followed by its text blocks. BuildMessageIndex walks the file from record 2. It indexes each
 * record that parses as a valid message header, steps on by at least one record using that
 * header's block count, and orders the entries by their formatted index line. ReadMessageHeader
 * and LoadMessageText then read by record number and stop the run fatally outside the file. A
 * parameterised suite checks that each damaged file either loads every indexed message or stops
 * with exactly one fatal report.
 */
#include "packet/reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "packet/check_value.h"
#include "packet_test_util.h"

namespace zemp {
namespace {

using testing::kEnd;
using testing::kLE;
using testing::PacketBytes;
using testing::Patched;
using testing::StoredBlocks;
using testing::TestMessage;

class ReadingTest : public testing::PacketTest {
 protected:
  // Writes the bytes under name in the test directory and builds the reader's index from that
  // file, so later calls in the test read it.
  void Build(const std::string& bytes, const std::string& name = "ZEMP9408.DDD") {
    dir_.WriteFile(name, bytes);
    Reading().BuildMessageIndex(name);
  }
};

TEST_F(ReadingTest, IndexOfDistributionPacketIsInFileOrder) {
  std::vector<TestMessage> messages;
  // Each of the 301 messages is one header record and one text block, so message i sits at record
  // 2 + 2i. Subjects are numbered in reverse to show that the conference and message number at the
  // front of the line decide the order before the subject does.
  for (int i = 0; i < 301; ++i) {
    TestMessage m;
    m.stored = "Snippet " + std::to_string(i) + kLE + kEnd;
    m.subject = "Subject " + std::to_string(300 - i);  // subjects sort the other way
    messages.push_back(m);
  }
  std::vector<std::string> shown;
  int closed = 0;
  dir_.WriteFile("ZEMP9408.DDD", PacketBytes("ZEMP FILES AFTER : 05/28/94", messages));
  // The second argument is a pair of callbacks: the first receives the window text, the second is
  // called when the window closes, and each fires once for the whole build.
  Reading().BuildMessageIndex("ZEMP9408.DDD",
                    {[&](std::string_view t) { shown.emplace_back(t); }, [&] { ++closed; }});
  EXPECT_EQ(shown, std::vector<std::string>{"Reading ZEMP9408.DDD .."});
  EXPECT_EQ(closed, 1);
  const MessageIndex& index = Reading().CurrentMessageIndex();
  ASSERT_EQ(index.size(), 301u);
  for (std::size_t i = 0; i < index.size(); ++i) {
    // Message numbers are zero-padded (00001 to 00301), so they sort in file order: entry 0 is at
    // record 2 and entry 300 at record 602.
    EXPECT_EQ(index[i].record, static_cast<std::int32_t>(2 + 2 * i));
    char number[8];
    std::snprintf(number, sizeof number, "%05d", static_cast<int>(i + 1));
    EXPECT_EQ(index[i].line.substr(0, 12), std::string("08224 ") + number + " ");
    EXPECT_FALSE(index[i].tagged);
  }
  // A successful build remembers the file as the work packet and reports nothing.
  EXPECT_EQ(Reading().WorkPacketName(), "ZEMP9408.DDD");
  EXPECT_TRUE(reports_.empty());
}

// A file without even one whole record stops with the invalid-number message. A file that holds
// records but no valid message header gets the no-messages message instead.
TEST_F(ReadingTest, EmptyPacketStopsWithInvalidNumber) {
  dir_.WriteFile("ZEMP9408.DDD", "");
  EXPECT_EQ(FatalTextOf([this] { Reading().BuildMessageIndex("ZEMP9408.DDD"); }),
            "ERROR : Reading Message. Invalid Number");
}

TEST_F(ReadingTest, HeaderOnlyStopsWithNoMessagePacketsAfterClosingTheWindow) {
  dir_.WriteFile("ZEMP9408.DDD", PacketBytes("T", {}));
  std::vector<std::string> events;
  // Putting the message box text in the same list as the callbacks checks the order: the window is
  // shown and closed before the fatal box appears.
  SetMessageBoxHandler([&](std::string_view t, bool) { events.emplace_back(t); });
  try {
    Reading().BuildMessageIndex("ZEMP9408.DDD", {[&](std::string_view) { events.push_back("show"); },
                                       [&] { events.push_back("close"); }});
    // The fatal box ends the run by throwing ProgramExit, so reaching this line means the build
    // did not stop.
    FAIL();
  } catch (const ProgramExit&) {
  }
  EXPECT_EQ(events, (std::vector<std::string>{"show", "close",
                                              "ERROR : Reading Message. NO Message Packets"}));
}

TEST_F(ReadingTest, WalkStepsOverRecordsThatAreNotHeaders) {
  TestMessage a{.stored = std::string("first") + kEnd};
  TestMessage zero{.stored = std::string("zero") + kEnd, .number = 2, .block_count = 0};
  TestMessage c{.stored = std::string("third") + kEnd, .number = 3};
  // Layout: 1 packet header, 2 stray text, 3-4 first message, 5-6 a message whose count is 0, 7-8
  // third message. A record that is not a valid header, and a count of 0, each move the walk on by
  // one record. So record 6 is passed over and record 7 is found.
  std::string bytes = PacketBytes("T", {});
  bytes += StoredBlocks(std::string("stray text block") + kEnd);  // record 2
  bytes += testing::MessageBytes(a, 1);                           // records 3, 4
  bytes += testing::MessageBytes(zero, 2);  // record 5 claims 0 blocks: next is its text, 6
  bytes += testing::MessageBytes(c, 3);     // records 7, 8
  Build(bytes);
  const MessageIndex& index = Reading().CurrentMessageIndex();
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[0].record, 3);
  EXPECT_EQ(index[1].record, 5);
  EXPECT_EQ(index[2].record, 7);
}

TEST_F(ReadingTest, FormatIndexLine) {
  // Column layout: conference and number each take five digits and a space, and the To name takes
  // twelve columns. The From name is cut to twenty characters plus a space. That puts the
  // new-message mark in byte 45 (byte 251 for dates after the cut-off, a space otherwise), with
  // the subject after one more space.
  MessageHeader h;
  h.conference = 46558;
  h.number = 12;
  h.to = "ALL" + std::string(22, ' ');
  h.from = "A VERY LONG AUTHOR NAME HERE";
  h.subject = "Fast screen writes" + std::string(7, ' ');
  h.date = "08-24-94";
  EXPECT_EQ(FormatIndexLine(h), std::string("46558 00012 ALL         A VERY LONG AUTHOR N ") +
                                    static_cast<char>(251) + " Fast screen writes       ");
  h.date = "05-28-94";  // the cut-off itself is not new
  EXPECT_EQ(FormatIndexLine(h)[45], ' ');
  // The day after the cut-off, written here with slashes, gets the mark.
  h.date = "05/29/94";
  EXPECT_EQ(FormatIndexLine(h)[45], static_cast<char>(251));
  // Conference 46558 and number 1234567 fill "46558 1234567 ", fourteen bytes, pushing every later
  // column two bytes right.
  h.number = 1234567;  // more than five digits: written in full
  EXPECT_EQ(FormatIndexLine(h).substr(0, 14), "46558 1234567 ");
}

// The index as inserting every entry before the first line not less than its own builds it.
std::vector<std::int32_t> InsertionOrder(
    const std::vector<std::pair<std::string, std::int32_t>>& in) {
  std::vector<std::pair<std::string, std::int32_t>> list;
  for (const auto& e : in) {
    // Each new entry goes before the first entry whose line is not less than its own, so among
    // equal lines the later-inserted one comes first. For example, equal lines inserted for
    // records 2, 4, 6 end up as 6, 4, 2.
    auto it = list.begin();
    while (it != list.end() && it->first < e.first) ++it;
    list.insert(it, e);
  }
  std::vector<std::int32_t> records;
  for (const auto& e : list) records.push_back(e.second);
  return records;
}

TEST_F(ReadingTest, OrderMatchesOneByOneInsertionWithEqualLines) {
  std::mt19937 rng(42);
  std::vector<TestMessage> messages;
  for (int i = 0; i < 400; ++i) {
    TestMessage m;
    m.stored = std::string("x") + kEnd;
    // Numbers 1 to 20, conferences 0 to 2 and two subjects across 400 messages give many identical
    // lines. This checks the tie order, not only the sorting.
    m.number = 1 + static_cast<int>(rng() % 20);  // many equal lines
    m.conference = static_cast<std::uint16_t>(rng() % 3);
    m.subject = rng() % 2 ? "Alpha" : "Alpha longer";  // a proper prefix sorts first
    messages.push_back(m);
  }
  Build(PacketBytes("T", messages));
  std::vector<std::pair<std::string, std::int32_t>> inserted;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const std::int32_t record = static_cast<std::int32_t>(2 + 2 * i);
    // The expected lines come from the reader's own parsed headers, so only the ordering of equal
    // and unequal lines is under test here.
    inserted.emplace_back(FormatIndexLine(Reading().ReadMessageHeader(record)), record);
  }
  std::vector<std::int32_t> got;
  for (const IndexEntry& e : Reading().CurrentMessageIndex()) got.push_back(e.record);
  EXPECT_EQ(got, InsertionOrder(inserted));
}

TEST_F(ReadingTest, EqualLinesKeepTheLaterInsertedFirst) {
  TestMessage m{.stored = std::string("same") + kEnd, .number = 5};
  Build(PacketBytes("T", {m, m, m}));
  const MessageIndex& index = Reading().CurrentMessageIndex();
  ASSERT_EQ(index.size(), 3u);
  // Three identical messages give three identical lines, and the last one in the file (record 6)
  // comes first.
  EXPECT_EQ(index[0].record, 6);
  EXPECT_EQ(index[1].record, 4);
  EXPECT_EQ(index[2].record, 2);
}

TEST_F(ReadingTest, ReadMessageHeaderRangeAndInvalidRecords) {
  // Status 'A' is not a valid message status, so the second message, at record 4, is not a valid
  // header.
  TestMessage bad{.stored = std::string("x") + kEnd, .number = 9, .status = 'A'};
  Build(PacketBytes("T", {TestMessage{.stored = std::string("x") + kEnd}, bad}));
  EXPECT_EQ(Reading().ReadMessageHeader(2).number, 1);
  PacketRecord raw;
  // For a record that is not a valid message, the reader's method returns an all-zero header but
  // still fills raw with the record's bytes.
  EXPECT_EQ(Reading().ReadMessageHeader(4, &raw), MessageHeader{});  // work packet: all zero
  EXPECT_EQ(raw[0], 'A');
  // The free function called with true as its last argument keeps the status and number of an
  // invalid record, with a zero block count.
  const MessageHeader topic = ReadMessageHeader(Reading().WorkPacket(), 4, nullptr, true);
  EXPECT_EQ(topic.status, 'A');
  EXPECT_EQ(topic.number, 9);
  EXPECT_EQ(topic.blockCount, 0);
  // The packet has 5 records (the packet header plus two messages of two records each). So 0, -1
  // and 6 all fall outside 1..5 and stop the run.
  for (std::int32_t n : {0, -1, 6}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(FatalTextOf([this, n] { Reading().ReadMessageHeader(n); }),
              "ERROR : Reading Message. Invalid Number");
  }
}

TEST_F(ReadingTest, LoadMessageTextAndCheckValue) {
  // The block count includes the header. Message 1 fits one text block (count 2). Message 2 has
  // 130 'z' and spills into a second block (count 3). Message 3 has no text blocks (count 1).
  const std::string stored = std::string("A") + kLE + "B" + kLE + kEnd;
  const std::string two_blocks = std::string(130, 'z') + kLE + "\tend" + kEnd;
  Build(PacketBytes("T", {TestMessage{.stored = stored}, TestMessage{.stored = two_blocks},
                          TestMessage{.stored = "", .block_count = 1}}));
  Reading().LoadMessageText(2, 2);
  // Each stored line end becomes CR LF, so A, CR, LF, B, CR, LF and the end mark give a length of
  // 7.
  EXPECT_EQ(Reading().LoadedText().bytes, std::string("A\r\nB\r\n") + kEnd);
  EXPECT_EQ(Reading().LoadedText().Length(), 7u);
  EXPECT_TRUE(Reading().LoadedTextHasBlocks());
  // The check value is the register, started at 0xFFFFFFFF, updated over the message's last stored
  // 128-byte block; a one-block text uses its only block.
  EXPECT_EQ(Reading().CurrentTextCheckValue(), Crc32Update(0xFFFFFFFFu, StoredBlocks(stored)));

  Reading().LoadMessageText(4, 3);
  // The tab becomes eight spaces, so the loaded text is 130 'z', CR LF, eight spaces, "end" and
  // the end mark.
  EXPECT_EQ(Reading().LoadedText().bytes,
            std::string(130, 'z') + "\r\n" + std::string(8, ' ') + "end" + kEnd);
  // For a two-block text, only the second block (from byte 128 of the stored blocks) enters the
  // check value.
  const std::string last = StoredBlocks(two_blocks).substr(128);
  EXPECT_EQ(Reading().CurrentTextCheckValue(), Crc32Update(0xFFFFFFFFu, last));

  // No text blocks: an empty text; the check value stays.
  Reading().LoadMessageText(7, 1);
  EXPECT_EQ(Reading().LoadedText().bytes, std::string(1, kEnd));
  // LoadedTextHasBlocks separates a header-only message from one that has text blocks.
  EXPECT_FALSE(Reading().LoadedTextHasBlocks());
  EXPECT_EQ(Reading().CurrentTextCheckValue(), Crc32Update(0xFFFFFFFFu, last));
}

TEST_F(ReadingTest, BlockCountPastTheEndStops) {
  Build(PacketBytes("T", {TestMessage{.stored = std::string("x") + kEnd}}));
  // Record 2's message has only record 3 after it. A count of 3 asks for record 4, which is past
  // the end of the file, so the run stops with the invalid-number message.
  EXPECT_EQ(FatalTextOf([this] { Reading().LoadMessageText(2, 3); }), "ERROR : Reading Message. Invalid Number");
}

TEST_F(ReadingTest, LongTextIsLoadedWhole) {
  std::string stored;
  // Each line is at least 47 stored bytes, so 3000 lines take more than a thousand blocks, and all
  // of them are loaded into one text.
  for (int i = 0; i < 3000; ++i) stored += "line " + std::to_string(i) + std::string(40, '.') + kLE;
  stored += kEnd;
  ASSERT_GT(stored.size(), 100000u);
  Build(PacketBytes("T", {TestMessage{.stored = stored}}));
  // StoredBlocks pads to whole 128-byte blocks, so this division counts the text blocks; the
  // header adds one more to the count passed below.
  const std::int32_t blocks = static_cast<std::int32_t>(StoredBlocks(stored).size() / 128);
  Reading().LoadMessageText(2, blocks + 1);
  EXPECT_EQ(Reading().LoadedText().Length(), stored.size() + 3000);  // each line end became CR LF
  EXPECT_EQ(Reading().LoadedText().bytes.back(), kEnd);
  EXPECT_EQ(Reading().LoadedText().bytes.find("line 2999"), Reading().LoadedText().Length() - 1 - 2 - 40 - 9);
}

// --- Damaged distribution packets. Each one ends in one of two ways: every indexed message loads,
// or the run stops with a fatal message box at a clear point (building the index, or loading the
// message whose blocks are missing), after the messages before it were loaded.

// The distribution packet of three messages the damage is done to.
std::string ThreeMessages() { return testing::ThreeMessages("UPDATE"); }
// The block count field of the message header at record r.
std::string WithBlockCount(std::string bytes, std::int32_t r, std::string_view field) {
  // The block count field of a message header record starts at offset 116, where records_test
  // places it too.
  return Patched(std::move(bytes), r, 116, field);
}

// One damaged-file case: how to build its bytes, which records the index must hold, how many
// indexed messages must load, and the fatal text expected.
struct DamagedWork {
  const char* name;
  std::function<std::string()> bytes;
  std::vector<std::int32_t> indexed;  // records of the index entries, in order
  std::size_t loaded;                 // messages that load before the run stops
  const char* fatal;                  // the fatal message, "" when none
};

// Shows each case by its name field in gtest output.
void PrintTo(const DamagedWork& c, std::ostream* os) { *os << c.name; }

class DamagedWorkPacket : public ReadingTest, public ::testing::WithParamInterface<DamagedWork> {};

TEST_P(DamagedWorkPacket, IndexesAndLoadsOrStopsClearly) {
  const DamagedWork& c = GetParam();
  dir_.WriteFile("ZEMP9408.DDD", c.bytes());
  std::vector<std::int32_t> indexed;
  std::size_t loaded = 0;
  std::string fatal;
  try {
    Reading().BuildMessageIndex("ZEMP9408.DDD");
    for (const IndexEntry& e : Reading().CurrentMessageIndex()) indexed.push_back(e.record);
    for (const IndexEntry& e : Reading().CurrentMessageIndex()) {
      // Each indexed message is loaded in index order, using its own header's block count.
      Reading().LoadMessageText(e.record, Reading().ReadMessageHeader(e.record).blockCount);
      const std::string& text = Reading().LoadedText().bytes;
      ASSERT_FALSE(text.empty());
      // Whatever the damage, the first end mark in a loaded text must be its last byte, so the
      // text has exactly one end mark.
      EXPECT_EQ(text.find(kEnd), text.size() - 1) << "the text ends at its one end mark";
      ++loaded;
    }
  } catch (const ProgramExit& e) {
    // The fatal box ends the run by throwing ProgramExit with the failure code, and the last
    // report is that fatal message.
    EXPECT_EQ(e.code, kFailureExitCode);
    ASSERT_FALSE(reports_.empty());
    EXPECT_TRUE(reports_.back().fatal);
    fatal = reports_.back().text;
  }
  EXPECT_EQ(indexed, c.indexed);
  EXPECT_EQ(loaded, c.loaded);
  EXPECT_EQ(fatal, c.fatal);
  // A clean run reports nothing; a stopped run reports exactly one fatal message.
  EXPECT_EQ(reports_.size(), fatal.empty() ? 0u : 1u);
}

constexpr const char* kInvalidNumber = "ERROR : Reading Message. Invalid Number";
constexpr const char* kNoMessages = "ERROR : Reading Message. NO Message Packets";

// The intact file has eight 128-byte records: the packet header, then messages at record 2 (text
// 3), record 4 (text 5 and 6) and record 7 (text 8). A cut that keeps a header but not its text
// leaves it indexed and stops when it is loaded. A trailing partial record is ignored, and the
// packet header record's content is not needed. A block count that is too small, negative or
// unreadable still walks on to record 7. One that is too large skips the next header or runs past
// the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedWorkPacket,
    ::testing::Values(
        DamagedWork{"Whole", ThreeMessages, {2, 4, 7}, 3, ""},
        DamagedWork{"Empty", [] { return std::string(); }, {}, 0, kInvalidNumber},
        DamagedWork{"ShorterThanOneRecord", [] { return ThreeMessages().substr(0, 100); }, {}, 0,
                    kInvalidNumber},
        DamagedWork{"HeaderRecordOnly", [] { return ThreeMessages().substr(0, 128); }, {}, 0,
                    kNoMessages},
        DamagedWork{"GarbageOnly", [] { return std::string(1000, '\xB1'); }, {}, 0, kNoMessages},
        DamagedWork{"GarbageHeaderRecord",
                    [] { return Patched(ThreeMessages(), 1, 0, std::string(128, '\0')); },
                    {2, 4, 7}, 3, ""},
        DamagedWork{"CutInLastMessage", [] { return ThreeMessages().substr(0, 7 * 128); },
                    {2, 4, 7}, 2, kInvalidNumber},
        DamagedWork{"CutInsideLastRecord", [] { return ThreeMessages().substr(0, 8 * 128 - 50); },
                    {2, 4, 7}, 2, kInvalidNumber},
        DamagedWork{"CutInMiddleMessage", [] { return ThreeMessages().substr(0, 5 * 128); }, {2, 4},
                    1, kInvalidNumber},
        DamagedWork{"TrailingPartialRecord", [] { return ThreeMessages() + std::string(77, 'g'); },
                    {2, 4, 7}, 3, ""},
        DamagedWork{"ZeroBlockCount", [] { return WithBlockCount(ThreeMessages(), 4, "0     "); },
                    {2, 4, 7}, 3, ""},
        DamagedWork{"NegativeBlockCount",
                    [] { return WithBlockCount(ThreeMessages(), 4, "-99999"); }, {2, 4, 7}, 3, ""},
        DamagedWork{"LettersAsBlockCount",
                    [] { return WithBlockCount(ThreeMessages(), 4, "\xFF\x01xyz "); }, {2, 4, 7}, 3,
                    ""},
        DamagedWork{"BlockCountOneShort", [] { return WithBlockCount(ThreeMessages(), 4, "2"); },
                    {2, 4, 7}, 3, ""},
        // The next header is taken for text and its message is not seen (no way to tell).
        DamagedWork{"BlockCountOneLong", [] { return WithBlockCount(ThreeMessages(), 4, "4"); },
                    {2, 4}, 2, ""},
        DamagedWork{"HugeBlockCount", [] { return WithBlockCount(ThreeMessages(), 4, "999999"); },
                    {2, 4}, 1, kInvalidNumber},
        DamagedWork{"HugeHexBlockCount",
                    [] { return WithBlockCount(ThreeMessages(), 2, "$FFFFF"); }, {2}, 0,
                    kInvalidNumber},
        DamagedWork{"InvalidHeadersBetweenMessages",
                    [] {
                      const std::string m = ThreeMessages();
                      // A stray text block and an all-zero record go in after record 3. This moves
                      // the second and third messages from records 4 and 7 to records 6 and 9, and
                      // both inserted records are stepped over.
                      return m.substr(0, 3 * 128) + StoredBlocks("stray") +
                             std::string(128, '\0') + m.substr(3 * 128);
                    },
                    {2, 6, 9}, 3, ""},
        DamagedWork{"InvalidStatusOnMiddleMessage",
                    [] { return Patched(ThreeMessages(), 4, 0, "X"); }, {2, 7}, 2, ""},
        DamagedWork{"NegativeNumberOnMiddleMessage",
                    [] { return Patched(ThreeMessages(), 4, 1, "-2     "); }, {2, 7}, 2, ""},
        DamagedWork{"BinaryBytesInTextFields",
                    [] {
                      std::string junk(100, '\0');
                      for (std::size_t i = 0; i < junk.size(); ++i) {
                        // The bytes run 0, 37, 74 and so on, wrapping past 255, and overwrite 100
                        // bytes from offset 8 (date through topic). Status and number are
                        // untouched, so the header is still indexed and loads.
                        junk[i] = static_cast<char>(i * 37);
                      }
                      return Patched(ThreeMessages(), 4, 8, junk);
                    },
                    {2, 4, 7}, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadingErrorBoxTest : public testing::PacketErrorBoxTest {};

TEST_F(ReadingErrorBoxTest, WorkPacketNameThatIsADirectoryEndsInTheErrorBox) {
  // A directory under the packet's name cannot be opened as a file. The error box names the failed
  // open, and the directory's content stays as it was.
  dir_.WriteFile("ZEMP9408.DDD/INSIDE.TXT", "kept");
  const std::string screen = ErrorBoxOf([this] { Reading().BuildMessageIndex("ZEMP9408.DDD"); });
  EXPECT_NE(screen.find("OpenUntypefile - ZEMP9408.DDD"), std::string::npos) << screen;
  EXPECT_EQ(dir_.ReadFile("ZEMP9408.DDD/INSIDE.TXT"), "kept");
}

TEST_F(ReadingTest, FreshReaderClosesAndForgets) {
  Build(PacketBytes("T", {TestMessage{.stored = std::string("x") + kEnd}}));
  Reading().LoadMessageText(2, 2);
  // Assigning a default-constructed reader closes the packet file. It also clears the index,
  // resets the loaded text to a lone end mark and sets the check value to 0.
  Reading() = WorkPacketReader{};
  EXPECT_EQ(OpenFileCount(), 0);
  EXPECT_TRUE(Reading().CurrentMessageIndex().empty());
  EXPECT_FALSE(Reading().WorkPacket().file.IsOpen());
  EXPECT_EQ(Reading().LoadedText().bytes, std::string(1, kEnd));
  EXPECT_EQ(Reading().CurrentTextCheckValue(), 0u);
}

}  // namespace
}  // namespace zemp
