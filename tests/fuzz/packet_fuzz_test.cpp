// Seeded packets through the packet reader and the duplicate test (see packet_inputs.h): whole
// packets of random messages, then damaged the ways a disk or a transfer damages them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../packet/packet_test_util.h"
#include "fuzz_support.h"
#include "packet_inputs.h"

namespace zemp {
namespace {

using testing::kEnd;
using testing::kLE;
using testing::TestMessage;

std::string RandomText(std::mt19937& rng, std::size_t max) {
  static const char kAlphabet[] = "begin end; WriteLn( ) := 0123 {x} \t";
  std::string s;
  const std::size_t n = rng() % (max + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned pick = rng() % 40;
    if (pick == 0) s += kLE;
    else if (pick == 1) s += static_cast<char>(rng());
    else s += kAlphabet[rng() % (sizeof kAlphabet - 1)];
  }
  return s;
}

std::string ExtremeNumber(std::mt19937& rng) {
  static const char* const kFields[] = {"0", "-1", "-99999", "999999", "$FFFFF", "1", "2",
                                        "abc", "", " 3 ", "2147483647"};
  return kFields[rng() % (sizeof kFields / sizeof kFields[0])];
}

TestMessage RandomMessage(std::mt19937& rng, const std::vector<std::string>& texts) {
  TestMessage m;
  // Texts repeat across messages, so that duplicates are met often.
  m.stored = texts[rng() % texts.size()];
  if (rng() % 8 == 0) m.stored.pop_back();  // no end mark
  m.subject = RandomText(rng, 30);
  m.from = RandomText(rng, 30);
  m.date = rng() % 2 ? "08-24-94" : RandomText(rng, 8);
  if (rng() % 10 == 0) m.status = static_cast<std::uint8_t>(rng());
  if (rng() % 10 == 0) m.number = static_cast<std::int32_t>(rng() % 200) - 50;
  if (rng() % 8 == 0) m.block_count = static_cast<std::int32_t>(rng() % 6);
  m.conference = static_cast<std::uint16_t>(rng() % 3);
  return m;
}

// Writes text over the bytes at offset (clipped to the end).
void Overwrite(std::string& bytes, std::size_t offset, std::string_view text) {
  if (offset >= bytes.size()) return;
  bytes.replace(offset, std::min(text.size(), bytes.size() - offset), text);
}

std::string Damaged(std::string bytes, std::mt19937& rng) {
  const std::size_t records = bytes.size() / kRecordSize;
  auto record_at = [&] { return records == 0 ? 0 : (rng() % records) * kRecordSize; };
  switch (rng() % 8) {
    case 0:  // cut anywhere
      bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
      break;
    case 1:  // a block count field read from a damaged record
      Overwrite(bytes, record_at() + 116, testing::StoredBlocks(ExtremeNumber(rng)).substr(0, 6));
      break;
    case 2:  // a count field of the packet header record
      Overwrite(bytes, 49, ExtremeNumber(rng) + "     ");
      break;
    case 3:  // a stray record between messages
      bytes.insert(record_at(), rng() % 2 ? std::string(kRecordSize, '\0')
                                          : testing::StoredBlocks(RandomText(rng, 128)));
      break;
    case 4:  // flipped bits
      for (int k = 0, n = 1 + static_cast<int>(rng() % 6); k < n && !bytes.empty(); ++k) {
        bytes[rng() % bytes.size()] ^= static_cast<char>(1u << (rng() % 8));
      }
      break;
    case 5:  // a trailing partial record
      bytes += RandomText(rng, 127);
      break;
    case 6:  // a record copied over another
      if (records > 1) {
        const std::string r = bytes.substr(record_at(), kRecordSize);
        Overwrite(bytes, record_at(), r);
      }
      break;
    default:  // no maker word
      Overwrite(bytes, 0, "XXXX");
      break;
  }
  return bytes;
}

std::string GeneratedPacket(std::mt19937& rng) {
  if (rng() % 16 == 0) return RandomText(rng, 2000);  // not a packet at all
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i) texts.push_back(RandomText(rng, 300) + kEnd);
  std::vector<TestMessage> messages;
  for (int i = 0, n = static_cast<int>(rng() % 9); i < n; ++i) {
    messages.push_back(RandomMessage(rng, texts));
  }
  std::string bytes = testing::PacketBytes(RandomText(rng, 20), messages);
  for (int k = 0, n = static_cast<int>(rng() % 3); k < n; ++k) bytes = Damaged(bytes, rng);
  return bytes;
}

TEST(PacketFuzz, ReaderAndDuplicateTestSurviveGeneratedPackets) {
  const std::string keep_dir = std::filesystem::current_path().string();
  testing::FuzzEnvironment env;
  const std::uint32_t seed = testing::FuzzSeed(20240915);
  const long n = testing::FuzzIterations(600);
  for (long i = 0; i < n; ++i) {
    std::mt19937 rng(seed + static_cast<std::uint32_t>(i));
    const std::string input = GeneratedPacket(rng);
    const std::string broke = testing::RunPacketInput(input);
    ASSERT_EQ(broke, "") << "seed " << seed << " input " << i << ", kept in "
                         << testing::KeepFailingInput("packet", i, input, keep_dir);
  }
}

}  // namespace
}  // namespace zemp
