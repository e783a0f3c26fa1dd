#pragma once
// The order of a topic's message list: by conference (c), number (n), from (f), subject (s) or
// to (t), text fields compared without regard to case and padding, ties by number and then by
// place in the packet.
#include <string>
#include <vector>

#include "reader/topic_packet.h"

namespace zemp {

// True for a sort key letter: c, f, n, s or t.
bool IsSortKey(char key);

// The name of a sort key as the screens show it ("number").
std::string SortKeyName(char key);

// Indices of messages in the order of the sort key.
std::vector<int> SortedOrder(const std::vector<MessageEntry>& messages, char key);

}  // namespace zemp
