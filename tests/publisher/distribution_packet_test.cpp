/*
 * Tests the publisher side: parsing snippet text files into header fields and CRLF text, building
 * a distribution packet of fixed-size records from topics of snippets, and reading a tree of topic
 * folders. ReadSnippetTree feeds BuildDistributionPacket. The packet's records are read back with
 * the packet parsers to check numbering, topics, text blocks and check values.
 */
#include "publisher/distribution_packet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/temp_dir.h"
#include "packet/check_value.h"
#include "packet/records.h"
#include "packet/text_blocks.h"
#include "util/strings.h"

namespace zemp {
namespace {

using testing::TempDir;

// A complete header ending in its blank line, used as a prefix before body text.
const std::string kHeader =
    "From: Dana Whitfield\nTo: Bob\nSubject: Hide the text cursor\nDate: 06-02-94\nTime: 13:45\n\n";

TEST(ParseSnippetTest, HeaderFieldsAndTextWithCrLfLineEnds) {
  Snippet s;
  std::string error;
  ASSERT_TRUE(ParseSnippet(kHeader + "line 1\n\tline 2\n", s, error)) << error;
  EXPECT_EQ(s.from, "Dana Whitfield");
  EXPECT_EQ(s.to, "Bob");
  EXPECT_EQ(s.subject, "Hide the text cursor");
  EXPECT_EQ(s.date, "06-02-94");
  EXPECT_EQ(s.time, "13:45");
  // LF line ends in the body come out as CRLF, and tabs are kept.
  EXPECT_EQ(s.text, "line 1\r\n\tline 2\r\n");
}

TEST(ParseSnippetTest, DefaultsCaseAndLineEndVariants) {
  Snippet s;
  std::string error;
  // Header names match without regard to case, CRLF input is accepted, and To and Time are
  // optional.
  ASSERT_TRUE(ParseSnippet("subject: S\r\nFROM: A\r\ndate: 12-31-99\r\n\r\nx\r\ny", s, error)) << error;
  EXPECT_EQ(s.to, "All");
  EXPECT_EQ(s.time, "00:00");
  EXPECT_EQ(s.text, "x\r\ny\r\n");  // the last line gets its line end too

  ASSERT_TRUE(ParseSnippet("From: A\nSubject: S\nDate: 01-01-94\n\n", s, error)) << error;
  // A header followed by no body lines gives empty text.
  EXPECT_EQ(s.text, "");
}

TEST(ParseSnippetTest, Utf8BecomesCodePage437AndOtherBytesStay) {
  Snippet s;
  std::string error;
  // Valid UTF-8 sequences become single code page 437 bytes, in the header and the text alike.
  ASSERT_TRUE(ParseSnippet("From: Ren\xC3\xA9\nSubject: S\nDate: 01-01-94\n\n\xE2\x94\x8C\xE2\x94\x80\n", s, error));
  EXPECT_EQ(s.from, "Ren\x82");
  EXPECT_EQ(s.text, "\xDA\xC4\r\n");
  // Not UTF-8: taken as code page 437 bytes already.
  ASSERT_TRUE(ParseSnippet("From: Ren\x82\nSubject: S\nDate: 01-01-94\n\n\xDA\n", s, error));
  EXPECT_EQ(s.from, "Ren\x82");
  EXPECT_EQ(s.text, "\xDA\r\n");
}

struct BadCase {
  std::string content;
  std::string error_part;
};

TEST(ParseSnippetTest, FaultsAreNamed) {
  // Each case pairs bad input with a part of the expected message; line numbers count header lines
  // from 1, and a 26-character subject exceeds the 25 allowed.
  const BadCase cases[] = {
      {"Subject: S\nDate: 01-01-94\n\ntext", "missing From"},
      {"From: A\nDate: 01-01-94\n\ntext", "missing Subject"},
      {"From: A\nSubject: S\n\ntext", "missing Date"},
      {"From: A\nSubject: S\nDate: 1-1-94\n\n", "line 3: date \"1-1-94\" is not MM-DD-YY"},
      {"From: A\nSubject: S\nDate: 13-01-94\n\n", "is not MM-DD-YY"},
      {"From: A\nSubject: S\nDate: 01/01/94\n\n", "is not MM-DD-YY"},
      {"From: A\nSubject: S\nDate: 01-01-94\nTime: 24:00\n\n", "is not HH:MM"},
      {"From: A\nSubject: 12345678901234567890123456\nDate: 01-01-94\n\n", "longer than 25"},
      {"From: A\nSubjekt: S\nDate: 01-01-94\n\n", "line 2: unknown header \"Subjekt\""},
      {"From: A\nno colon here\n\n", "line 2: expected"},
      {"From: A\nSubject: S\nDate: 01-01-94\n", "does not end with an empty line"},
  };
  for (const auto& c : cases) {
    Snippet s;
    std::string error;
    EXPECT_FALSE(ParseSnippet(c.content, s, error)) << c.content;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error << " / wanted: " << c.error_part;
  }
}

// Copies the 1-based record n out of the packet; the packet must hold at least n records.
PacketRecord RecordAt(const std::string& packet, std::size_t n) {
  PacketRecord r{};
  // The cast to ptrdiff_t keeps the iterator offset signed.
  std::copy_n(packet.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordSize), kRecordSize, r.begin());
  return r;
}

TEST(BuildDistributionPacketTest, MessagesNumberedWithTopicsBlocksAndCheckValues) {
  Snippet a{"A", "All", "First", "06-02-94", "12:00", "short\r\n"};
  Snippet b{"B", "All", "Second", "07-03-94", "08:30", std::string(300, 'x') + "\r\n"};
  Snippet c{"C", "All", "Third", "08-24-94", "09:00", ""};
  // Two topics, CRT.ZMP with two snippets and DOS.ZMP with one; message numbers run on across
  // topics, from 1 to 3.
  const std::string packet = BuildDistributionPacket({{"CRT.ZMP", {a, b}}, {"DOS.ZMP", {c}}}, "My Update");
  // 1 header + (1 + 1) + (1 + 3) + (1 + 1) records.
  ASSERT_EQ(packet.size(), 9 * kRecordSize);

  const PacketHeaderInfo info = ParsePacketHeader(RecordAt(packet, 1));
  EXPECT_TRUE(info.recognised);
  // The title is stored upper-cased.
  EXPECT_EQ(info.title, "MY UPDATE");
  EXPECT_EQ(info.count, 3);

  struct Expect {
    std::size_t record;
    std::int32_t number;
    std::string topic, subject, text;
    std::int32_t blocks;
  };
  // blocks counts the message header record plus its text records, so even the empty text of c
  // takes one text record for the end mark.
  const Expect expected[] = {{2, 1, "CRT.ZMP", "First", a.text, 2},
                             {4, 2, "CRT.ZMP", "Second", b.text, 4},
                             {8, 3, "DOS.ZMP", "Third", c.text, 2}};
  for (const auto& e : expected) {
    const MessageHeader h = ParseMessageHeader(RecordAt(packet, e.record));
    ASSERT_TRUE(IsValidMessage(h)) << e.record;
    EXPECT_EQ(h.number, e.number);
    // Topics are padded with spaces to 12 characters.
    EXPECT_EQ(h.topic, PadRight(e.topic, 12));
    EXPECT_EQ(h.subject.substr(0, e.subject.size()), e.subject);
    EXPECT_EQ(h.blockCount, e.blocks);
    EXPECT_EQ(h.conference, 0x2020);  // spaces
    // With a 1-based e.record, e.record * kRecordSize is the offset just past the message header,
    // and blocks - 1 records of text follow it.
    const std::string blocks =
        packet.substr(e.record * kRecordSize, static_cast<std::size_t>(e.blocks - 1) * kRecordSize);
    // The decoded text ends with the 0x1A end mark.
    EXPECT_EQ(DecodeText(blocks), e.text + "\x1A");
    // The check value covers only the last text record.
    EXPECT_EQ(h.checkValue, TextCheckValue(std::string_view(blocks).substr(blocks.size() - kRecordSize)));
  }
}

TEST(ReadSnippetTreeTest, SampleUpdateInStableOrder) {
  std::vector<TopicSnippets> topics;
  std::string error;
  // ZEMP_SOURCE_DIR must name the source tree that holds samples/update.
  ASSERT_TRUE(ReadSnippetTree(std::string(ZEMP_SOURCE_DIR) + "/samples/update", topics, error)) << error;
  std::vector<std::string> names;
  std::size_t count = 0;
  for (const auto& t : topics) {
    names.push_back(t.topic);
    count += t.snippets.size();
  }
  // Topics come out in folder-name order and files within a topic in file-name order, so
  // 01-cursor-off.txt leads CRT.ZMP.
  EXPECT_EQ(names, (std::vector<std::string>{"CRT.ZMP", "DOS.ZMP", "KEYBOARD.ZMP", "MATH.ZMP",
                                             "SORTING.ZMP", "STRINGS.ZMP"}));
  EXPECT_EQ(count, 28u);
  EXPECT_EQ(topics[0].snippets[0].subject, "Hide the text cursor");  // 01-cursor-off.txt first
  // Reading twice gives the same bytes.
  std::vector<TopicSnippets> again;
  ASSERT_TRUE(ReadSnippetTree(std::string(ZEMP_SOURCE_DIR) + "/samples/update", again, error));
  // Equal packets from two reads show that reading and building are repeatable.
  EXPECT_EQ(BuildDistributionPacket(topics, "T"), BuildDistributionPacket(again, "T"));
}

TEST(ReadSnippetTreeTest, DemoSamplesHoldExactCopiesOfSomeUpdateSnippets) {
  const std::string src = ZEMP_SOURCE_DIR;
  for (const char* rel : {"CRT.ZMP/01-cursor-off.txt", "CRT.ZMP/03-blink-off.txt", "DOS.ZMP/02-free-space.txt"}) {
    std::ifstream a(src + "/samples/update/" + rel), b(src + "/samples/demo/" + rel);
    const std::string ta((std::istreambuf_iterator<char>(a)), {}), tb((std::istreambuf_iterator<char>(b)), {});
    // Requiring non-empty content keeps two missing files, which both read as empty, from passing
    // as equal.
    EXPECT_FALSE(ta.empty()) << rel;
    EXPECT_EQ(ta, tb) << rel;
  }
}

TEST(ReadSnippetTreeTest, FaultsNameTheFile) {
  TempDir dir;
  std::vector<TopicSnippets> topics;
  std::string error;
  EXPECT_FALSE(ReadSnippetTree(dir.Host("missing"), topics, error));
  EXPECT_NE(error.find("not a directory"), std::string::npos);

  // A topic folder with no snippet files fails the whole read.
  dir.MakeDir("empty/CRT.ZMP");
  EXPECT_FALSE(ReadSnippetTree(dir.Host("empty"), topics, error));
  EXPECT_NE(error.find("no snippet files"), std::string::npos);

  dir.WriteFile("bad/CRT.ZMP/1.txt", "From: A\nSubject: S\nDate: 01-01-94\n\nok\n");
  dir.WriteFile("bad/CRT.ZMP/2.txt", "From: A\n\n");
  EXPECT_FALSE(ReadSnippetTree(dir.Host("bad"), topics, error));
  // A parse fault carries the snippet's file name before the parser's message.
  EXPECT_NE(error.find("2.txt: missing Subject"), std::string::npos) << error;

  dir.WriteFile("long/LONGTOPICNAME.ZMP/1.txt", "From: A\nSubject: S\nDate: 01-01-94\n\nok\n");
  // LONGTOPICNAME.ZMP has more than 12 characters and is refused.
  EXPECT_FALSE(ReadSnippetTree(dir.Host("long"), topics, error));
  EXPECT_NE(error.find("at most 12 characters"), std::string::npos) << error;

  dir.WriteFile("sep/A\\B.ZMP/1.txt", "From: A\nSubject: S\nDate: 01-01-94\n\nok\n");
  // A topic folder whose name holds a backslash is refused; only the failure is checked.
  EXPECT_FALSE(ReadSnippetTree(dir.Host("sep"), topics, error));

  // Hidden files and folders are left out; lower-case folder names are upper-cased.
  dir.WriteFile("ok/crt.zmp/1.txt", "From: A\nSubject: S\nDate: 01-01-94\n\nok\n");
  dir.WriteFile("ok/crt.zmp/.title", "not a snippet");
  dir.WriteFile("ok/.git/x.txt", "not a snippet");
  ASSERT_TRUE(ReadSnippetTree(dir.Host("ok"), topics, error)) << error;
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0].topic, "CRT.ZMP");
  // The .title file was not counted as a snippet.
  EXPECT_EQ(topics[0].snippets.size(), 1u);
}

}  // namespace
}  // namespace zemp
