/*
 * Blank handling rests on kBlank and Width, which turns a negative width into 0 so the padding
 * helpers give an empty or uncut result rather than a huge size. The trimmers build on one
 * another: TrimBoth trims the tail first, so a string of blanks becomes empty and never reaches
 * TrimLeading, whose one-blank result would leak out. SplitAt, ParseSettingLine and TextToLong
 * each make one forward pass, and heap strings are counted blocks owned by unique_ptr.
 */
#include "util/strings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace zemp {

namespace {

constexpr char kBlank = ' ';

// char may be signed, so code page 437 bytes above 127 would index or compare as negative without
// this.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

std::size_t Width(int w) { return w < 0 ? 0 : static_cast<std::size_t>(w); }

}  // namespace

CharSet CharSetOf(std::string_view members) {
  CharSet set;
  for (char c : members) set.set(Byte(c));
  return set;
}

std::string RepeatChar(char c, int n) { return std::string(Width(n), c); }

bool IsBlank(std::string_view s) { return s.find_first_not_of(kBlank) == std::string_view::npos; }

std::string TrimLeading(std::string_view s) {
  if (s.empty()) return {};
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return std::string(1, kBlank);
  return std::string(s.substr(first));
}

std::string TrimTrailing(std::string_view s) {
  const auto last = s.find_last_not_of(kBlank);
  if (last == std::string_view::npos) return {};
  return std::string(s.substr(0, last + 1));
}

std::string TrimBoth(std::string_view s) {
  const std::string t = TrimTrailing(s);
  return t.empty() ? t : TrimLeading(t);
}

std::string PadRight(std::string_view s, int w) {
  const std::size_t width = Width(w);
  // A longer s is cut: PadRight("ABCDE", 3) gives "ABC".
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(s) + std::string(width - s.size(), kBlank);
}

std::string PadLeft(std::string_view s, int w) {
  const std::size_t width = Width(w);
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), kBlank) + std::string(s);
}

std::string CenterText(std::string_view s, int w) {
  const std::string t = TrimBoth(s);
  const std::size_t width = Width(w);
  if (t.size() >= width) return t.substr(0, width);
  // The left margin rounds down: "AB" in 5 gets one blank left and PadRight adds two right, giving
  // " AB  ".
  const std::size_t left = (width - t.size()) / 2;
  return PadRight(std::string(left, kBlank) + t, w);
}

std::string PadWithChar(std::string_view s, char c, int w) {
  const std::size_t width = Width(w);
  if (s.size() >= width) return std::string(s);
  return std::string(s) + std::string(width - s.size(), c);
}

std::string DefaultIfBlank(std::string_view s, std::string_view d) {
  return std::string(IsBlank(s) ? d : s);
}

std::string SplitAt(std::string& s, char c) {
  const auto pos = s.find(c);
  if (pos == std::string::npos) return std::exchange(s, std::string());
  std::string head = s.substr(0, pos);
  // The delimiter is erased with the head: "KEY=VAL" returns "KEY" and leaves "VAL".
  s.erase(0, pos + 1);
  return head;
}

std::string RemoveChar(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (ch != c) out.push_back(ch);
  }
  return out;
}

void RemoveCharSet(std::string& s, const CharSet& m) {
  std::erase_if(s, [&m](char c) { return m.test(Byte(c)); });
}

SettingLine ParseSettingLine(std::string_view line_in) {
  // A comment runs from '{' (or ';' or '[') through the next '}' (or ']', or the line end). A
  // closer standing outside a comment is not part of one and stays. One pass over the line.
  std::string line;
  line.reserve(line_in.size());
  bool in_comment = false;
  for (char c : line_in) {
    // Openers and closers are mapped before the state test, so any opener ends at any closer, and
    // an unmatched ']' outside a comment is kept as '}'.
    if (c == ';' || c == '[') c = '{';
    else if (c == ']') c = '}';
    else if (c == '_') c = kBlank;
    if (in_comment) {
      // The closer itself is dropped, and openers inside a comment do not nest.
      in_comment = c != '}';
    } else if (c == '{') {
      in_comment = true;
    } else {
      line += c;
    }
  }
  // Trimming comes after comment removal: "Port = 2 ; com" becomes "Port = 2", giving key "PORT "
  // and value " 2".
  line = TrimBoth(line);
  SettingLine result;
  // Without '=', the whole line is the key and the value is empty.
  result.key = UpperCaseStr(SplitAt(line, '='));
  result.value = line;
  return result;
}

std::string NumberText(std::int32_t v, int w, bool zero_fill) {
  std::string text = std::to_string(v);
  // Zeros go in front of everything, the minus sign included.
  if (zero_fill && text.size() < Width(w)) text.insert(0, Width(w) - text.size(), '0');
  return text;
}

std::string HexText(std::uint32_t v, int n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // All 8 digits are filled from the lowest up; HexText(0x1A2B, 3) keeps "A2B" of "00001A2B".
  for (int i = 7; i >= 0; --i, v >>= 4) text[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
  const std::size_t keep = std::min<std::size_t>(Width(n), 8);
  return text.substr(8 - keep);
}

std::string FormatByMask(std::string_view s, std::string_view m) {
  if (m.find(',') != std::string_view::npos) {
    if (s.size() <= 3) return std::string(s);
    std::string out(s);
    // Commas go in from the right, so earlier insertions never shift positions still to be
    // visited: "1234" gives "1,234".
    for (std::size_t at = out.size() - 3; at > 0; at = at > 3 ? at - 3 : 0) out.insert(at, 1, ',');
    if (out.front() == ',') out.erase(0, 1);
    return out;
  }
  std::string out;
  out.reserve(m.size());
  std::size_t next = 0;
  for (char c : m) {
    if (c == '!' || c == '#' || c == '*' || c == '@') {
      // Extra characters of s are dropped and missing ones become blanks: s "12" in "###" gives
      // "12 ".
      out.push_back(next < s.size() ? s[next] : kBlank);
      ++next;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool TextToLong(std::string_view s, std::int32_t& l) {
  l = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == kBlank) ++i;
  bool negative = false;
  // The sign is consumed either way; only '-' makes the value negative.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  // Nothing after the prefix ("", "-", "$") fails, with l still 0.
  if (i == s.size()) return false;
  // Magnitude allowed: 2^31 - 1, or 2^31 for a negative value.
  const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const unsigned char c = Byte(s[i]);
    unsigned digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    value = value * base + digit;
    // Checking after each digit keeps value far below 64-bit overflow; "-2147483648" passes and
    // "2147483648" fails.
    if (value > limit) return false;
  }
  // Negating in 64 bits lets -2^31 be formed without overflow.
  l = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
  return true;
}

bool TextToByte(std::string_view s, std::uint8_t& b) {
  std::int32_t l = 0;
  const bool ok = TextToLong(s, l);
  // On failure l is 0, so b is 0; "300" gives 44 with true.
  b = static_cast<std::uint8_t>(static_cast<std::uint32_t>(l) & 0xFF);
  return ok;
}

bool ContainsNoCase(std::string_view needle, std::string_view haystack) {
  // Without this, find would report an empty needle as found at 0.
  if (needle.empty()) return false;
  return UpperCaseStr(haystack).find(UpperCaseStr(needle)) != std::string::npos;
}

std::strong_ordering CompareNoCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    const unsigned char u = Byte(c);
    // Only ASCII a..z fold here; other bytes compare by value.
    return static_cast<unsigned char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = fold(a[i]);
    const auto cb = fold(b[i]);
    if (ca != cb) return ca <=> cb;
  }
  return a.size() <=> b.size();
}

HeapStringRef HeapString(std::string_view s) {
  const std::size_t len = std::min(s.size(), kMaxShortString);
  // Non-throwing new yields null instead of an exception; the extra byte holds the count, which
  // fits since len is at most 255.
  HeapStringRef block(new (std::nothrow) unsigned char[len + 1]);
  if (!block) return block;
  block[0] = static_cast<unsigned char>(len);
  std::memcpy(block.get() + 1, s.data(), len);
  return block;
}

std::string HeapStringText(const HeapStringRef& ref) {
  if (!ref) return {};
  return std::string(reinterpret_cast<const char*>(ref.get() + 1), ref[0]);
}

void FreeHeapString(HeapStringRef& ref) { ref.reset(); }

std::uint16_t FindInBuffer(const void* buffer, std::uint16_t n, const void* pattern,
                           std::uint16_t m) {
  constexpr std::uint16_t kNone = 0xFFFF;
  // Without this test, std::search would report an empty pattern at offset 0.
  if (m == 0 || m > n) return kNone;
  const auto* hay = static_cast<const unsigned char*>(buffer);
  const auto* pat = static_cast<const unsigned char*>(pattern);
  const auto* end = hay + n;
  const auto* hit = std::search(hay, end, pat, pat + m);
  // Offsets fit 16 bits since n does, and a real match starts at most at 0xFFFE, so 0xFFFF cannot
  // be a hit.
  return hit == end ? kNone : static_cast<std::uint16_t>(hit - hay);
}

}  // namespace zemp
