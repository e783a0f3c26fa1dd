#pragma once
// Saving messages as text files and printing them.
#include <string>
#include <string_view>
#include <vector>

#include "reader/topic_packet.h"

namespace zemp {

struct ExtractResult {
  std::vector<std::string> files;  // DOS paths written, in order
  std::string error;               // empty when every message was written
};

// Writes the text of each message to a new file in dir, named from its subject with the extension
// ext ("NAME.PAS", then "NAME-2.PAS" and so on when the name is taken: nothing is overwritten).
// The text is UTF-8 with LF line ends, or with original set the stored bytes with CR LF.
ExtractResult ExtractMessages(TopicPacket& topic, const std::vector<const MessageEntry*>& messages,
                              std::string_view dir, std::string_view ext, bool original);

// The status-row text of an extraction: the file written, or how many and the first and last.
std::string ExtractSummary(const ExtractResult& result);

// Prints each message (its header lines, an empty line, its text, a form feed) on the printer
// device. Gives 0, or the status of the port that refused it.
int PrintMessages(TopicPacket& topic, const std::vector<const MessageEntry*>& messages,
                  std::string_view topic_name);

}  // namespace zemp
