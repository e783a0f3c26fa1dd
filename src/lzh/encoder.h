#pragma once
// The -lh1- compressor: a 4096-byte sliding window with matches of 3 to 60 bytes, found through
// one binary search tree per first byte; literals and match lengths are sent with the adaptive
// Huffman code, match positions with a fixed code for their upper 6 bits plus 6 plain bits.
#include <cstdint>
#include <memory>

#include "lzh/archive_status.h"
#include "lzh/block_io.h"
#include "lzh/huffman_model.h"

namespace zemp {

inline constexpr unsigned kWindowSize = 4096;
inline constexpr unsigned kMaxMatch = 60;
inline constexpr unsigned kThreshold = 2;
inline constexpr unsigned kNoNode = kWindowSize;
inline constexpr unsigned kIoBlock = 4096;

// Work buffers of the coder, allocated once per archive operation and reused for every file.
struct EncoderBuffers {
  // The ring, with its first 59 bytes mirrored behind it so a compare of 60 bytes never wraps,
  // and room for a word read that starts at byte 59 of the last string.
  std::uint8_t ring[kWindowSize + kMaxMatch + 8];
  // Match trees: node x is the string at ring position x; the tree of first byte b hangs from
  // right[4097 + b].
  std::uint16_t left[kWindowSize + 1];
  std::uint16_t right[kWindowSize + 257];
  std::uint16_t up[kWindowSize + 1];
  HuffmanModel model;
  std::uint8_t input[kIoBlock];
  std::uint8_t output[kIoBlock + 8];
};

// Allocates the buffers; nullptr when memory is short.
std::unique_ptr<EncoderBuffers> NewEncoderBuffers();

struct EncodeResult {
  std::uint32_t packed_count = 0;  // bytes written to the archive
  std::uint32_t read_count = 0;    // source bytes read and coded
  std::uint16_t crc = 0;           // CRC-16 of the source bytes read
  unsigned longest_code = 0;       // longest Huffman code sent, in bits
};

// Codes up to size bytes of source (size > 0) into archive at its current position. Reports
// progress when a routine is given (false from it sets status to 2926). status is the work's, the
// one source and archive report to: coding stops early when it becomes non-zero; a short write
// gives 101.
EncodeResult LzhEncode(EncoderBuffers& work, BlockReader& source, std::uint32_t size,
                       BlockWriter& archive, const ArchiveProgress* progress,
                       ArchiveStatus& status);

}  // namespace zemp
