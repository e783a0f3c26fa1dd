/*
 * Converts message text between stored 128-byte blocks and loaded text. Decoding expands tabs and
 * the line-end byte, then keeps everything up to the first end mark. Encoding reverses the line
 * ends, guarantees an end mark and pads the last block with spaces.
 */
#include "packet/text_blocks.h"

#include "packet/check_value.h"

namespace zemp {
namespace {

constexpr char kTab = 9, kCr = 13, kLf = 10;
constexpr int kTabWidth = 8;

}  // namespace

void DecodeTextBlock(std::string_view block, std::string& out) {
  for (const char c : block) {
    if (c == kTab) {
      out.append(kTabWidth, ' ');
    } else if (c == kLineEndByte) {
      out += kCr;
      out += kLf;
    } else {
      out += c;
    }
  }
}

std::string DecodeText(std::string_view blocks) {
  std::string text;
  // The extra byte leaves room for an end mark added below.
  text.reserve(blocks.size() + 1);
  DecodeTextBlock(blocks, text);
  const std::size_t end = text.find(kTextEndMark);
  if (end == std::string::npos) {
    text += kTextEndMark;
  } else {
    // Keeps the end mark and drops the padding that follows it in the last block.
    text.resize(end + 1);
  }
  return text;
}

std::vector<PacketRecord> EncodeText(std::string_view text) {
  const std::size_t end = text.find(kTextEndMark);
  const bool has_end = end != std::string_view::npos;
  if (has_end) text = text.substr(0, end + 1);

  std::vector<PacketRecord> blocks;
  PacketRecord block;
  block.fill(' ');
  std::size_t k = 0;
  auto put = [&](char c) {
    block[k++] = c;
    if (k == kRecordSize) {
      blocks.push_back(block);
      block.fill(' ');
      k = 0;
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kCr) {
      put(kLineEndByte);
      // Only an LF right after a CR is dropped; a lone LF is stored as it is.
      if (i + 1 < text.size() && text[i + 1] == kLf) ++i;
    } else {
      put(text[i]);
    }
  }
  // The end mark is always put, so at least one byte goes out and the result is never empty.
  if (!has_end) put(kTextEndMark);
  // If the last put filled a block exactly, k is 0 and no empty block is added: 127 bytes plus the
  // end mark make one block.
  if (k > 0) blocks.push_back(block);
  return blocks;
}

std::uint32_t StoredTextCheckValue(std::string_view text) {
  const std::vector<PacketRecord> blocks = EncodeText(text);
  // back() is safe because EncodeText never returns an empty vector.
  return TextCheckValue(RecordBytes(blocks.back()));
}

}  // namespace zemp
