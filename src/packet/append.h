#pragma once
// Appending a message to a topic packet: the packet header record, the message, and the packet
// header record with the raised count are written into the packet's working copy (see
// working_copy.h), which CommitPacket then puts in place of the packet.
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet/records.h"
#include "packet/working_copy.h"

namespace zemp {

// Title and message count of a topic packet's header record; "UNTITLED" and 0 when the file has
// no whole record or its first record is not a packet header record. The count is kept within
// 0 to 99999 (a negative count field counts 0).
struct TopicHeader {
  std::string title = "UNTITLED";
  std::int32_t count = 0;
};
TopicHeader ReadTopicHeader(PacketFile& packet);

// The update tag written into the topic field of appended messages: the work packet's name
// without directory and extension ("ZEMP9408" for "ZEMP9408.DDD").
std::string UpdateTag(const WorkPacketReader& reading);

// The message header record AppendMessage writes for a message numbered number into the packet
// named packet_name (name and extension), with its text's block count and check value.
PacketRecord AppendedMessageRecord(const MessageHeader& source, std::int32_t number,
                                   std::string_view packet_name, std::string_view update_tag,
                                   std::int32_t block_count, std::uint32_t check_value);

// Appends the message (header read from the work packet, text as loaded) to the topic packet at
// path, creating the packet when it does not exist; the packet itself changes only when the run
// commits it (CommitPacket of copies). Sets reading's current text check value to the value
// stored with it; the update tag is that of reading's work packet. A
// write that fails erases the working copy (the packet stays as it was, without the messages of
// this run) and is reported with "ERROR : Writing <name> : ... File Unchanged" (fatal: the
// following messages could not be written either).
void AppendMessage(WorkPacketReader& reading, WorkingCopies& copies, const PacketPath& path,
                   const MessageHeader& header, const TextBuffer& text);

}  // namespace zemp
