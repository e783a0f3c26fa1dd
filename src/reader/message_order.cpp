/*
 * Gives the display order of a topic's messages as a list of indices into the message vector,
 * leaving the vector untouched. For the from, subject and to keys the fields are first turned into
 * comparison keys once each. A stable sort then compares by the chosen field and falls back to the
 * message number, so fully tied messages keep their packet order.
 */
#include "reader/message_order.h"

#include <algorithm>
#include <numeric>

#include "util/strings.h"

namespace zemp {
namespace {

// Padding is trimmed at both ends and the rest upper-cased, so "smith  " and "SMITH" become the
// same key.
std::string Key(const std::string& field) { return UpperCaseStr(TrimBoth(field)); }

}  // namespace

bool IsSortKey(char key) {
  return key == 'c' || key == 'f' || key == 'n' || key == 's' || key == 't';
}

std::string SortKeyName(char key) {
  switch (key) {
    case 'c': return "conference";
    case 'f': return "from";
    case 's': return "subject";
    case 't': return "to";
    default: return "number";
  }
}

// Key 'n' and any letter other than c, f, s or t compare by number alone.
std::vector<int> SortedOrder(const std::vector<MessageEntry>& messages, char key) {
  std::vector<int> order(messages.size());
  std::iota(order.begin(), order.end(), 0);
  // The text keys are made once, not at every comparison.
  std::vector<std::string> text(messages.size());
  // For 'c' and 'n' the text vector stays all empty strings and is never read.
  if (key == 'f' || key == 's' || key == 't') {
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const MessageHeader& h = messages[i].header;
      text[i] = Key(key == 'f' ? h.from : key == 's' ? h.subject : h.to);
    }
  }
  // Example with key 's': subjects "re: x" and "RE: X " give equal keys, so numbers 7 and 4 put 4
  // first; with equal numbers too, stable_sort keeps packet order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const MessageHeader& x = messages[static_cast<std::size_t>(a)].header;
    const MessageHeader& y = messages[static_cast<std::size_t>(b)].header;
    if (key == 'c' && x.conference != y.conference) return x.conference < y.conference;
    if (key == 'f' || key == 's' || key == 't') {
      const auto& ta = text[static_cast<std::size_t>(a)];
      const auto& tb = text[static_cast<std::size_t>(b)];
      if (ta != tb) return ta < tb;
    }
    return x.number < y.number;
  });
  return order;
}

}  // namespace zemp
