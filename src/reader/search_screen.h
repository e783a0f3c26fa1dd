#pragma once
// The search of the collection (or of one topic): the search text asked in a dialog, the results
// list filled while the search runs (progress on the message row, Escape stops it), and each
// result viewed at its matching line.
#include <vector>

#include "reader/reader_session.h"
#include "reader/topic_packet.h"

namespace zemp {

// Asks for the text and searches the topics, ignoring case unless case_sensitive.
void RunSearch(ReaderSession& session, const std::vector<TopicInfo>& topics, bool case_sensitive);

}  // namespace zemp
