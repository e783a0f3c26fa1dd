/*
 * Checks byte-wise case mapping over code page 437: upper-casing single bytes and whole strings,
 * and lower-casing that only reverses capitals that have small forms.
 */
#include "platform/text_case.h"

#include <gtest/gtest.h>

namespace zemp {
namespace {

TEST(TextCaseTest, UpperCaseTable) {
  // Each pair is an input byte and its expected capital; some high bytes map to plain ASCII
  // letters, and bytes without a capital stay unchanged.
  const unsigned char pairs[][2] = {{'a', 'A'}, {'z', 'Z'},  {'A', 'A'},  {'0', '0'},
                                    {0x81, 0x9A}, {0x83, 'A'}, {0x84, 0x8E}, {0x85, 'A'},
                                    {0x87, 0x80}, {0x91, 0x92}, {0xA4, 0xA5}, {0xA7, 'O'},
                                    {0x8E, 0x8E}, {0xA8, 0xA8}, {0xE3, 0xE3}, {0x7B, 0x7B}};
  for (const auto& p : pairs) {
    // Casting to unsigned char compares high bytes as 0..255 rather than as negative chars.
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(p[0]))), p[1])
        << "byte " << int(p[0]);
  }
}

TEST(TextCaseTest, LowerCaseOnlyMapsCapitalsWithSmallForms) {
  EXPECT_EQ(LowerCaseChar('Q'), 'q');
  EXPECT_EQ(LowerCaseChar('q'), 'q');
  EXPECT_EQ(static_cast<unsigned char>(LowerCaseChar('\x9A')), 0x81);
  EXPECT_EQ(static_cast<unsigned char>(LowerCaseChar('\xA5')), 0xA4);
  EXPECT_EQ(LowerCaseChar(UpperCaseChar('\x83')), 'a');  // a-circumflex does not come back
  EXPECT_EQ(static_cast<unsigned char>(LowerCaseChar('\xA6')), 0xA6);
}

TEST(TextCaseTest, UpperCaseStr) {
  EXPECT_EQ(UpperCaseStr("c:\\zemp\\crt.zmp"), "C:\\ZEMP\\CRT.ZMP");
  EXPECT_EQ(UpperCaseStr(""), "");
  // An embedded NUL neither ends the string nor changes its length.
  EXPECT_EQ(UpperCaseStr(std::string("a\0b", 3)), std::string("A\0B", 3));
}

}  // namespace
}  // namespace zemp
