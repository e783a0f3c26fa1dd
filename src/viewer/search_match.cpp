/*
 * Matches a stored search text against shown lines. PrepareSearchText fixes the form of the text
 * once, SearchMatches tests a single line, and FindMatchingLine walks a range of lines through the
 * caller's line source.
 */
#include "viewer/search_match.h"

#include <algorithm>

#include "util/strings.h"

namespace zemp {

bool IsExactSearchKey(char key) { return key == 'C' || key == 'c'; }

std::string PrepareSearchText(std::string_view typed, bool case_sensitive) {
  const std::string_view cut = typed.substr(0, kMaxSearchText);
  // A search that ignores case stores the text upper-cased, because SearchMatches compares it
  // unchanged with upper-cased line characters.
  return case_sensitive ? std::string(cut) : UpperCaseStr(cut);
}

bool SearchMatches(std::string_view t, std::string_view s, bool case_sensitive) {
  if (s.empty()) return false;
  if (case_sensitive) return t.find(s) != std::string_view::npos;

  // Start at the first occurrence of the first character or of its lower-case form; accented
  // letters that merely upper-case to it (such as 0x83 for A) do not start a match before that.
  const char c = s[0];
  const char lower = LowerCaseChar(c);
  const std::size_t i = t.find(c);
  const std::size_t j = lower != c ? t.find(lower) : std::string_view::npos;
  // npos is the largest size_t, so min picks whichever form occurs first. Example: for text "AB"
  // in "xaB" there is no "A" and "a" is at 1, and from position 1 "aB" upper-cases to "AB".
  const std::size_t start = std::min(i, j);
  if (start == std::string_view::npos || t.size() < s.size()) return false;
  for (std::size_t p = start; p + s.size() <= t.size(); ++p) {
    std::size_t k = 0;
    while (k < s.size() && UpperCaseChar(t[p + k]) == s[k]) ++k;
    if (k == s.size()) return true;
  }
  return false;
}

std::int32_t FindMatchingLine(std::int32_t from, std::int32_t last,
                              const std::function<std::string(std::int32_t)>& get_line,
                              std::string_view search_text, bool case_sensitive) {
  if (search_text.empty()) return 0;
  // Lines start at 1, so 0 can stand for no match; a from below 1 is raised to 1.
  for (std::int32_t n = std::max<std::int32_t>(from, 1); n <= last; ++n) {
    if (SearchMatches(get_line(n), search_text, case_sensitive)) return n;
  }
  return 0;
}

std::string SearchingMessage(std::string_view search_text) {
  std::string text = "Searching forward for \"";
  text.append(search_text).append("\"");
  return text;
}

std::string NotFoundMessage(std::string_view search_text) {
  std::string text = "\"";
  text.append(search_text).append("\" Not Found.  Press any key");
  return text;
}

}  // namespace zemp
