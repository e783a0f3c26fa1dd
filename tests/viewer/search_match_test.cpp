/*
 * Tests the search helpers that the text browser uses. PrepareSearchText turns typed text into the
 * stored search text, and SearchMatches checks one line against that prepared text.
 * FindMatchingLine walks lines forward through a line-getter callback. IsExactSearchKey tells the
 * case-sensitive search key apart, and two builders produce the message texts. Each test prepares
 * the text with the same case flag that the match then gets, the order a caller follows.
 */
#include "viewer/search_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zemp {
namespace {

// One row of the match table. The what field names the row in the failure trace, and typed goes
// through PrepareSearchText before matching, so each expectation is about the prepared form of the
// typed text.
struct MatchCase {
  const char* what;
  std::string line;
  std::string typed;  // as the user typed it
  bool case_sensitive;
  bool matches;
};

TEST(SearchMatches, Table) {
  const MatchCase cases[] = {
      {"exact hit", "procedure WriteLn;", "WriteLn", true, true},
      {"exact is case sensitive", "procedure WriteLn;", "writeln", true, false},
      {"ignoring case finds capitalised word", "Turbo Pascal", "turbo", false, true},
      {"ignoring case finds upper case", "TURBO PASCAL", "pascal", false, true},
      {"ignoring case finds mixed", "tUrBo", "TuRbO", false, true},
      {"not present", "Turbo Pascal", "modula", false, false},
      {"text longer than line", "ab", "abc", false, false},
      {"whole line", "abc", "ABC", false, true},
      {"at the end", "xxabc", "abc", false, true},
      {"later occurrence after a false start", "a ab abd", "abd", false, true},
      {"first letter upper, later lower", "Aa Ab", "ab", false, true},
      {"accented letters fold after the first plain one", "a \x83" "b", "ab", false, true},
      {"accented only: no plain first letter", "\x83" "b", "ab", false, false},
      {"accented before the first plain letter is skipped", "\x83" "b a", "ab", false, false},
      {"accented capital pair found in small form", "x \x84" "rger", "\x84" "rger", false, true},
      {"accented capital pair found in capital form", "x \x8E" "RGER", "\x84" "rger", false, true},
      {"accented exact", "x \x84" "rger", "\x84" "rger", true, true},
      {"digits", "line 1234 here", "234", false, true},
      {"punctuation first", "x := y;", ":=", false, true},
      {"hex display pairs", "|41422020|", "4220", false, true},
      {"empty search text", "anything", "", false, false},
      {"empty search text exact", "anything", "", true, false},
      {"empty line", "", "a", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case flag goes to both calls; with it false the prepared text is upper-cased, as the
    // PrepareSearchText test shows, before SearchMatches sees it.
    const std::string text = PrepareSearchText(c.typed, c.case_sensitive);
    EXPECT_EQ(SearchMatches(c.line, text, c.case_sensitive), c.matches);
  }
}

TEST(PrepareSearchText, CutsAndUpperCases) {
  EXPECT_EQ(PrepareSearchText("turbo", false), "TURBO");
  EXPECT_EQ(PrepareSearchText("turbo", true), "turbo");
  // Bytes above the plain ASCII range are mapped too when case is ignored, not only the letters a
  // to z.
  EXPECT_EQ(PrepareSearchText("\xA4" "and\x85", false), "\xA5" "ANDA");
  // Typed text of 90 characters comes back as 80 characters, in both modes.
  EXPECT_EQ(PrepareSearchText(std::string(90, 'q'), false), std::string(80, 'Q'));
  EXPECT_EQ(PrepareSearchText(std::string(90, 'q'), true), std::string(80, 'q'));
}

TEST(IsExactSearchKey, OnlyC) {
  EXPECT_TRUE(IsExactSearchKey('C'));
  EXPECT_TRUE(IsExactSearchKey('c'));
  EXPECT_FALSE(IsExactSearchKey('F'));
  EXPECT_FALSE(IsExactSearchKey('f'));
}

class FindMatchingLineTest : public ::testing::Test {
 protected:
  std::vector<std::string> lines_ = {"unit Crt;", "uses Dos;", "begin", "  Writeln('crt');",
                                     "end."};
  std::vector<std::int32_t> asked_;
  // Runs FindMatchingLine over lines_ with 1-based line numbers (n - 1 indexes the vector) and
  // records every line number asked for in asked_. The tests use that record to see where a search
  // began and whether any line was read.
  std::int32_t Find(std::int32_t from, const std::string& typed, bool exact) {
    return FindMatchingLine(
        from, static_cast<std::int32_t>(lines_.size()),
        [this](std::int32_t n) {
          asked_.push_back(n);
          return lines_[n - 1];
        },
        PrepareSearchText(typed, exact), exact);
  }
};

TEST_F(FindMatchingLineTest, StartsBelowTopAndRepeats) {
  // From top line 1 the search starts at line 2: the top line itself is not looked at.
  EXPECT_EQ(Find(2, "crt", false), 4);
  // The first line read is the start given, so the caller passes the line below the top line.
  EXPECT_EQ(asked_.front(), 2);
  // Searching again from below the new top line finds nothing more: no wrap-around.
  EXPECT_EQ(Find(5, "crt", false), 0);
  // Starting at 1, the line "unit Crt;" matches "CRT" ignoring case, so the start line itself is
  // searched. A result of 0 means nothing matched.
  EXPECT_EQ(Find(1, "crt", false), 1);
}

TEST_F(FindMatchingLineTest, ExactAndIgnoringCaseDiffer) {
  // The line holds "Dos", not "dos", so the exact search returns 0.
  EXPECT_EQ(Find(1, "dos", true), 0);
  EXPECT_EQ(Find(1, "dos", false), 2);
}

TEST_F(FindMatchingLineTest, EmptyTextAsksForNoLine) {
  EXPECT_EQ(Find(1, "", false), 0);
  // With empty text the result is 0 before the callback is ever called.
  EXPECT_TRUE(asked_.empty());
}

TEST(SearchMessages, Texts) {
  EXPECT_EQ(SearchingMessage("CRT"), "Searching forward for \"CRT\"");
  EXPECT_EQ(NotFoundMessage("CRT"), "\"CRT\" Not Found.  Press any key");
}

}  // namespace
}  // namespace zemp
