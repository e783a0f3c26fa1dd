#include "lzh/decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lzh/crc16.h"
#include "lzh/position_code.h"

namespace zemp {
namespace {

constexpr unsigned kRingMask = kWindowSize - 1;
// Zero bytes handed to the bit reader past the member's data before the stream counts as
// corrupt; more than the reader can hold, so no valid stream is cut.
constexpr unsigned kMaxPadding = 16;

// The output block of a member: writing it folds the CRC, counts the bytes done, stores them and
// reports progress.
class MemberOutput {
 public:
  MemberOutput(std::uint8_t* block, BlockWriter& out, std::uint32_t total,
               const ArchiveProgress* progress, ArchiveStatus& status)
      : block_(block), out_(out), total_(total), progress_(progress), status_(status) {}

  // Writes the first n bytes of the block; false when a failure is noted.
  bool Write(std::size_t n) {
    if (status_ != 0) return false;
    result_.crc = Crc16Update(result_.crc, block_, n);
    result_.written += static_cast<std::uint32_t>(n);
    if (out_.Write(block_, n) < n && status_ == 0) status_ = kStatusDiskFull;
    if (status_ == 0 && progress_ && *progress_ && !(*progress_)(result_.written, total_))
      status_ = kStatusUserAbort;
    return status_ == 0;
  }

  const DecodeResult& result() const { return result_; }

 private:
  std::uint8_t* block_;
  BlockWriter& out_;
  std::uint32_t total_;
  const ArchiveProgress* progress_;
  ArchiveStatus& status_;
  DecodeResult result_;
};

// MSB-first bit reader over the member's packed data, refilled from 4096-byte blocks.
class BitReader {
 public:
  BitReader(std::uint8_t* block, BlockReader& in, std::uint32_t packed, const ArchiveStatus& status)
      : block_(block), in_(in), packed_left_(packed), status_(status) {}

  // Fills the buffer to at least 57 bits; past the data it adds zero bytes. False when the data
  // ran out long ago or reading failed.
  bool Refill() {
    if (end_ - next_ >= 8) {
      std::uint64_t w = 0;
      for (int i = 0; i < 8; ++i) w = (w << 8) | next_[i];
      buffer_ |= w >> bits_;
      const unsigned take = (63 - bits_) >> 3;
      next_ += take;
      bits_ += take * 8;
      return true;
    }
    while (bits_ <= 56) {
      if (next_ == end_ && !FillBlock()) {
        if (++padding_ > kMaxPadding) return false;
        bits_ += 8;  // a zero byte
        continue;
      }
      buffer_ |= static_cast<std::uint64_t>(*next_++) << (56 - bits_);
      bits_ += 8;
    }
    return true;
  }

  std::uint64_t buffer_ = 0;  // unread bits, left-aligned
  unsigned bits_ = 0;
  unsigned padding_ = 0;     // zero bytes handed out past the data

  // Bits taken beyond the member's data: a sign of a corrupt stream.
  bool OverRead() const { return padding_ * 8 > bits_; }

 private:
  bool FillBlock() {
    if (packed_left_ == 0 || status_ != 0) return false;
    const std::size_t want = std::min<std::uint32_t>(kIoBlock, packed_left_);
    const std::size_t got = in_.Read(block_, want);
    packed_left_ = got < want ? 0 : packed_left_ - static_cast<std::uint32_t>(got);
    next_ = block_;
    end_ = block_ + got;
    return got > 0;
  }

  std::uint8_t* block_;
  BlockReader& in_;
  std::uint32_t packed_left_;
  const ArchiveStatus& status_;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

}  // namespace

std::unique_ptr<DecoderBuffers> NewDecoderBuffers() {
  return std::unique_ptr<DecoderBuffers>(new (std::nothrow) DecoderBuffers);
}

DecodeResult LzhDecode(DecoderBuffers& w, BlockReader& archive, std::uint32_t packed_size,
                       std::uint32_t original_size, BlockWriter& output,
                       const ArchiveProgress* progress, ArchiveStatus& status) {
  HuffmanModel& m = w.model;
  ResetHuffmanModel(m);
  std::memset(w.ring, 0, sizeof w.ring);
  std::memset(w.ring, ' ', kWindowSize - kMaxMatch);
  unsigned cur = kWindowSize - kMaxMatch;

  MemberOutput out(w.output, output, original_size, progress, status);
  BitReader in(w.input, archive, packed_size, status);
  std::uint8_t* const block = w.output;
  std::uint8_t* const ring = w.ring;
  std::size_t o = 0;
  std::uint32_t remaining = original_size;
  bool failed = false;

  while (remaining > 0) {
    if (in.bits_ < 40 && !in.Refill()) {
      failed = true;
      break;
    }
    // Walk from the root to a leaf, one bit per level.
    unsigned n = m.child[kRootNode];
    std::uint64_t buf = in.buffer_;
    unsigned bits = in.bits_;
    while (n < kNodeCount) {
      if (bits == 0) {
        in.buffer_ = buf;
        in.bits_ = bits;
        if (!in.Refill()) break;
        buf = in.buffer_;
        bits = in.bits_;
      }
      n = m.child[n + static_cast<unsigned>(buf >> 63)];
      buf <<= 1;
      --bits;
    }
    in.buffer_ = buf;
    in.bits_ = bits;
    if (n < kNodeCount) {
      failed = true;
      break;
    }
    const unsigned c = n - kNodeCount;
    UpdateModel(m, c);
    if (c < 256) {
      block[o++] = static_cast<std::uint8_t>(c);
      ring[cur] = static_cast<std::uint8_t>(c);
      cur = (cur + 1) & kRingMask;
      --remaining;
    } else {
      if (in.bits_ < 14 && !in.Refill()) {
        failed = true;
        break;
      }
      const unsigned top = static_cast<unsigned>(in.buffer_ >> 56);
      const unsigned length = kPositionCode.extra[top] + 8u;
      const unsigned p = (static_cast<unsigned>(kPositionCode.upper[top]) << 6) |
                         (static_cast<unsigned>(in.buffer_ >> (64 - length)) & 0x3F);
      in.buffer_ <<= length;
      in.bits_ -= length;
      unsigned count = c - 255 + kThreshold;
      if (count > remaining) count = remaining;  // never write past the member's size
      unsigned from = cur - p - 1;
      for (unsigned k = 0; k < count; ++k) {
        const std::uint8_t b = ring[(from + k) & kRingMask];
        block[o++] = b;
        ring[cur] = b;
        cur = (cur + 1) & kRingMask;
      }
      remaining -= count;
    }
    if (o >= kIoBlock) {
      if (!out.Write(o)) return out.result();
      o = 0;
    }
  }
  if (failed || in.OverRead()) {
    if (status == 0) status = kStatusReadPastEnd;
    return out.result();
  }
  if (o > 0) out.Write(o);
  return out.result();
}

DecodeResult CopyStored(DecoderBuffers& w, BlockReader& archive, std::uint32_t size,
                        BlockWriter& output, const ArchiveProgress* progress,
                        ArchiveStatus& status) {
  MemberOutput out(w.output, output, size, progress, status);
  std::uint32_t remaining = size;
  while (remaining > 0) {
    const std::size_t want = std::min<std::uint32_t>(kIoBlock, remaining);
    const std::size_t got = archive.Read(w.output, want);
    if (got < want) {
      if (status == 0) status = kStatusReadPastEnd;
      break;
    }
    if (!out.Write(want)) break;
    remaining -= static_cast<std::uint32_t>(want);
  }
  return out.result();
}

}  // namespace zemp
