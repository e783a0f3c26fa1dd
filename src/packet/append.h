#pragma once
// Appending a message to a topic packet, kept safe against a kill at any instant and a full disk.
//
// Before the packet is changed, an undo record is written beside it (the packet's name + ".UNDO"):
// whether the packet existed, its size, its first record and its trailing partial record, and the
// header records the append will write, closed by a check value. The append then writes the
// packet header record, the message, and the packet header record with the raised count; at the
// end the undo record is erased. A failed write puts the packet back from the undo record at once
// and reports; a kill leaves the undo record behind, and the next IsAlreadyPresent or
// AppendMessage on that packet (or RecoverPacket) puts the packet back first. An undo record that
// is incomplete, or that no longer fits the packet (changed since by something else), is dropped
// without touching the packet.
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet/records.h"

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
std::string UpdateTag();

// The message header record AppendMessage writes for a message numbered number into the packet
// named packet_name (name and extension), with its text's block count and check value.
PacketRecord AppendedMessageRecord(const MessageHeader& source, std::int32_t number,
                                   std::string_view packet_name, std::int32_t block_count,
                                   std::uint32_t check_value);

// Appends the message (header read from the work packet, text as loaded) to the topic packet at
// path, creating the packet when it does not exist. Sets the current text check value to the
// value stored with it. A write that fails leaves the packet as it was and is reported with
// "ERROR : Writing <name> : ..." (fatal: the following messages could not be written either).
void AppendMessage(std::string_view path, const MessageHeader& header, const TextBuffer& text);

// The name of a packet's undo record.
std::string UndoRecordName(std::string_view path);
// Puts back a packet whose append was interrupted, when its undo record is there and fits it;
// erases the undo record. True when the packet was put back.
bool RecoverPacket(std::string_view path);
// RecoverPacket the first time a packet is met in this run; later calls do nothing (an undo record
// is left behind only by a run that did not finish).
void RecoverPacketOnce(std::string_view path);
// Start-up: forgets which packets were met.
void ResetAppendState();

}  // namespace zemp
