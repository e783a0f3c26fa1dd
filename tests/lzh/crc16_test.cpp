/*
 * Checks the CRC table, Crc16Update and its seed chaining: a known check string, fixture files on
 * disk, and a random buffer compared with a byte-at-a-time loop over kCrc16Table, both whole and
 * split at several cuts.
 */
#include "lzh/crc16.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "round_trip.h"
#include "test_data.h"

namespace zemp {
namespace {

TEST(Crc16, TableStartsAsSpecifiedForThePolynomial) {
  EXPECT_EQ(kCrc16Table[0], 0x0000);
  EXPECT_EQ(kCrc16Table[1], 0xC0C1);
  EXPECT_EQ(kCrc16Table[2], 0xC181);
  EXPECT_EQ(kCrc16Table[3], 0x0140);
  EXPECT_EQ(kCrc16Table[255], 0x4040);
}

TEST(Crc16, KnownVectors) {
  const std::string check = "123456789";
  // "123456789" is the usual check string for CRC variants; an empty range with a zero seed
  // returns zero.
  EXPECT_EQ(Crc16Update(0, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xBB3D);
  EXPECT_EQ(Crc16Update(0, nullptr, 0), 0);
  const std::uint8_t a = 'A';
  EXPECT_EQ(Crc16Update(0, &a, 1), 0x30C0);
}

TEST(Crc16, FixtureFilesHaveTheirListedCrc) {
  const std::filesystem::path dir = std::filesystem::path(ZEMP_TEST_DATA_DIR) / "lzh";
  const struct {
    const char* name;
    std::uint16_t crc;
  } files[] = {{"SNIPTEXT.TXT", 0x9C23}, {"SHORT.TXT", 0x37BE}, {"TABS.PAS", 0xF0F3}, {"NOISE.BIN", 0xE217}};
  for (const auto& f : files) {
    const auto bytes = testing::ReadWholeFile(dir / f.name);
    ASSERT_FALSE(bytes.empty()) << f.name;
    EXPECT_EQ(Crc16Update(0, bytes.data(), bytes.size()), f.crc) << f.name;
  }
}

TEST(Crc16, PiecesFoldLikeTheWholeAndMatchTheBytewiseRule) {
  const auto data = testing::RandomBytes(1000, 3);
  std::uint16_t bytewise = 0;
  // Each step shifts the running CRC right by eight and XORs in the table entry picked by its low
  // byte XOR the next data byte; Crc16Update must agree with this rule.
  for (auto b : data) bytewise = static_cast<std::uint16_t>((bytewise >> 8) ^ kCrc16Table[(bytewise ^ b) & 0xFF]);
  EXPECT_EQ(Crc16Update(0, data.data(), data.size()), bytewise);
  // A cut of 0 makes the first piece empty and 998 leaves two bytes; passing the first CRC back in
  // as the seed must give the whole-buffer value.
  for (std::size_t cut : {0u, 1u, 3u, 5u, 998u}) {
    const std::uint16_t first = Crc16Update(0, data.data(), cut);
    EXPECT_EQ(Crc16Update(first, data.data() + cut, data.size() - cut), bytewise) << cut;
  }
}

}  // namespace
}  // namespace zemp
