#pragma once
// The reader's first screen: one row per topic packet of the collection directory (file name,
// title, message count, compressed mark, size), read from the header records alone.
#include <string>

#include "reader/reader_session.h"
#include "reader/topic_packet.h"

namespace zemp {

// Shows the topics until Escape or "Q".
void RunTopicList(ReaderSession& session);

// The row of a topic in the list (80 columns).
std::string TopicRow(const TopicInfo& topic);

}  // namespace zemp
