#pragma once
// Forward text search of the line browser: the search text, the matching rule (exact or ignoring
// the case of letters) and the messages shown while searching. The browser keeps the text and the
// flag; these functions hold no state.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zemp {

inline constexpr std::size_t kMaxSearchText = 80;

// True for the key that asks for an exact search ('C' or 'c'); 'F'/'f' searches ignoring case.
bool IsExactSearchKey(char key);

// The search text as the browser stores it: cut to 80 characters and, for a search that ignores
// case, upper-cased.
std::string PrepareSearchText(std::string_view typed, bool case_sensitive);

// Whether line t matches the stored search text. Exact: the text occurs in t. Ignoring case: from
// the first occurrence of the text's first character in either case on, some position where every
// character of t, upper-cased, equals the text. An empty search text never matches.
bool SearchMatches(std::string_view line, std::string_view search_text, bool case_sensitive);

// The first line from `from` to `last` (inclusive) that matches, or 0 when none does.
std::int32_t FindMatchingLine(std::int32_t from, std::int32_t last,
                              const std::function<std::string(std::int32_t)>& get_line,
                              std::string_view search_text, bool case_sensitive);

// Status-row texts while searching and when nothing was found.
std::string SearchingMessage(std::string_view search_text);
std::string NotFoundMessage(std::string_view search_text);

}  // namespace zemp
