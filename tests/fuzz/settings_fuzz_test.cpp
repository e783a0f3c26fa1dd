// Seeded settings lines and settings files (see settings_inputs.h): lines made of the keys and
// values the reader knows, comment characters, separators, blanks, line ends and random bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "fuzz_support.h"
#include "settings_inputs.h"

namespace zemp {
namespace {

std::string Piece(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "COLOR", "color", "SORT", "TEXTEXT", "PRINTER", "ZEMPDIR", "EXTRACTDIR", "ZEMPADDS",
      "USEPKUNZIP", "43/50", "=", "=", " ", "  ", "{", "}", ";", "[", "]", "_", "BLUE", "red",
      "subject", "TXT", "LPT2", "C:\\SNIP", "c:\\snip\\", "SNIP", ".", "..", "C:\\NOWHERE", "YES",
      "NO", "true", "FALSE", "MAGENTA", "\t", "\x1A", "\xFF", "\0", "~"};
  // There are 41 listed pieces, so picks 41 to 49 (9 in 50) give random bytes of length 0 to 5
  // instead. "=" is listed twice, so it comes up twice as often.
  const unsigned pick = rng() % 50;
  if (pick < sizeof kPieces / sizeof kPieces[0]) {
    const char* p = kPieces[pick];
    // Built from a const char*, the "\0" entry would become an empty string, so it is turned into
    // a single NUL byte here.
    return *p == '\0' ? std::string(1, '\0') : std::string(p);
  }
  std::string s(rng() % 6, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string GeneratedLine(std::mt19937& rng) {
  std::string line;
  for (int k = 0, n = static_cast<int>(rng() % 8); k < n; ++k) line += Piece(rng);
  // About one line in 40 gets a run of up to 599 copies of one of six characters.
  if (rng() % 40 == 0) line += std::string(rng() % 600, "x{}=_ "[rng() % 6]);  // a long run
  return line;
}

std::string GeneratedFile(std::mt19937& rng) {
  // "\r\n" is listed twice, so half the lines end with it.
  static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\n"};
  std::string file;
  // Zero lines gives an empty file.
  for (int k = 0, n = static_cast<int>(rng() % 10); k < n; ++k) {
    file += GeneratedLine(rng);
    file += kEnds[rng() % 4];
  }
  return file;
}

// Runs with no FuzzEnvironment. Each input comes from its own generator seeded with seed + i, so
// an input can be rebuilt from the seed and its index alone.
TEST(SettingsFuzz, SettingLinesFollowTheRule) {
  const std::string keep_dir = std::filesystem::current_path().string();
  const std::uint32_t seed = testing::FuzzSeed(20240918);
  const long n = testing::FuzzIterations(20000);
  for (long i = 0; i < n; ++i) {
    std::mt19937 rng(seed + static_cast<std::uint32_t>(i));
    const std::string input = GeneratedLine(rng);
    ASSERT_EQ(testing::RunSettingLineInput(input), "")
        << "seed " << seed << " input " << i << ", kept in "
        << testing::KeepFailingInput("setting-line", i, input, keep_dir);
  }
}

TEST(SettingsFuzz, SettingsFilesStayValidAndReadBack) {
  const std::string keep_dir = std::filesystem::current_path().string();
  testing::FuzzEnvironment env;
  // Created so the SNIP and C:\SNIP pieces can name an existing directory on drive C:.
  env.dir().MakeDir("SNIP");
  const std::uint32_t seed = testing::FuzzSeed(20240919);
  const long n = testing::FuzzIterations(300);
  for (long i = 0; i < n; ++i) {
    std::mt19937 rng(seed + static_cast<std::uint32_t>(i));
    const std::string input = GeneratedFile(rng);
    ASSERT_EQ(testing::RunSettingsFileInput(input), "")
        << "seed " << seed << " input " << i << ", kept in "
        << testing::KeepFailingInput("settings", i, input, keep_dir);
  }
}

}  // namespace
}  // namespace zemp
