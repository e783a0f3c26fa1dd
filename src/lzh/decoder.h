#pragma once
// The -lh1- expander and the copy of stored (-lh0-) members, both writing through one output
// block that folds the CRC, counts the bytes done and reports progress.
#include <cstdint>
#include <memory>

#include "lzh/archive_status.h"
#include "lzh/block_io.h"
#include "lzh/encoder.h"
#include "lzh/huffman_model.h"

namespace zemp {

// Work buffers of extracting one member.
struct DecoderBuffers {
  HuffmanModel model;
  std::uint8_t ring[kWindowSize];
  std::uint8_t input[kIoBlock];
  std::uint8_t output[kIoBlock + kMaxMatch];
};

// Allocates the buffers; nullptr when memory is short.
std::unique_ptr<DecoderBuffers> NewDecoderBuffers();

struct DecodeResult {
  std::uint32_t written = 0;  // bytes written to the output file
  std::uint16_t crc = 0;      // CRC-16 of the bytes written
};

// Expands an -lh1- member whose packed_size data bytes start at the archive's current position
// into original_size bytes of output. Decoding ends by the original size; a stream that needs
// more than its packed data is corrupt and ends with 100 instead of running on. status is the
// work's, the one archive and output report to: decoding stops once a failure is noted there.
DecodeResult LzhDecode(DecoderBuffers& work, BlockReader& archive, std::uint32_t packed_size,
                       std::uint32_t original_size, BlockWriter& output,
                       const ArchiveProgress* progress, ArchiveStatus& status);

// Copies a stored member of size bytes; data that ends early gives 100.
DecodeResult CopyStored(DecoderBuffers& work, BlockReader& archive, std::uint32_t size,
                        BlockWriter& output, const ArchiveProgress* progress,
                        ArchiveStatus& status);

}  // namespace zemp
