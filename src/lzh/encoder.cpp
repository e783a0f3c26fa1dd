#include "lzh/encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "lzh/crc16.h"
#include "lzh/position_code.h"

namespace zemp {
namespace {

constexpr unsigned kRingMask = kWindowSize - 1;
constexpr unsigned kTreeRoots = kWindowSize + 1;  // right[kTreeRoots + b]: tree of first byte b

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Index of the first differing byte of two unequal words read from memory, and whether the first
// word is greater there (as unsigned bytes).
inline unsigned FirstDifference(std::uint64_t x, std::uint64_t y, bool& greater) {
  if constexpr (std::endian::native == std::endian::little) {
    greater = __builtin_bswap64(x) > __builtin_bswap64(y);
    return static_cast<unsigned>(std::countr_zero(x ^ y)) >> 3;
  } else {
    greater = x > y;
    return static_cast<unsigned>(std::countl_zero(x ^ y)) >> 3;
  }
}

// The number of equal leading bytes of a and b (at least from, at most 60; the bytes before from
// are known equal) and whether a is greater at the first difference.
unsigned CompareFrom(const std::uint8_t* a, const std::uint8_t* b, unsigned from, bool& greater) {
  unsigned i = from;
  while (i < kMaxMatch) {
    const std::uint64_t x = Load64(a + i), y = Load64(b + i);
    if (x != y) return std::min(kMaxMatch, i + FirstDifference(x, y, greater));
    i += 8;
  }
  return kMaxMatch;
}

// Position code and the 6 plain bits of every position, as one left-aligned value and length.
struct PositionBits {
  std::uint16_t bits[64];
  std::uint8_t length[64];
};

constexpr PositionBits MakePositionBits() {
  PositionBits p{};
  for (unsigned u = 0; u < 64; ++u) {
    p.length[u] = static_cast<std::uint8_t>(kPositionCode.length[u] + 6);
    p.bits[u] = static_cast<std::uint16_t>(kPositionCode.code[u] << 8);
  }
  return p;
}

constexpr PositionBits kPositionBits = MakePositionBits();

class Encoder {
 public:
  Encoder(EncoderBuffers& w, BlockReader& source, std::uint32_t size, BlockWriter& archive,
          const ArchiveProgress* progress, ArchiveStatus& status)
      : w_(w), source_(source), size_(size), archive_(archive), progress_(progress),
        status_(status) {}

  EncodeResult Run();

 private:
  // Puts the string at r into its tree; with kFindMatch it also leaves the longest (and among
  // those the nearest) match on the way in match_length_ and match_position_.
  template <bool kFindMatch>
  void InsertString(unsigned r);
  void ReplaceNode(unsigned p, unsigned r);
  void RemoveString(unsigned p);
  bool NextByte(std::uint8_t& c);
  void PutBits(unsigned len, std::uint64_t left_aligned);
  void PutSymbol(unsigned c);
  void PutLongCode(unsigned c, unsigned len);
  void PutPosition(unsigned p);
  void WriteOut(std::size_t n);
  void Flush();

  EncoderBuffers& w_;
  BlockReader& source_;
  const std::uint32_t size_;
  BlockWriter& archive_;
  const ArchiveProgress* progress_;
  ArchiveStatus& status_;  // the work's status: the coder stops once a failure is noted

  unsigned match_length_ = 0;
  unsigned match_position_ = 0;

  std::uint64_t acc_ = 0;  // pending bits, left-aligned
  unsigned acc_bits_ = 0;  // below 32 between calls
  std::size_t out_pos_ = 0;
  std::uint32_t packed_ = 0;

  std::size_t in_pos_ = 0, in_len_ = 0;
  std::uint32_t fetched_ = 0;  // source bytes read into the input block so far
  bool input_ended_ = false;
  std::uint16_t crc_ = 0;
  unsigned longest_ = 0;
};

template <bool kFindMatch>
void Encoder::InsertString(unsigned r) {
  // One base register for all the arrays: the loop below needs every register it can get.
  EncoderBuffers* const w = &w_;
  w->right[r] = w->left[r] = kNoNode;
  unsigned p = kTreeRoots + w->ring[r];
  if (w->right[p] == kNoNode) {
    w->right[p] = static_cast<std::uint16_t>(r);
    w->up[r] = static_cast<std::uint16_t>(p);
    match_length_ = 0;
    return;
  }
  p = w->right[p];
  // Every string below the nearest ancestor smaller than the key and the nearest greater one
  // shares with the key at least the shorter of their common prefixes with it (byte 0 is the
  // tree's own), so compares start there. The next word of both children is loaded, at the bound
  // known for the current node, before the compare decides which child comes next, and the way
  // down is chosen by masks, not branches: the loads overlap the compare. The best match is kept
  // as one number, length above and 4096 - distance below, so "longer, else nearer" is a maximum.
  unsigned below = 1, above = 1;
  unsigned at = 1;  // offset of the word y of node p
  std::uint64_t y = Load64(w->ring + p + 1);
  unsigned best = 0;
  for (;;) {
    const unsigned l = w->left[p], g = w->right[p];
    const unsigned bound = std::min(below, above);
    // NoNode (4096) reads the mirror area: harmless, never used.
    const std::uint64_t yl = Load64(w->ring + l + bound), yg = Load64(w->ring + g + bound);
    const std::uint64_t x = Load64(w->ring + r + at);
    bool greater = false;
    unsigned i;
    if (x != y) [[likely]] {
      i = at + FirstDifference(x, y, greater);
    } else {
      i = CompareFrom(w->ring + r, w->ring + p, at + 8, greater);
    }
    if (i >= kMaxMatch) [[unlikely]] {
      // Node r takes the place of p, which holds the same 60 bytes further back.
      ReplaceNode(p, r);
      match_length_ = kMaxMatch;
      match_position_ = ((r - p) & kRingMask) - 1;
      return;
    }
    if constexpr (kFindMatch) best = std::max(best, (i << 12) | ((p - r) & kRingMask));
    const unsigned to_right = -static_cast<unsigned>(greater);
    const unsigned next = l ^ ((l ^ g) & to_right);
    if (next == kNoNode) {
      (greater ? w->right : w->left)[p] = static_cast<std::uint16_t>(r);
      w->up[r] = static_cast<std::uint16_t>(p);
      match_length_ = best >> 12;
      match_position_ = kRingMask - (best & kRingMask);  // distance - 1
      return;
    }
    below ^= (below ^ i) & to_right;
    above ^= (above ^ i) & ~to_right;
    y = yl ^ ((yl ^ yg) & -static_cast<std::uint64_t>(greater));
    at = bound;
    p = next;
  }
}

void Encoder::ReplaceNode(unsigned p, unsigned r) {
  std::uint16_t* const left = w_.left;
  std::uint16_t* const right = w_.right;
  std::uint16_t* const up = w_.up;
  const unsigned l = left[p], g = right[p], parent = up[p];
  up[r] = static_cast<std::uint16_t>(parent);
  left[r] = static_cast<std::uint16_t>(l);
  right[r] = static_cast<std::uint16_t>(g);
  up[l] = static_cast<std::uint16_t>(r);
  up[g] = static_cast<std::uint16_t>(r);
  if (right[parent] == p)
    right[parent] = static_cast<std::uint16_t>(r);
  else
    left[parent] = static_cast<std::uint16_t>(r);
  up[p] = kNoNode;
}

void Encoder::RemoveString(unsigned p) {
  std::uint16_t* const left = w_.left;
  std::uint16_t* const right = w_.right;
  std::uint16_t* const up = w_.up;
  if (up[p] == kNoNode) return;
  unsigned q;
  if (right[p] == kNoNode) {
    q = left[p];
  } else if (left[p] == kNoNode) {
    q = right[p];
  } else {
    q = left[p];
    if (right[q] != kNoNode) {
      do q = right[q];
      while (right[q] != kNoNode);
      right[up[q]] = left[q];
      up[left[q]] = up[q];
      left[q] = left[p];
      up[left[p]] = static_cast<std::uint16_t>(q);
    }
    right[q] = right[p];
    up[right[p]] = static_cast<std::uint16_t>(q);
  }
  const unsigned parent = up[p];
  up[q] = static_cast<std::uint16_t>(parent);
  if (right[parent] == p)
    right[parent] = static_cast<std::uint16_t>(q);
  else
    left[parent] = static_cast<std::uint16_t>(q);
  up[p] = kNoNode;
}

inline bool Encoder::NextByte(std::uint8_t& c) {
  if (in_pos_ == in_len_) {
    if (input_ended_) return false;
    const std::size_t want = std::min<std::uint32_t>(kIoBlock, size_ - fetched_);
    in_len_ = want ? source_.Read(w_.input, want) : 0;
    in_pos_ = 0;
    fetched_ += static_cast<std::uint32_t>(in_len_);
    crc_ = Crc16Update(crc_, w_.input, in_len_);
    if (in_len_ < kIoBlock || fetched_ >= size_ || status_ != 0) input_ended_ = true;
    if (in_len_ == 0) return false;
  }
  c = w_.input[in_pos_++];
  return true;
}

void Encoder::WriteOut(std::size_t n) {
  if (status_ != 0) return;
  const std::size_t stored = archive_.Write(w_.output, n);
  if (stored < n && status_ == 0) status_ = kStatusDiskFull;
}

inline void Encoder::PutBits(unsigned len, std::uint64_t left_aligned) {
  acc_ |= left_aligned >> acc_bits_;
  acc_bits_ += len;
  if (acc_bits_ >= 32) {
    const std::uint32_t top = static_cast<std::uint32_t>(acc_ >> 32);
    std::uint8_t* o = w_.output + out_pos_;
    o[0] = static_cast<std::uint8_t>(top >> 24);
    o[1] = static_cast<std::uint8_t>(top >> 16);
    o[2] = static_cast<std::uint8_t>(top >> 8);
    o[3] = static_cast<std::uint8_t>(top);
    out_pos_ += 4;
    packed_ += 4;
    acc_ <<= 32;
    acc_bits_ -= 32;
    if (out_pos_ >= kIoBlock) {
      WriteOut(kIoBlock);
      out_pos_ -= kIoBlock;
      std::memcpy(w_.output, w_.output + kIoBlock, out_pos_);
    }
  }
}

// Sends the code of symbol c (the path from the root to its leaf, the root's end first) and
// counts the symbol in the model.
inline void Encoder::PutSymbol(unsigned c) {
  const std::uint16_t* const parent = w_.model.parent;
  std::uint64_t code = 0;
  unsigned len = 0;
  for (unsigned k = parent[c + kNodeCount]; k != kRootNode; k = parent[k]) {
    code = (code >> 1) | (static_cast<std::uint64_t>(k & 1) << 63);
    ++len;
  }
  if (len > longest_) longest_ = len;
  if (len <= 32) {
    PutBits(len, code);
  } else {
    PutLongCode(c, len);
  }
  UpdateModel(w_.model, c);
}

// A code longer than 32 bits (far beyond anything a real input makes) goes out in pieces, whole,
// so the stream stays decodable.
void Encoder::PutLongCode(unsigned c, unsigned len) {
  std::uint8_t bits[kNodeCount];
  unsigned n = len;
  for (unsigned k = w_.model.parent[c + kNodeCount]; k != kRootNode; k = w_.model.parent[k])
    bits[--n] = static_cast<std::uint8_t>(k & 1);
  for (unsigned i = 0; i < len; i += 16) {
    const unsigned piece = std::min(16u, len - i);
    std::uint64_t v = 0;
    for (unsigned b = 0; b < piece; ++b) v |= static_cast<std::uint64_t>(bits[i + b]) << (63 - b);
    PutBits(piece, v);
  }
}

inline void Encoder::PutPosition(unsigned p) {
  const unsigned u = p >> 6;
  const std::uint64_t v = (static_cast<std::uint64_t>(kPositionBits.bits[u]) << 48) |
                          (static_cast<std::uint64_t>(p & 0x3F) << (64 - kPositionBits.length[u]));
  PutBits(kPositionBits.length[u], v);
}

void Encoder::Flush() {
  std::uint8_t* o = w_.output + out_pos_;
  unsigned n = 0;
  while (acc_bits_ > 0) {  // the last byte is padded with 0 bits
    o[n++] = static_cast<std::uint8_t>(acc_ >> 56);
    acc_ <<= 8;
    acc_bits_ = acc_bits_ > 8 ? acc_bits_ - 8 : 0;
  }
  out_pos_ += n;
  packed_ += n;
  if (out_pos_ > 0) WriteOut(out_pos_);
  out_pos_ = 0;
}

EncodeResult Encoder::Run() {
  std::uint8_t* const ring = w_.ring;
  ResetHuffmanModel(w_.model);
  for (unsigned b = 0; b < 256; ++b) w_.right[kTreeRoots + b] = kNoNode;
  for (unsigned i = 0; i <= kWindowSize; ++i) w_.up[i] = kNoNode;
  // The window starts as spaces; the rest of the ring is zero so even compares that run past
  // the end of a short file see fixed bytes.
  std::memset(ring, 0, sizeof w_.ring);
  std::memset(ring, ' ', kWindowSize - kMaxMatch);

  unsigned old = 0;
  unsigned cur = kWindowSize - kMaxMatch;
  unsigned ahead = 0;
  std::uint8_t c;
  while (ahead < kMaxMatch && NextByte(c)) ring[cur + ahead++] = c;
  std::uint32_t read_count = ahead;
  std::uint32_t next_mark = 0;
  for (unsigned i = 1; i <= kMaxMatch; ++i) InsertString<false>(cur - i);
  InsertString<true>(cur);

  while (ahead > 0 && status_ == 0) {
    if (match_length_ > ahead) match_length_ = ahead;
    unsigned last;
    if (match_length_ <= kThreshold) {
      last = 1;
      PutSymbol(ring[cur]);
    } else {
      last = match_length_;
      PutSymbol(255 - kThreshold + match_length_);
      PutPosition(match_position_);
    }
    unsigned i = 0;
    while (i < last && NextByte(c)) {
      RemoveString(old);
      ring[old] = c;
      if (old < kMaxMatch - 1) ring[old + kWindowSize] = c;
      old = (old + 1) & kRingMask;
      cur = (cur + 1) & kRingMask;
      // Only the string after the last one coded needs its match.
      if (i + 1 == last)
        InsertString<true>(cur);
      else
        InsertString<false>(cur);
      ++i;
    }
    read_count += i;
    if (progress_ && *progress_ && read_count > next_mark) {
      next_mark += kIoBlock;
      if (!(*progress_)(read_count, size_) && status_ == 0) status_ = kStatusUserAbort;
    }
    while (i < last) {
      RemoveString(old);
      old = (old + 1) & kRingMask;
      cur = (cur + 1) & kRingMask;
      if (--ahead == 0) break;
      if (i + 1 == last)
        InsertString<true>(cur);
      else
        InsertString<false>(cur);
      ++i;
    }
  }
  if (status_ == 0) Flush();
  EncodeResult result;
  result.packed_count = packed_;
  result.read_count = read_count;
  result.crc = crc_;
  result.longest_code = longest_;
  return result;
}

}  // namespace

std::unique_ptr<EncoderBuffers> NewEncoderBuffers() {
  return std::unique_ptr<EncoderBuffers>(new (std::nothrow) EncoderBuffers);
}

EncodeResult LzhEncode(EncoderBuffers& work, BlockReader& source, std::uint32_t size,
                       BlockWriter& archive, const ArchiveProgress* progress,
                       ArchiveStatus& status) {
  Encoder encoder(work, source, size, archive, progress, status);
  return encoder.Run();
}

}  // namespace zemp
