#pragma once
// Text helpers on code page 437 strings: padding and centring for the screen, trimming, case
// conversion with the PC character set, number texts, masked display, setting lines and
// text-to-number conversion. Blank means the space character only; tabs are not blanks.
#include <bitset>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_case.h"

namespace zemp {

// Longest counted string the programs keep (length byte + up to 255 characters).
inline constexpr std::size_t kMaxShortString = 255;

// A set of byte values, for RemoveCharSet.
using CharSet = std::bitset<256>;
CharSet CharSetOf(std::string_view members);

// n copies of c (a negative count gives an empty string).
std::string RepeatChar(char c, int n);

// Case conversion (UpperCaseChar, LowerCaseChar, UpperCaseStr) is the platform's, shared with the
// file system's name matching; see platform/text_case.h.

// True for an empty string or one of blanks only.
bool IsBlank(std::string_view s);
// Removes leading blanks; a string of blanks only becomes one blank.
std::string TrimLeading(std::string_view s);
// Removes trailing blanks.
std::string TrimTrailing(std::string_view s);
// Removes blanks at both ends; a string of blanks only becomes empty.
std::string TrimBoth(std::string_view s);

// s padded with blanks to width w, or its first w characters when longer.
std::string PadRight(std::string_view s, int w);
// s right-aligned in width w, or its first w characters when longer.
std::string PadLeft(std::string_view s, int w);
// TrimBoth(s) centred in width w (an odd surplus blank goes right), or its first w characters.
std::string CenterText(std::string_view s, int w);
// s followed by copies of c up to width w; never cut.
std::string PadWithChar(std::string_view s, char c, int w);
// s, or d when s is blank.
std::string DefaultIfBlank(std::string_view s, std::string_view d);

// Returns the part of s before the first c and leaves the rest after it in s; without c returns
// all of s and leaves s empty.
std::string SplitAt(std::string& s, char c);
// s without any occurrence of c.
std::string RemoveChar(std::string_view s, char c);
// Removes from s every character that is in m.
void RemoveCharSet(std::string& s, const CharSet& m);

// A settings file line split into its upper-cased key and its value. Comments (from ';' or '['
// to '}' or ']' or the line end) are removed and '_' reads as a blank. The key keeps blanks that
// stood before '=', the value those after it.
struct SettingLine {
  std::string key;
  std::string value;
};
SettingLine ParseSettingLine(std::string_view line);

// Decimal text of v. With zero_fill it is right-aligned in w columns with zeros (also in front of
// a minus sign: -5 in width 4 gives "00-5"); without, the width has no effect. Never cut.
std::string NumberText(std::int32_t v, int w, bool zero_fill);
// The last n digits of the 8-digit upper-case hexadecimal text of v (n >= 8: all 8, n <= 0: "").
std::string HexText(std::uint32_t v, int n);
// With a comma in mask m: s with thousands commas ("-123456" gives "-,123,456"). Otherwise m is a
// picture: each '!', '#', '*' or '@' takes the next character of s (a blank when s is used up),
// other mask characters are copied.
std::string FormatByMask(std::string_view s, std::string_view m);

// Parse s as a 32-bit signed integer: leading blanks, an optional sign, then decimal digits or '$'
// and hexadecimal digits, and nothing after. On failure the result is 0 and false is returned.
bool TextToLong(std::string_view s, std::int32_t& l);
// As TextToLong, keeping the low 8 bits (values above 255 are not rejected).
bool TextToByte(std::string_view s, std::uint8_t& b);

// True when UpperCaseStr(needle) occurs in UpperCaseStr(haystack); an empty needle never occurs.
bool ContainsNoCase(std::string_view needle, std::string_view haystack);
// Byte order after folding only a..z to upper case; a prefix is less than the longer string.
std::strong_ordering CompareNoCase(std::string_view a, std::string_view b);

// A counted string in a heap block of exactly length + 1 bytes (the length byte, then the text;
// cut to 255 characters). Null when the memory cannot be had.
using HeapStringRef = std::unique_ptr<unsigned char[]>;
HeapStringRef HeapString(std::string_view s);
// The text held by a heap string ("" for null).
std::string HeapStringText(const HeapStringRef& ref);
// Releases the block; null is ignored.
void FreeHeapString(HeapStringRef& ref);

// 0-based offset of the first occurrence of pattern[0..m) in buffer[0..n); 0xFFFF when there is
// none, when m is 0, or when the pattern is longer than the buffer.
std::uint16_t FindInBuffer(const void* buffer, std::uint16_t n, const void* pattern,
                           std::uint16_t m);

}  // namespace zemp
