#pragma once
// The message view: the viewer on a message's text below a header (From, To, Subject, Date, the
// topic and the number), with ">" and "<" for the next and the previous message of the list it was
// opened from and Escape back to that list.
#include <cstdint>
#include <string>
#include <vector>

#include "reader/reader_session.h"

namespace zemp {

// A message as a list names it: its packet, its header record and the line to show first.
struct MessageRef {
  std::string path;    // DOS path of the packet
  std::string packet;  // its file name
  std::int32_t record = 0;
  std::int32_t line = 1;
};

// Rows the header takes above the viewer.
inline constexpr int kMessageHeaderRows = 3;

// Shows refs[index], then the others as ">" and "<" ask, until Escape. Returns the index of the
// message shown last (the list selects it).
int ViewMessages(ReaderSession& session, const std::vector<MessageRef>& refs, int index);

// The message of a topic whose header is the record; null when there is none.
const MessageEntry* FindMessage(const TopicPacket& topic, std::int32_t record);

}  // namespace zemp
