/*
 * Checks the general text helpers. Trimming and padding treat only the space as a blank. Other
 * tests cover splitting and removing characters, and parsing one line of a settings file into a
 * key and a value. The rest cover number and hex output, mask formatting and number parsing,
 * case-insensitive search and comparison, length-counted heap strings, and byte search in a
 * buffer. Most tests run a table of inputs and expected results, with the input put into the
 * failure message.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zemp {
namespace {

// Builds a string from byte values, so tests can hold a zero byte or bytes above 0x7F without
// escapes in literals.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A tab is neither trimmed nor counted by IsBlank, so TrimBoth keeps the leading tab of the last
// row.
TEST(Trim, BlanksOnlyAndMixedCases) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" \t "));  // a tab is not a blank
  EXPECT_EQ(TrimLeading("   "), " ");
  EXPECT_EQ(TrimLeading(""), "");
  EXPECT_EQ(TrimLeading("  ab "), "ab ");
  EXPECT_EQ(TrimTrailing("   "), "");
  EXPECT_EQ(TrimTrailing(" ab  "), " ab");
  EXPECT_EQ(TrimBoth("   "), "");
  EXPECT_EQ(TrimBoth("  a b  "), "a b");
  EXPECT_EQ(TrimBoth("\tx "), "\tx");
}

// A text longer than the width is cut to its first w characters by all three. CenterText centres
// the text without its outer blanks and puts an odd blank on the right. For example, ab in 7 gets
// 2 blanks before and 3 after, and '  ab  ' in 5 becomes ' ab  '.
TEST(Padding, TableOfWidths) {
  struct Case {
    std::string s;
    int w;
    std::string right, left, center;
  };
  const std::vector<Case> cases = {
      {"ab", 7, "ab     ", "     ab", "  ab   "},
      {"12345", 3, "123", "123", "123"},
      {"abcdefghij", 6, "abcdef", "abcdef", "abcdef"},
      {"", 3, "   ", "   ", "   "},
      {"abc", 0, "", "", ""},
      {"abc", 3, "abc", "abc", "abc"},
      {"  ab  ", 6, "  ab  ", "  ab  ", "  ab  "},
      {"  ab  ", 5, "  ab ", "  ab ", " ab  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadRight(c.s, c.w), c.right) << c.s << " / " << c.w;
    EXPECT_EQ(PadLeft(c.s, c.w), c.left) << c.s << " / " << c.w;
    EXPECT_EQ(CenterText(c.s, c.w), c.center) << c.s << " / " << c.w;
  }
}

// Unlike PadRight, PadWithChar returns a longer text whole. A count of zero or below gives the
// empty text.
TEST(Padding, PadWithCharNeverCuts) {
  EXPECT_EQ(PadWithChar("ab", '.', 5), "ab...");
  EXPECT_EQ(PadWithChar("abcdef", '.', 3), "abcdef");
  EXPECT_EQ(RepeatChar('-', 4), "----");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('-', -1), "");
}

// The fallback replaces only a text made of blanks or of nothing. Any other text comes back as it
// is, blanks included.
TEST(Strings, DefaultIfBlank) {
  EXPECT_EQ(DefaultIfBlank("  ", "C:\\"), "C:\\");
  EXPECT_EQ(DefaultIfBlank("", "x"), "x");
  EXPECT_EQ(DefaultIfBlank(" a ", "x"), " a ");
}

// SplitAt returns the text before the first separator and leaves what follows it in the argument.
// With no separator, all of it is returned and the argument is emptied. A leading separator gives
// an empty head.
TEST(Strings, SplitAtTakesHeadAndLeavesTail) {
  std::string s = "key=val=ue";
  EXPECT_EQ(SplitAt(s, '='), "key");
  EXPECT_EQ(s, "val=ue");
  std::string t = "nothing";
  EXPECT_EQ(SplitAt(t, '='), "nothing");
  EXPECT_EQ(t, "");
  std::string u = "=x";
  EXPECT_EQ(SplitAt(u, '='), "");
  EXPECT_EQ(u, "x");
}

// RemoveCharSet works in place on every byte in the set, high bytes such as 0xFF included. An
// empty set leaves the text as it is.
TEST(Strings, RemoveCharAndCharSet) {
  EXPECT_EQ(RemoveChar("a-b-c-", '-'), "abc");
  std::string s = Bytes({'a', 0x1B, 'b', 0x07, 'c', 0xFF});
  RemoveCharSet(s, CharSetOf(Bytes({0x1B, 0x07, 0xFF})));
  EXPECT_EQ(s, "abc");
  std::string keep = "abc";
  RemoveCharSet(keep, CharSet{});
  EXPECT_EQ(keep, "abc");
}

// The line loses its comments, is trimmed of blanks at both ends, then is split at the first '='.
// The key is upper-cased with '_' turned into a blank, and the value keeps its case. ';' and '['
// comment out the rest of the line, and '{' up to the next '}' or the end. Worked: x=} {a} {b
// loses {a} and {b, is trimmed to x=}, and gives X and }. In the first row the blanks around '='
// stay, since only the line's ends are trimmed.
TEST(ParseSettingLine, TableOfLines) {
  struct Case {
    std::string line, key, value;
  };
  const std::vector<Case> cases = {
      {"Path = C:\\ZEMP ; the collection", "PATH ", " C:\\ZEMP"},
      {"color=1", "COLOR", "1"},
      {"[Reader]", "", ""},
      {"  TextExt=TXT  [default]", "TEXTEXT", "TXT"},
      {"zemp_dir=c:\\z", "ZEMP DIR", "c:\\z"},
      {"novalue", "NOVALUE", ""},
      {"a=b=c", "A", "b=c"},
      {"x=1 {note} y", "X", "1  y"},
      {"x=1 {unclosed", "X", "1"},
      {"x=1 } y", "X", "1 } y"},             // a stray closer stays
      {"x=} {a} {b", "X", "}"},              // comments after a stray closer still go
      {"; whole line comment", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const SettingLine got = ParseSettingLine(c.line);
    EXPECT_EQ(got.key, c.key) << c.line;
    EXPECT_EQ(got.value, c.value) << c.line;
  }
}

// Lines a damaged or hand-edited settings file may hold: each gives a key and a value (possibly
// empty ones), whatever the bytes, and in time linear in the line.
TEST(ParseSettingLine, OddLines) {
  struct Case {
    const char* name;
    std::string line, key, value;
  };
  // 100000 brace comments go on each side of the setting. Together with the 200000-character rows,
  // a scan that went back over the line for each comment would make this test very slow.
  std::string many_comments;
  for (int i = 0; i < 100000; ++i) many_comments += "{c}";
  // Worked rows: an unclosed '{' ends the line, so 200000 openers leave nothing. The split is at
  // the first '=', so 200000 separators leave 199999 in the value. In COLOR{=}RED the only '=' is
  // inside a comment, so the whole line is the key. In {x{y}z} the first '}' closes the first '{',
  // leaving z}.
  const std::vector<Case> cases = {
      {"long value", "COLOR=" + std::string(200000, 'x'), "COLOR", std::string(200000, 'x')},
      {"long key", std::string(200000, 'k') + "=1", std::string(200000, 'K'), "1"},
      {"many comments", many_comments + "SORT=N" + many_comments, "SORT", "N"},
      {"many openers", std::string(200000, '{') + "SORT=N", "", ""},
      {"many closers", std::string(200000, '}') + "=N", std::string(200000, '}'), "N"},
      {"many separators", "SORT" + std::string(200000, '='), "SORT", std::string(199999, '=')},
      {"no equals sign", "JUST SOME TEXT", "JUST SOME TEXT", ""},
      {"empty key", "=VALUE", "", "VALUE"},
      {"blanks around a lone equals sign", "   =   ", "", ""},
      {"binary bytes", std::string("k\0y=\xFF\x01\x1A", 7), std::string("K\0Y", 3),
       "\xFF\x01\x1A"},
      {"lone opener", "{", "", ""},
      {"lone closer", "}", "}", ""},
      {"closer then opener", "}{", "}", ""},
      {"whole line in braces", "{COLOR=RED}", "", ""},
      {"closer in the value", "COLOR=RED}", "COLOR", "RED}"},
      {"comment inside the key", "CO{x}LOR=RED", "COLOR", "RED"},
      {"comment over the equals sign", "COLOR{=}RED", "COLORRED", ""},
      {"bracket comment to the end", "COLOR[=RED", "COLOR", ""},
      {"nested opener", "A={x{y}z}", "A", "z}"},
      {"tabs are not blanks", "\tSORT\t=\tN", "\tSORT\t", "\tN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingLine got = ParseSettingLine(c.line);
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints only the sizes instead of texts
    // of 200000 characters.
    EXPECT_TRUE(got.key == c.key) << got.key.size() << " key characters";
    EXPECT_TRUE(got.value == c.value) << got.value.size() << " value characters";
  }
}

// The width is a minimum only with zero fill; without it, no blanks are added. Zeros go before the
// sign, so -5 in 4 gives 00-5. The smallest 32-bit value is printed whole.
TEST(NumberText, WidthAndZeroFill) {
  EXPECT_EQ(NumberText(7, 2, true), "07");
  EXPECT_EQ(NumberText(1234, 2, false), "1234");
  EXPECT_EQ(NumberText(7, 5, false), "7");
  EXPECT_EQ(NumberText(-5, 4, true), "00-5");
  EXPECT_EQ(NumberText(-2147483647 - 1, 0, false), "-2147483648");
  EXPECT_EQ(NumberText(0, 3, true), "000");
}

// The given count of low hex digits is shown in upper case with leading zeros. Counts above 8 give
// 8 digits, all that a 32-bit value has.
TEST(HexText, DigitCounts) {
  EXPECT_EQ(HexText(2, 4), "0002");
  EXPECT_EQ(HexText(0xABCD, 2), "CD");
  EXPECT_EQ(HexText(0xABCD, 0), "");
  EXPECT_EQ(HexText(0xABCD, 8), "0000ABCD");
  EXPECT_EQ(HexText(0xABCD, 12), "0000ABCD");
  EXPECT_EQ(HexText(0xDEADBEEF, 8), "DEADBEEF");
}

// The text fills the mask from its right end, and mask places left of the first character are
// dropped with their commas, so 1234 gives 1,234. A minus sign takes a place like a digit, so
// -123456 gives -,123,456.
TEST(FormatByMask, CommaGroups) {
  const std::string m = "###,###,###";
  EXPECT_EQ(FormatByMask("123", m), "123");
  EXPECT_EQ(FormatByMask("1234", m), "1,234");
  EXPECT_EQ(FormatByMask("123456", m), "123,456");
  EXPECT_EQ(FormatByMask("1234567", m), "1,234,567");
  EXPECT_EQ(FormatByMask("-123456", m), "-,123,456");
  EXPECT_EQ(FormatByMask("", m), "");
}

// Here each of '!', '*', '@' and '#' takes one character. Mask places after the text become
// blanks, text beyond the mask is dropped, and an empty mask gives the empty text.
TEST(FormatByMask, Pictures) {
  EXPECT_EQ(FormatByMask("052894", "##/##/##"), "05/28/94");
  EXPECT_EQ(FormatByMask("5551234567", "(###) ###-####"), "(555) 123-4567");
  EXPECT_EQ(FormatByMask("ab", "!*@#"), "ab  ");
  EXPECT_EQ(FormatByMask("abcdef", "##"), "ab");
  EXPECT_EQ(FormatByMask("x", ""), "");
}

// Leading blanks are allowed, but trailing ones and tabs are not. A '$' after an optional sign
// starts hex digits of either case. Anything outside the signed 32-bit range is rejected,
// $80000000 included. On failure the value is set to 0, which is why each row starts it at 123.
TEST(TextToLong, AcceptedAndRejectedTexts) {
  struct Case {
    std::string text;
    bool ok;
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {" 42", true, 42},
      {"42 ", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"-$10", true, -16},
      {"+7", true, 7},
      {"-0", true, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"12a", false, 0},
      {"1F", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, -2147483647 - 1},
      {"-2147483649", false, 0},
      {"$7FFFFFFF", true, 2147483647},
      {"$80000000", false, 0},
      {"99999999999999999999", false, 0},
      {"\t1", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t l = 123;
    EXPECT_EQ(TextToLong(c.text, l), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(l, c.value) << "'" << c.text << "'";
  }
}

// The number is reduced to its low byte: 300 gives 300 - 256 = 44, and -1 gives 255. Text that is
// no number gives false and 0.
TEST(TextToByte, KeepsLowByte) {
  std::uint8_t b = 9;
  EXPECT_TRUE(TextToByte("300", b));
  EXPECT_EQ(b, 44);
  EXPECT_TRUE(TextToByte("-1", b));
  EXPECT_EQ(b, 255);
  EXPECT_FALSE(TextToByte("x", b));
  EXPECT_EQ(b, 0);
}

// The first text is searched for in the second. An empty first text is never found, not even in an
// empty second text.
TEST(CompareText, ContainsNoCase) {
  EXPECT_TRUE(ContainsNoCase("grep", "MYGREP.ZMP"));
  EXPECT_TRUE(ContainsNoCase("READ", "c:\\zemp\\reader.exe"));
  EXPECT_FALSE(ContainsNoCase("", "abc"));
  EXPECT_FALSE(ContainsNoCase("", ""));
  EXPECT_FALSE(ContainsNoCase("abcd", "abc"));
  // Accented letters fold too.
  EXPECT_TRUE(ContainsNoCase(Bytes({0xA4}), Bytes({'x', 0xA5})));
}

TEST(CompareText, CompareNoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(CompareNoCase("abc", "ABC"), std::strong_ordering::equal);
  EXPECT_EQ(CompareNoCase("ab", "abc"), std::strong_ordering::less);
  EXPECT_EQ(CompareNoCase("abd", "ABC"), std::strong_ordering::greater);
  EXPECT_EQ(CompareNoCase("", ""), std::strong_ordering::equal);
  // 0xA4 is not folded to 0xA5, and bytes above 0x7F sort after letters.
  EXPECT_EQ(CompareNoCase(Bytes({0xA4}), Bytes({0xA5})), std::strong_ordering::less);
  EXPECT_EQ(CompareNoCase(Bytes({0x81}), "Z"), std::strong_ordering::greater);
  // '_' (0x5F) sorts after the folded 'a' (0x41).
  EXPECT_EQ(CompareNoCase("_", "a"), std::strong_ordering::greater);
}

// The first byte holds the length (5 for hello), so texts are cut to 255 characters.
// FreeHeapString empties the reference, and HeapStringText gives the empty text for an empty
// reference.
TEST(HeapString, HoldsCountedCopy) {
  HeapStringRef ref = HeapString("hello");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref[0], 5);
  EXPECT_EQ(HeapStringText(ref), "hello");
  FreeHeapString(ref);
  EXPECT_FALSE(ref);
  FreeHeapString(ref);  // none is ignored
  EXPECT_EQ(HeapStringText(ref), "");
  const std::string long_text(300, 'x');
  HeapStringRef cut = HeapString(long_text);
  EXPECT_EQ(HeapStringText(cut), std::string(255, 'x'));
  EXPECT_EQ(HeapStringText(HeapString("")), "");
}

// The result is the offset of the first match, or 0xFFFF in three cases: there is none, the
// pattern is empty or longer than n, or a match would reach past the first n bytes. Zero bytes in
// the buffer or the pattern are compared like any other byte.
TEST(FindInBuffer, OffsetsAndLimits) {
  const std::string buf = "abcabcd";
  const auto n = static_cast<std::uint16_t>(buf.size());
  EXPECT_EQ(FindInBuffer(buf.data(), n, "abc", 3), 0);
  EXPECT_EQ(FindInBuffer(buf.data(), n, "bcd", 3), 4);
  EXPECT_EQ(FindInBuffer(buf.data(), n, "abcd", 4), 3);
  EXPECT_EQ(FindInBuffer(buf.data(), n, "x", 1), 0xFFFF);
  EXPECT_EQ(FindInBuffer(buf.data(), n, "abc", 0), 0xFFFF);
  EXPECT_EQ(FindInBuffer(buf.data(), 3, "abcabcdX", 8), 0xFFFF);
  // Only the first n bytes count.
  EXPECT_EQ(FindInBuffer(buf.data(), 6, "bcd", 3), 0xFFFF);
  EXPECT_EQ(FindInBuffer(buf.data(), n, "abcabcd", 7), 0);
  const std::string bin = Bytes({0, 0xFF, 0, 0xE3});
  EXPECT_EQ(FindInBuffer(bin.data(), 4, Bytes({0, 0xE3}).data(), 2), 2);
}

}  // namespace
}  // namespace zemp
