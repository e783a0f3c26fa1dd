#pragma once
// The text search over topic packets: subjects and text lines of every message, by the viewer's
// matching rule (exact, or ignoring the case of letters with the search text upper-cased first).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "reader/topic_packet.h"

namespace zemp {

struct SearchHit {
  std::string packet;       // the packet's file name
  std::string path;         // its DOS path
  std::int32_t number = 0;  // the message's number
  std::int32_t record = 0;  // record of its header
  std::string subject;      // trimmed
  std::int32_t line_number = 0;  // from 1; 0 when only the subject matched
  std::string line;         // the matching line (code page 437), empty for a subject match
};

// Called for every hit; answering false stops the search.
using HitSink = std::function<bool(const SearchHit&)>;

// Searches the messages of an open topic for the prepared search text (PrepareSearchText). With
// every_line each matching line is a hit; otherwise a message gives one hit, its first matching
// line (or its subject). stop, when given, is asked before each message. False when the sink or
// stop ended the search.
bool SearchTopic(TopicPacket& topic, std::string_view packet_name, std::string_view search_text,
                 bool case_sensitive, bool every_line, const HitSink& sink,
                 const std::function<bool()>& stop = {});

}  // namespace zemp
