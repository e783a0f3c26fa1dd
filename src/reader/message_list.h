#pragma once
// The message list of one topic: the columns "~CONF", "~NUMBER", "~FROM", "~SUBJECT", "~TO" and the
// date, sorted by the sort key (c, n, f, s, t typed directly, or "S" for the sort menu), tags,
// the view, extract, print and the search of this topic.
#include "reader/reader_session.h"
#include "reader/topic_packet.h"

namespace zemp {

// The mark of a tagged message and the new-mark of a message an update added.
inline constexpr char kTagMark = static_cast<char>(254);
inline constexpr char kNewMark = static_cast<char>(251);

// Shows the topic's messages until Escape. The packet is read afresh on every call.
void RunMessageList(ReaderSession& session, const TopicInfo& topic);

// True for a message an update added: its topic field holds the update's tag (a distribution
// packet's messages name their topic packet there instead, and others leave it blank).
bool AddedByUpdate(const MessageHeader& header);

// The row of a message in the list (80 columns): tag mark, new-mark, conference, number, from,
// subject, to and date.
std::string MessageRow(const MessageEntry& m, bool new_mark);

}  // namespace zemp
