/*
 * Checks the steps the viewer applies to a line before showing it. Bells are removed and tabs are
 * expanded to stops every eight columns. Hex mode shows the line as groups of 16 characters with
 * their hex codes, and strip mode removes control and high bytes. DisplayLine combines these by
 * mode flags and screen width, and expands tabs before the hex display or the strip.
 */
#include "viewer/display_line.h"

#include <gtest/gtest.h>

namespace zemp {
namespace {

TEST(DisplayLineTest, BellsAreRemoved) {
  EXPECT_EQ(RemoveBells("a\ab\a\a"), "ab");
  EXPECT_EQ(DisplayLine("\aring\a", {}, 80), "ring");
}

struct TabCase {
  const char* line;
  const char* expanded;
};

// Each TabCase below runs as its own test; the stops fall at columns 9, 17, 25 and so on.
class ExpandTabsTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(ExpandTabsTest, TextAfterATabContinuesAtTheNextStop) {
  EXPECT_EQ(ExpandTabs(GetParam().line), GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ExpandTabsTest,
    ::testing::Values(TabCase{"\tX", "        X"},              // column 1 -> 9
                      TabCase{"1234567\tX", "1234567 X"},       // column 8 -> 9
                      TabCase{"12345678\tX", "12345678        X"},  // column 9 -> 17
                      TabCase{"ab\tcd\tX", "ab      cd      X"},  // -> 9, then 17
                      TabCase{"\t\tX", "                X"},    // two stops: 17
                      TabCase{"no tabs", "no tabs"}, TabCase{"", ""}));

// 40 tabs would give 320 blanks, and the result is cut at 255 characters.
TEST(DisplayLineTest, ExpandedLineIsCutAt255) {
  const std::string line(40, '\t');
  EXPECT_EQ(ExpandTabs(line), std::string(255, ' '));
}

// A width of 80 gives five groups of 50 characters each: 16 text characters, a bar, 32 hex digits
// and a bar, 250 in all. Places past the text are blanks in the text part and 20 in the hex part.
TEST(DisplayLineTest, HexDisplayOfTwoLetters) {
  const std::string bar(1, kHexBar);
  std::string expected = "AB" + std::string(14, ' ') + bar + "4142";
  for (int i = 0; i < 14; ++i) expected += "20";
  expected += bar;
  std::string blank_group = std::string(16, ' ') + bar;
  for (int i = 0; i < 16; ++i) blank_group += "20";
  blank_group += bar;
  for (int g = 0; g < 4; ++g) expected += blank_group;
  ASSERT_EQ(expected.size(), 250u);
  EXPECT_EQ(DisplayLine("AB", {.hex = true}, 80), expected);
}

// Only the first 80 characters are shown. The fifth group starts at 200 and holds characters 64 to
// 79, so the escape is its last text character. Its hex code sits 30 digits after the hex part,
// which starts at 217. Width 96 gives six groups, 300 characters, cut to 255.
TEST(DisplayLineTest, HexDisplayCutsTheLineAtTheScreenWidthAndShowsRawBytes) {
  const std::string line = std::string(79, 'x') + "\x1B" + "tail";
  const std::string shown = HexDisplay(line, 80);
  EXPECT_EQ(shown.size(), 250u);
  EXPECT_EQ(shown.substr(200, 16), std::string(15, 'x') + "\x1B");
  EXPECT_EQ(shown.substr(217 + 30, 2), "1B");
  EXPECT_EQ(shown.find("tail"), std::string::npos);
  // A wider screen would give more groups, cut at 255 characters.
  EXPECT_EQ(HexDisplay("", 96).size(), 255u);
}

TEST(DisplayLineTest, HexModeExpandsTabsFirst) {
  EXPECT_EQ(DisplayLine("\tA", {.hex = true}, 80).substr(0, 9), "        A");
  EXPECT_EQ(DisplayLine("\tA", {.hex = true}, 80).substr(17, 18), "202020202020202041");
}

// The set holds controls 0 to 31 without tab, line feed and carriage return (29), DEL (1), and all
// 128 bytes from 128 up: 158 members.
TEST(DisplayLineTest, StripSetMembers) {
  const CharSet& s = StripSet();
  for (int b : {0, 1, 8, 11, 12, 14, 26, 27, 31, 127, 128, 141, 200, 255}) EXPECT_TRUE(s.test(b)) << b;
  for (int b : {9, 10, 13, 32, 65, 122, 126}) EXPECT_FALSE(s.test(b)) << b;
  EXPECT_EQ(s.count(), 32u - 3u + 1u + 128u);
}

TEST(DisplayLineTest, StripModeRemovesHighAndControlBytesKeepsLetters) {
  EXPECT_EQ(DisplayLine("Wo\x8Drd\x01Star", {.strip = true}, 80), "WordStar");
  // Tabs are expanded before the strip, so the blanks stay.
  EXPECT_EQ(DisplayLine("\t\xE1", {.strip = true}, 80), std::string(8, ' '));
  // Without strip mode the bytes are shown.
  EXPECT_EQ(DisplayLine("Wo\x8Drd", {}, 80), "Wo\x8Drd");
}

// Even with strip mode on, the byte is shown by its code 8D in the hex part.
TEST(DisplayLineTest, HexModeWinsOverStripMode) {
  EXPECT_EQ(DisplayLine("\x8D", {.hex = true, .strip = true}, 80).substr(17, 2), "8D");
}

}  // namespace
}  // namespace zemp
