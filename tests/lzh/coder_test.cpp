#include <gtest/gtest.h>

#include "lzh/crc16.h"
#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "lzh/huffman_model.h"
#include "round_trip.h"
#include "test_data.h"

namespace zemp {
namespace {

using testing::Bytes;
using testing::RoundTrip;

Bytes Repeat(std::uint8_t b, std::size_t n) { return Bytes(n, b); }

TEST(Coder, OneByteIsOneLiteral) {
  // Symbol 'A' (65) in the starting tree is the path 1,1,1,0,0,1,1,0,1 from the root: 9 bits,
  // padded with zeros to two bytes.
  const auto r = RoundTrip({'A'});
  EXPECT_EQ(r.packed, (Bytes{0xE6, 0x80}));
}

TEST(Coder, LeadingSpacesAreMatchesFromTheFirstSymbol) {
  // Sixty spaces: one match of 60 (symbol 313, code 11000101). Each string of spaces inserted
  // before the start replaces the one after it (all 60 bytes equal), so the match is the oldest,
  // at ring position 3976: position 4036 - 3976 - 1 = 59 (code 000, plain bits 111011).
  const auto r = RoundTrip(Repeat(' ', 60));
  EXPECT_EQ(r.packed, (Bytes{0xC5, 0x1D, 0x80}));
}

TEST(Coder, StreamWhoseBitsFillWholeBytesHasNoExtraByte) {
  // Eight distinct letters code to 72 bits exactly (each literal 9 bits while the tree is still
  // young): nine bytes, no padding byte behind them.
  const auto r = RoundTrip(testing::ToBytes("abcdefgh"));
  EXPECT_EQ(r.packed.size(), 9u);
  // One more letter leaves a partial byte, which is padded.
  EXPECT_EQ(RoundTrip(testing::ToBytes("abcdefghi")).packed.size(), 11u);
}

struct RoundTripCase {
  const char* name;
  Bytes input;
};

class CoderRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CoderRoundTrip, GivesBackBytesAndCrc) { RoundTrip(GetParam().input); }

INSTANTIATE_TEST_SUITE_P(
    Inputs, CoderRoundTrip,
    ::testing::Values(RoundTripCase{"OneByte", {'x'}},
                      RoundTripCase{"SixtyBytes", testing::TextBytes(60, 1)},
                      RoundTripCase{"SixtyOneBytes", testing::TextBytes(61, 2)},
                      RoundTripCase{"AllSpaces", Repeat(' ', 10000)},
                      RoundTripCase{"OneRepeatedByte", Repeat('z', 10000)},
                      RoundTripCase{"ZeroBytes", Repeat(0, 5000)},
                      RoundTripCase{"Text", testing::TextBytes(100000, 3)},
                      RoundTripCase{"Random", testing::RandomBytes(20000, 4)},
                      RoundTripCase{"WindowEdge", testing::TextBytes(4096 + 60, 5)},
                      RoundTripCase{"BlockEdge", testing::TextBytes(8192, 6)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Coder, SurvivesTreeRebuilds) {
  // The root count starts at 314 and grows by one per symbol: random bytes give one symbol per
  // byte, so 200000 of them rebuild the tree six times.
  RoundTrip(testing::RandomBytes(200000, 7), true, false);
  RoundTrip(testing::TextBytes(1500000, 8), true, true);
}

TEST(Coder, ManySeededInputsMatchThePlainCoder) {
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(seed);
    const std::size_t n = 1 + rng() % 20000;
    Bytes input = (seed % 3 == 0) ? testing::RandomBytes(n, seed) : testing::TextBytes(n, seed);
    // Mix in runs so long matches and exact 60-byte repeats occur.
    for (int k = 0; k < 5 && n > 200; ++k) {
      const std::size_t at = rng() % (n - 100);
      std::fill_n(input.begin() + static_cast<long>(at), 1 + rng() % 99,
                  static_cast<std::uint8_t>(rng()));
    }
    SCOPED_TRACE(seed);
    RoundTrip(input, true, seed % 8 == 0);
  }
}

// An input that drives the adaptive tree deep. It is made of units: one literal s (byte values
// 128..134, drawn in Fibonacci proportion) followed by 60 copies of a byte b, which codes as one
// match of 60 against an earlier run of b. b is chosen so that (s, b, b) never repeats within
// the window, so s is always a literal. The Fibonacci counts hang the ~300 symbols never seen
// (count 1) far below the root. The generator follows the coder's own model and, just before
// the first rebuild, sends the unused literal (200..255) that sits deepest at that moment.
struct DeepInput {
  Bytes bytes;
  unsigned probe_depth = 0;
};

DeepInput DeepTreeInput() {
  constexpr unsigned kRuns = 50;
  DeepInput in;
  HuffmanModel model;
  ResetHuffmanModel(model);
  auto depth = [&model](unsigned c) {
    unsigned d = 0;
    for (unsigned k = model.parent[c + kNodeCount]; k != kRootNode; k = model.parent[k]) ++d;
    return d;
  };
  std::vector<long> last_run(256, -1000), last_pair(256 * 256, -1000);
  for (unsigned b = 0; b < kRuns; ++b) {  // the first run of each b: a literal and a match
    in.bytes.insert(in.bytes.end(), 61, static_cast<std::uint8_t>(b));
    UpdateModel(model, b);
    UpdateModel(model, 313);
    last_run[b] = 0;
  }
  std::mt19937 rng(7);
  std::discrete_distribution<int> pick({1, 1, 2, 3, 5, 8, 13});
  for (long u = 1;; ++u) {
    unsigned s = 128 + static_cast<unsigned>(pick(rng));
    const bool probe = model.count[kRootNode] >= 0x8000 - 2;
    if (probe) {
      for (unsigned c = 200; c < 256; ++c)
        if (depth(c) > in.probe_depth) in.probe_depth = depth(c), s = c;
    }
    // The run byte used longest ago among those still in the window, not paired with s lately.
    int best = -1;
    long oldest = 1L << 40;
    for (unsigned b = 0; b < kRuns; ++b) {
      if (u - last_run[b] > 55 || u - last_pair[s * 256 + b] < 70) continue;
      if (last_run[b] < oldest) oldest = last_run[b], best = static_cast<int>(b);
    }
    EXPECT_GE(best, 0) << "no run byte free for unit " << u;
    if (best < 0) best = 0;
    last_pair[s * 256 + static_cast<unsigned>(best)] = last_run[best] = u;
    in.bytes.push_back(static_cast<std::uint8_t>(s));
    in.bytes.insert(in.bytes.end(), 60, static_cast<std::uint8_t>(best));
    UpdateModel(model, s);
    UpdateModel(model, 313);
    if (probe) break;
  }
  return in;
}

TEST(Coder, HuffmanCodesLongerThan16BitsAreSentWhole) {
  const DeepInput input = DeepTreeInput();
  ASSERT_GT(input.probe_depth, 16u);
  const auto r = RoundTrip(input.bytes);
  EXPECT_EQ(r.encode.longest_code, input.probe_depth);
}

TEST(Coder, ProgressIsReportedEvery4096BytesAndCanStop) {
  const Bytes input = testing::TextBytes(50000, 9);
  auto enc = NewEncoderBuffers();
  std::vector<std::uint32_t> seen;
  ArchiveProgress progress = [&](std::uint32_t done, std::uint32_t total) {
    EXPECT_EQ(total, input.size());
    seen.push_back(done);
    return true;
  };
  {
    ArchiveStatus status = kStatusOk;
    testing::MemoryReader source(input);
    testing::MemoryWriter sink;
    LzhEncode(*enc, source, static_cast<std::uint32_t>(input.size()), sink, &progress, status);
    EXPECT_EQ(status, 0);
    ASSERT_GE(seen.size(), 12u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
      EXPECT_GT(seen[i], seen[i - 1]);
      EXPECT_GT(seen[i], 4096u * i) << "reported before the next mark";
    }
  }
  {
    int calls = 0;
    ArchiveProgress stop = [&](std::uint32_t, std::uint32_t) { return ++calls < 3; };
    ArchiveStatus status = kStatusOk;
    testing::MemoryReader source(input);
    testing::MemoryWriter sink;
    LzhEncode(*enc, source, static_cast<std::uint32_t>(input.size()), sink, &stop, status);
    EXPECT_EQ(status, kStatusUserAbort);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(source.position(), input.size());
  }
}

TEST(Coder, ShortWriteGivesDiskFull) {
  const Bytes input = testing::TextBytes(100000, 10);
  auto enc = NewEncoderBuffers();
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader source(input);
  testing::MemoryWriter sink;
  sink.limit = 5000;
  LzhEncode(*enc, source, static_cast<std::uint32_t>(input.size()), sink, nullptr, status);
  EXPECT_EQ(status, kStatusDiskFull);
  EXPECT_LT(source.position(), input.size()) << "coder went on after the failed write";
}

TEST(Coder, ReadErrorStopsTheCoderWithItsCode) {
  const Bytes input = testing::TextBytes(100000, 11);
  auto enc = NewEncoderBuffers();
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader source(input);
  source.fail_code = 5;
  source.status = &status;
  source.fail_at = 20000;
  testing::MemoryWriter sink;
  LzhEncode(*enc, source, static_cast<std::uint32_t>(input.size()), sink, nullptr, status);
  EXPECT_EQ(status, 5);
}

TEST(Decoder, DecodesOnlyTheOriginalSizeAndReportsProgress) {
  const Bytes input = testing::TextBytes(30000, 12);
  const auto r = RoundTrip(input, false, false);
  auto dec = NewDecoderBuffers();
  std::vector<std::uint32_t> seen;
  ArchiveProgress progress = [&](std::uint32_t done, std::uint32_t total) {
    EXPECT_EQ(total, 1000u);
    seen.push_back(done);
    return true;
  };
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader packed(r.packed);
  testing::MemoryWriter out;
  const DecodeResult d = LzhDecode(*dec, packed, static_cast<std::uint32_t>(r.packed.size()), 1000,
                                   out, &progress, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d.written, 1000u);
  EXPECT_TRUE(std::equal(out.data.begin(), out.data.end(), input.begin()));
  EXPECT_EQ(seen, std::vector<std::uint32_t>{1000});
}

TEST(Decoder, CutStreamEndsWithReadPastEnd) {
  const Bytes input = testing::TextBytes(30000, 13);
  const auto r = RoundTrip(input, false, false);
  const Bytes cut(r.packed.begin(), r.packed.begin() + static_cast<long>(r.packed.size() / 2));
  auto dec = NewDecoderBuffers();
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader packed(cut);
  testing::MemoryWriter out;
  LzhDecode(*dec, packed, static_cast<std::uint32_t>(r.packed.size()),
            static_cast<std::uint32_t>(input.size()), out, nullptr, status);
  EXPECT_EQ(status, kStatusReadPastEnd);
}

TEST(Decoder, LyingOriginalSizeDoesNotRunOn) {
  // A 4 GB original size on a small stream stops soon after the data is used up.
  const Bytes input = testing::TextBytes(3000, 14);
  const auto r = RoundTrip(input, false, false);
  auto dec = NewDecoderBuffers();
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader packed(r.packed);
  testing::MemoryWriter out;
  LzhDecode(*dec, packed, static_cast<std::uint32_t>(r.packed.size()), 0xFFFFFFFFu, out, nullptr,
            status);
  EXPECT_EQ(status, kStatusReadPastEnd);
  EXPECT_LT(out.data.size(), 200000u);
}

TEST(Decoder, StoredCopyChecksLengthAndWrites) {
  const Bytes input = testing::RandomBytes(10000, 15);
  auto dec = NewDecoderBuffers();
  {
    ArchiveStatus status = kStatusOk;
    testing::MemoryReader in(input);
    testing::MemoryWriter out;
    const DecodeResult d = CopyStored(*dec, in, 10000, out, nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.data, input);
    EXPECT_EQ(d.crc, Crc16Update(0, input.data(), input.size()));
  }
  {
    ArchiveStatus status = kStatusOk;
    testing::MemoryReader in(input);
    testing::MemoryWriter out;
    CopyStored(*dec, in, 12000, out, nullptr, status);
    EXPECT_EQ(status, kStatusReadPastEnd);
  }
  {
    ArchiveStatus status = kStatusOk;
    testing::MemoryReader in(input);
    testing::MemoryWriter out;
    out.limit = 100;
    CopyStored(*dec, in, 10000, out, nullptr, status);
    EXPECT_EQ(status, kStatusDiskFull);
  }
}

}  // namespace
}  // namespace zemp
