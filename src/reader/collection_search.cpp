/*
 * Walks the messages of a topic, reporting subject and text-line matches to the sink until the
 * sink or stop asks to end.
 */
#include "reader/collection_search.h"

#include "reader/message_text.h"
#include "viewer/search_match.h"

namespace zemp {

bool SearchTopic(TopicPacket& topic, std::string_view packet_name, std::string_view search_text,
                 bool case_sensitive, bool every_line, const HitSink& sink,
                 const std::function<bool()>& stop) {
  for (const MessageEntry& m : topic.Messages()) {
    if (stop && stop()) return false;
    SearchHit hit;
    hit.packet = std::string(packet_name);
    hit.path = topic.Path();
    hit.number = m.header.number;
    hit.record = m.record;
    hit.subject = FieldText(m.header.subject);
    const bool subject_matches = SearchMatches(m.header.subject, search_text, case_sensitive);
    const std::string blocks = topic.StoredBlocks(m);
    // The text ends at the end mark; with no mark, find gives npos and the whole stored text is
    // searched.
    const std::string_view text = std::string_view(blocks).substr(0, blocks.find(kTextEndMark));
    bool found = false;
    // A text without a match anywhere has no matching line: most messages end here.
    if (SearchMatches(text, search_text, case_sensitive)) {
      std::int32_t n = 0;
      for (const std::string& line : StoredTextLines(blocks)) {
        ++n;
        if (!SearchMatches(line, search_text, case_sensitive)) continue;
        found = true;
        hit.line_number = n;
        hit.line = line;
        if (!sink(hit)) return false;
        if (!every_line) break;
      }
    }
    // A subject hit is reported only when no line matched, so a message matching in both gives
    // only its line hits.
    if (!found && subject_matches) {
      hit.line_number = 0;
      hit.line.clear();
      if (!sink(hit)) return false;
    }
  }
  return true;
}

}  // namespace zemp
