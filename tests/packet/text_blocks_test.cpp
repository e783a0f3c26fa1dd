/*
 * Tests for converting message text between two forms. The loaded form uses CR LF line ends and
 * finishes at the end mark kEnd. The stored form uses kLE line ends and is padded with spaces into
 * 128-byte blocks. DecodeText turns stored blocks into loaded text, EncodeText splits loaded text
 * into blocks, and StoredTextCheckValue takes the check value over the last stored block.
 */
#include "packet/text_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "packet/check_value.h"
#include "packet_test_util.h"

namespace zemp {
namespace {

using testing::kEnd;
using testing::kLE;
using testing::StoredBlocks;

// Joins the blocks back into one byte string to compare against StoredBlocks.
std::string Joined(const std::vector<PacketRecord>& blocks) {
  std::string out;
  for (const PacketRecord& b : blocks) out += RecordBytes(b);
  return out;
}

TEST(DecodeText, Table) {
  struct Case {
    const char* name;
    std::string stored;
    std::string loaded;
  } cases[] = {
      {"line ends and end mark", std::string("A") + kLE + "B" + kLE + kEnd,
       std::string("A\r\nB\r\n") + kEnd},
      {"tab anywhere is eight spaces", std::string("\tx\t") + kEnd,
       std::string(8, ' ') + "x" + std::string(8, ' ') + kEnd},
      {"end mark first", std::string(1, kEnd) + "junk", std::string(1, kEnd)},
      {"no end mark: one is added after the padding", "abc", "abc" + std::string(125, ' ') + kEnd},
      {"text after an early end mark is not part of it", std::string("ab") + kEnd + "cd" + kEnd,
       std::string("ab") + kEnd},
  };
  // Tabs widen to eight spaces and decoding stops at the first end mark. A text with no end mark
  // keeps its block padding and then gets one: "abc" becomes abc, 125 spaces, end mark.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeText(StoredBlocks(c.stored)), c.loaded);
  }
  EXPECT_EQ(DecodeText(""), std::string(1, kEnd));  // no blocks at all
}

TEST(DecodeText, ExampleLengthIsSeven) {
  // Only bytes before the end mark count: A, kLE, B, kLE decode to A CR LF B CR LF, six bytes,
  // plus the end mark.
  const std::string stored = std::string("A") + kLE + "B" + kLE + kEnd + std::string(123, ' ');
  ASSERT_EQ(stored.size(), 128u);
  EXPECT_EQ(DecodeText(stored).size(), 7u);
}

TEST(EncodeText, Table) {
  struct Case {
    const char* name;
    std::string loaded;
    std::string stored;  // before padding
  } cases[] = {
      {"CR LF becomes the line end", std::string("A\r\nB\r\n") + kEnd,
       std::string("A") + kLE + "B" + kLE + kEnd},
      {"a CR without LF keeps the byte after it", std::string("A\rB") + kEnd,
       std::string("A") + kLE + "B" + kEnd},
      {"a CR right before the end mark keeps the end mark", std::string("A\r") + kEnd,
       std::string("A") + kLE + kEnd},
      {"bytes after the end mark are not stored", std::string("A") + kEnd + "zz",
       std::string("A") + kEnd},
      {"missing end mark is added", "A", std::string("A") + kEnd},
      {"empty text", std::string(1, kEnd), std::string(1, kEnd)},
  };
  // A CR becomes a line end whether or not an LF follows it; a following LF goes with it, anything
  // else is kept. Nothing after the end mark is stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Joined(EncodeText(c.loaded)), StoredBlocks(c.stored));
  }
}

TEST(EncodeText, BlockBoundaries) {
  // 127 characters and the end mark: exactly one block.
  EXPECT_EQ(EncodeText(std::string(127, 'x') + kEnd).size(), 1u);
  // A CR LF pair counts one byte when stored.
  EXPECT_EQ(EncodeText(std::string(125, 'x') + "\r\n" + std::string(1, 'y') + kEnd).size(), 1u);
  // 128 characters plus the end mark overflow one block by one byte, so the second block holds
  // only the end mark and its padding.
  const auto two = EncodeText(std::string(128, 'x') + kEnd);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(RecordBytes(two[1]), StoredBlocks(std::string(1, kEnd)));
}

TEST(EncodeText, DecodeGivesTheTextBack) {
  std::string text;
  // A 900-step text with line ends every 37 steps spans several blocks; encoding and then decoding
  // must give it back unchanged.
  for (int i = 0; i < 900; ++i)
    text += (i % 37 == 0) ? std::string("\r\n") : std::string(1, 'a' + i % 26);
  text += kEnd;
  EXPECT_EQ(DecodeText(Joined(EncodeText(text))), text);
}

TEST(StoredTextCheckValue, IsTheRegisterOverTheLastStoredBlock) {
  const std::string end_only = std::string(1, kEnd) + std::string(127, ' ');
  // A lone end mark is stored as one block of the mark and 127 spaces, and the check value runs
  // over that block.
  EXPECT_EQ(StoredTextCheckValue(std::string(1, kEnd)), Crc32Update(0xFFFFFFFFu, end_only));
  // Text over two blocks: only the second enters.
  const std::string text = std::string(200, 'q') + kEnd;
  // 200 'q' and the end mark take 201 stored bytes, so the second block holds the last 72 'q', the
  // mark and the padding.
  EXPECT_EQ(StoredTextCheckValue(text),
            Crc32Update(0xFFFFFFFFu, StoredBlocks(std::string(72, 'q') + kEnd)));
}

}  // namespace
}  // namespace zemp
