/*
 * Checks the CRC-32 register update behind text check values, and the packet name hash. The
 * register update is tested against the standard check vector, empty input, single-byte table
 * entries and runs split at many points. The text check value is compared with a bitwise reference
 * over one 128-byte block. The name hash is tested against worked values, for its dependence on
 * every character, and for how short names are padded.
 */
#include "packet/check_value.h"

#include <gtest/gtest.h>

#include <string>

namespace zemp {
namespace {

TEST(Crc32Update, StandardVectorWithoutFinalInversion) {
  // Without a final inversion, the register holds the complement of the standard CRC-32 check
  // value; the next check inverts it to recover that value.
  EXPECT_EQ(Crc32Update(kTextCheckStart, "123456789"), 0x340BC6D9u);
  EXPECT_EQ(~Crc32Update(kTextCheckStart, "123456789"), 0xCBF43926u);
}

TEST(Crc32Update, EmptyRangeKeepsRegister) {
  EXPECT_EQ(Crc32Update(0x12345678u, ""), 0x12345678u);
}

TEST(Crc32Update, TableEntriesThroughSingleBytes) {
  // From register 0, one byte b gives table[b].
  EXPECT_EQ(Crc32Update(0, std::string(1, '\x01')), 0x77073096u);
  EXPECT_EQ(Crc32Update(0, std::string(1, '\xFF')), 0x2D02EF8Du);
}

TEST(Crc32Update, RunsCanBeSplit) {
  const std::string all = "The quick brown fox jumps over the lazy dog";
  // The cuts are 0, 7, ..., 42 of the 43-character string, so the empty prefix is included, and
  // every split must give the same register as one pass.
  for (std::size_t cut = 0; cut <= all.size(); cut += 7) {
    const auto part = Crc32Update(kTextCheckStart, std::string_view(all).substr(0, cut));
    EXPECT_EQ(Crc32Update(part, std::string_view(all).substr(cut)),
              Crc32Update(kTextCheckStart, all));
  }
}

TEST(TextCheckValue, EndMarkBlockIsRegisterOverThose128Bytes) {
  std::string block(1, '\x1A');
  block.append(127, ' ');
  ASSERT_EQ(block.size(), 128u);
  std::uint32_t reg = 0xFFFFFFFFu;
  // Reflected CRC-32 with polynomial 0xEDB88320, one bit at a time, starting from all ones.
  for (unsigned char b : block) {  // bitwise reference, no table
    reg ^= b;
    for (int k = 0; k < 8; ++k) reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  }
  EXPECT_EQ(TextCheckValue(block), reg);
  // TextCheckValue applies no final inversion.
  EXPECT_NE(TextCheckValue(block), ~reg);
}

struct HashCase {
  const char* name;
  std::uint32_t hash;
  std::uint16_t conference;
};

TEST(PacketNameHash, WorkedExamples) {
  const HashCase cases[] = {
      {"CRT.ZMP", 0x5F5CB5DEu, 46558},
      {"DOS.ZMP", 0x50618474u, 33908},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PacketNameHash(c.name), c.hash);
    // The conference is the low 16 bits of the hash, e.g. 0x5F5CB5DE gives 0xB5DE = 46558.
    EXPECT_EQ(static_cast<std::uint16_t>(PacketNameHash(c.name) & 0xFFFF), c.conference);
  }
}

TEST(PacketNameHash, DependsOnEveryCharacter) {
  const auto base = PacketNameHash("CRT.ZMP");
  EXPECT_NE(PacketNameHash("CRT.ZMQ"), base);
  EXPECT_NE(PacketNameHash("DRT.ZMP"), base);
  EXPECT_NE(PacketNameHash("CRT.ZMPX"), base);
}

TEST(PacketNameHash, ShortNamesAreDefinedAndDistinct) {
  // Shorter than four characters: padded with zero bytes, one round.
  EXPECT_EQ(PacketNameHash("ABC"), PacketNameHash(std::string("ABC\0", 4)));
  EXPECT_NE(PacketNameHash("AB"), PacketNameHash("ABC"));
  EXPECT_EQ(PacketNameHash(""), PacketNameHash(std::string(4, '\0')));
}

}  // namespace
}  // namespace zemp
