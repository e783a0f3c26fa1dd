// A fixed number of seeded inputs through the header reader and the decoder: random bytes,
// valid archives and streams with bits flipped, bytes cut off or sizes changed.
#include <gtest/gtest.h>

#include <random>

#include "fuzz_inputs.h"
#include "round_trip.h"
#include "test_data.h"

namespace zemp {
namespace {

using testing::Bytes;

Bytes ValidArchive(std::mt19937& rng) {
  const Bytes content = (rng() & 1) ? testing::TextBytes(rng() % 6000, rng()) : testing::RandomBytes(rng() % 300, rng());
  auto enc = NewEncoderBuffers();
  ArchiveStatus status = kStatusOk;
  testing::MemoryReader source(content);
  testing::MemoryWriter sink;
  if (!content.empty()) {
    LzhEncode(*enc, source, static_cast<std::uint32_t>(content.size()), sink, nullptr, status);
  }
  Bytes archive = testing::OneMemberArchive("DIR\\FILE.TXT", content, sink.data, '1');
  // The decoder part reads its sizes from the first bytes: give it the real ones.
  Bytes input = {static_cast<std::uint8_t>((content.size() / 7) >> 8),
                 static_cast<std::uint8_t>(content.size() / 7), 0, 1};
  input.insert(input.end(), sink.data.begin(), sink.data.end());
  return (rng() & 1) ? archive : input;
}

Bytes Mutate(Bytes b, std::mt19937& rng) {
  const unsigned kind = rng() % 4;
  if (b.empty()) return b;
  if (kind == 0) {  // flip bits
    for (unsigned k = 0, n = 1 + rng() % 8; k < n; ++k) b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
  } else if (kind == 1) {  // cut
    b.resize(rng() % b.size());
  } else if (kind == 2) {  // overwrite a size or length field with an extreme value
    const std::size_t at = rng() % std::min<std::size_t>(b.size(), 24);
    b[at] = (rng() & 1) ? 0xFF : 0x00;
  } else {  // random bytes in the middle
    const std::size_t at = rng() % b.size();
    for (std::size_t i = at; i < std::min(b.size(), at + 16); ++i) b[i] = static_cast<std::uint8_t>(rng());
  }
  return b;
}

TEST(Fuzz, HeaderReaderAndDecoderSurviveGeneratedInputs) {
  auto work = NewDecoderBuffers();
  std::mt19937 rng(20240901);
  for (int i = 0; i < 3000; ++i) {
    Bytes input;
    switch (i % 3) {
      case 0:
        input = testing::RandomBytes(rng() % 3000, rng());
        break;
      case 1:
        input = Mutate(ValidArchive(rng), rng);
        break;
      default: {
        // A header-like prefix with random fields.
        input = testing::RandomBytes(24 + rng() % 100, rng());
        input[0] = static_cast<std::uint8_t>(rng());
        input[2] = '-', input[3] = 'l', input[4] = 'h', input[5] = '1', input[6] = '-';
        break;
      }
    }
    ASSERT_TRUE(testing::RunArchiveInput(input.data(), input.size(), *work)) << "input " << i;
  }
}

}  // namespace
}  // namespace zemp
