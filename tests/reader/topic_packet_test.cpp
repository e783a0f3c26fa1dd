// Reading topic packets without changing them: the summary of plain and compressed packets from a
// header record alone, damaged packets read as far as they go, and the forms of a message's text.
#include "reader_fixture.h"
#include "reader/message_text.h"
#include "reader/topic_packet.h"

namespace zemp::testing {
namespace {

// Each test gets a plain topic of two messages (the second with a 300-character line) and a
// compressed topic of one message.
class TopicPacketTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    MakeTopic("PLAIN.ZMP", {Snippet("Ann", "One", "01-02-94", "first\n"),
                            Snippet("Bob", "Two", "01-03-94", std::string(300, 'b') + "\nend\n")},
              "PLAIN TITLE");
    MakeTopic("PACKED.ZMP", {Snippet("Cy", "Three", "01-04-94", "packed\n")}, "PACKED TITLE", true);
  }
};

TEST_F(TopicPacketTest, SummaryComesFromTheHeaderRecordOrItsCopyAtTheEnd) {
  // The topics come sorted by name, so PACKED.ZMP is first.
  const auto topics = ListTopics("C:\\ZEMP");
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].name, "PACKED.ZMP");
  EXPECT_TRUE(topics[0].compressed);
  EXPECT_EQ(topics[0].title, "PACKED TITLE");
  EXPECT_EQ(topics[0].count, 1);
  EXPECT_EQ(topics[1].title, "PLAIN TITLE");
  EXPECT_EQ(topics[1].count, 2);
  EXPECT_FALSE(topics[1].compressed);
  // The size of a plain topic is its size on disk.
  EXPECT_EQ(topics[1].size, static_cast<std::int64_t>(tmp.ReadFile("ZEMP/PLAIN.ZMP").size()));
  // Only the last record of a compressed packet is read: its archive may be anything.
  std::string packed = tmp.ReadFile("ZEMP/PACKED.ZMP");
  // Zeroing 40 bytes at offset 30 breaks the archive, yet the title is still read from the last
  // record.
  packed.replace(30, 40, std::string(40, '\0'));
  tmp.WriteFile("ZEMP/PACKED.ZMP", packed);
  EXPECT_EQ(ReadTopicInfo("C:\\ZEMP\\PACKED.ZMP", "PACKED.ZMP").title, "PACKED TITLE");
}

TEST_F(TopicPacketTest, PlainAndCompressedTopicsGiveTheSameMessages) {
  TopicPacket plain, packed;
  ASSERT_TRUE(plain.Open("C:\\ZEMP\\PLAIN.ZMP"));
  ASSERT_TRUE(packed.Open("C:\\ZEMP\\PACKED.ZMP"));
  EXPECT_EQ(plain.Fault(), "");
  EXPECT_EQ(packed.Fault(), "");
  EXPECT_TRUE(packed.Compressed());
  ASSERT_EQ(plain.Messages().size(), 2u);
  ASSERT_EQ(packed.Messages().size(), 1u);
  EXPECT_EQ(StoredTextLines(plain.StoredBlocks(plain.Messages()[1])),
            (std::vector<std::string>{std::string(300, 'b'), "end"}));
  EXPECT_EQ(StoredTextLines(packed.StoredBlocks(packed.Messages()[0])), std::vector<std::string>{"packed"});
}

TEST_F(TopicPacketTest, ACompressedTopicOverTheLimitIsExpandedIntoTheSpillFile) {
  TopicPacket topic;
  // A limit of 0 makes even this small compressed topic expand into the spill file, which holds
  // the packet in whole 128-byte records with the title in its header record.
  ASSERT_TRUE(topic.Open("C:\\ZEMP\\PACKED.ZMP", "C:\\TMP\\SPILL.ZMP", 0));
  EXPECT_EQ(topic.Fault(), "");
  EXPECT_TRUE(topic.Compressed());
  ASSERT_EQ(topic.Messages().size(), 1u);
  EXPECT_EQ(StoredTextLines(topic.StoredBlocks(topic.Messages()[0])), std::vector<std::string>{"packed"});
  const std::string spill = tmp.ReadFile("TMP/SPILL.ZMP");
  EXPECT_EQ(spill.substr(63, 12), "PACKED TITLE");
  EXPECT_EQ(spill.size() % 128, 0u);
  // Under the limit it stays in memory, and the spill file is not touched.
  std::filesystem::remove(tmp.Host("TMP/SPILL.ZMP"));
  // With the default limit the same topic is expanded in memory and the removed spill file is not
  // made again.
  ASSERT_TRUE(topic.Open("C:\\ZEMP\\PACKED.ZMP", "C:\\TMP\\SPILL.ZMP"));
  EXPECT_EQ(topic.Messages().size(), 1u);
  EXPECT_FALSE(tmp.Exists("TMP/SPILL.ZMP"));
}

TEST_F(TopicPacketTest, DamagedPacketsSayWhatIsWrongAndGiveWhatTheyHold) {
  const std::string plain = tmp.ReadFile("ZEMP/PLAIN.ZMP");
  const std::string packed = tmp.ReadFile("ZEMP/PACKED.ZMP");
  struct Case {
    std::string name;
    std::string bytes;
    std::string fault;
    std::size_t messages;
  };
  // For the two archive cases only the "damaged: " prefix is checked; the counts are the messages
  // that can still be read.
  const Case cases[] = {
      {"empty", "", "damaged: empty file", 0},
      {"short", plain.substr(0, 100), "damaged: cut short", 0},
      {"cut message", plain.substr(0, plain.size() - 128), "damaged: message 2 cut short", 2},
      {"partial record", plain + "xyz", "damaged: partial record at the end", 2},
      {"no header", std::string(128, ' ') + plain.substr(128), "damaged: no packet header", 2},
      {"stray block", plain.substr(0, 128) + std::string(128, 'z') + plain.substr(128),
       "damaged: records that are not messages", 2},
      {"archive cut", packed.substr(0, packed.size() / 2), "damaged: ", 0},
      {"zip", "PK\x03\x04" + std::string(200, 'x'), "damaged: ", 0},
  };
  for (const Case& c : cases) {
    tmp.WriteFile("ZEMP/X.ZMP", c.bytes);
    TopicPacket topic;
    // Open succeeds on every damaged packet and gives its fault; it fails only on a file that
    // cannot be read, as the last check shows.
    EXPECT_TRUE(topic.Open("C:\\ZEMP\\X.ZMP")) << c.name;
    EXPECT_EQ(topic.Fault().rfind(c.fault, 0), 0u) << c.name << ": " << topic.Fault();
    EXPECT_EQ(topic.Messages().size(), c.messages) << c.name;
    if (c.messages == 2) {
      // The cut message gives the blocks that are there.
      EXPECT_FALSE(topic.StoredBlocks(topic.Messages()[1]).empty()) << c.name;
    }
    // Opening never writes to the packet, damaged or not.
    EXPECT_EQ(tmp.ReadFile("ZEMP/X.ZMP"), c.bytes) << c.name;
  }
  TopicPacket missing;
  EXPECT_FALSE(missing.Open("C:\\ZEMP\\NONE.ZMP"));
  EXPECT_EQ(missing.Fault(), "cannot be read");
}

TEST(MessageTextTest, FileStemsAndTextForms) {
  struct Case {
    std::string subject, stem;
  };
  // Runs of characters that are not letters or digits become one underscore, trimmed at both ends;
  // path parts and bytes above ASCII are dropped, a stem with nothing left is MESSAGE, and 60
  // letters are cut to 40.
  const Case cases[] = {{"Hide the text cursor     ", "Hide_the_text_cursor"},
                        {"../../etc/passwd", "etc_passwd"},
                        {"C:\\DOS\\*.* & more", "C_DOS_more"},
                        {"\x81" "ber \x9B", "ber"},
                        {"   ", "MESSAGE"},
                        {std::string(60, 'a'), std::string(40, 'a')}};
  for (const Case& c : cases) EXPECT_EQ(SafeFileStem(c.subject), c.stem) << c.subject;

  // The text ends at the end mark, so what follows it is ignored.
  const std::string blocks = std::string("a\tb") + kLineEndByte + "\x81" + kLineEndByte + kTextEndMark + "  ignored";
  // Without the option the line ends become line feeds and the high byte is converted; with it the
  // bytes are kept and the line ends are CR LF.
  EXPECT_EQ(ExtractText(blocks, false), "a\tb\n\xC3\xBC\n");
  EXPECT_EQ(ExtractText(blocks, true), "a\tb\r\n\x81\r\n");
  // A last line with no line end after it is still a line, and text that is only the end mark
  // gives no lines.
  EXPECT_EQ(StoredTextLines(std::string("x") + kLineEndByte + "last"), (std::vector<std::string>{"x", "last"}));
  EXPECT_TRUE(StoredTextLines(std::string(1, kTextEndMark)).empty());
}

}  // namespace
}  // namespace zemp::testing
