#include "packet/append.h"

#include <algorithm>

#include "packet/check_value.h"
#include "packet/text_blocks.h"
#include "packet/working_copy.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {

TopicHeader ReadTopicHeader(PacketFile& packet) {
  TopicHeader result;
  if (packet.records < 1) return result;
  const PacketHeaderInfo info = ParsePacketHeader(ReadPacketRecord(packet, 1));
  if (info.recognised) {
    result.title = info.title;
    // A count field that is no count (negative, as "-9999" reads) counts no messages: the next
    // message must get a valid, positive number.
    result.count = std::clamp(info.count, std::int32_t{0}, kMaxMessageCount);
  }
  return result;
}

std::string UpdateTag(const WorkPacketReader& reading) {
  return NamePart(reading.WorkPacketName());
}

PacketRecord AppendedMessageRecord(const MessageHeader& source, std::int32_t number,
                                   std::string_view packet_name, std::string_view update_tag,
                                   std::int32_t block_count, std::uint32_t check_value) {
  MessageHeader h;
  h.status = ' ';
  h.number = number;
  h.date = source.date;
  h.time = source.time;
  h.to = source.to;
  h.from = source.from;
  h.subject = source.subject;
  h.topic = update_tag;
  h.checkValue = check_value;
  h.blockCount = block_count;
  h.activeFlag = ' ';
  h.conference = static_cast<std::uint16_t>(PacketNameHash(UpperCaseStr(packet_name)) & 0xFFFFu);
  h.logicalNumber = 0x2020;  // two spaces
  h.netTag = ' ';
  return FormatMessageHeader(h);
}

void AppendMessage(WorkPacketReader& reading, WorkingCopies& copies, const PacketPath& path,
                   const MessageHeader& header, const TextBuffer& text) {
  const WorkingCopy& copy = copies.OpenWorkingCopy(path);
  const PacketWriteFaults* faults = &copies.WriteFaults();
  PacketFile packet;
  OpenPacketFile(copy.copy, packet);
  // A packet made by this run starts with an empty title; one that was there keeps its header
  // record's title, or "UNTITLED" when it has none.
  const TopicHeader topic =
      copy.packet_existed || packet.records > 0 ? ReadTopicHeader(packet) : TopicHeader{"", 0};

  // The message goes after the last whole record, never over the packet header record.
  const std::int32_t write_at = std::max<std::int32_t>(2, packet.records + 1);
  const std::int32_t number = topic.count + 1;
  const std::vector<PacketRecord> blocks = EncodeText(text.bytes);
  const std::uint32_t check_value = TextCheckValue(RecordBytes(blocks.back()));
  std::string message(RecordBytes(
      AppendedMessageRecord(header, number, NameExtPart(path.Given()), UpdateTag(reading),
                            static_cast<std::int32_t>(blocks.size()) + 1, check_value)));
  for (const PacketRecord& block : blocks) message += RecordBytes(block);

  // A copy left with part of a message is never committed: whatever stops the writes, it goes.
  int code = 0;
  try {
    code = WritePacketRecords(packet, 1, RecordBytes(FormatPacketHeader(topic.count, topic.title)),
                              faults);
    if (code == 0) code = WritePacketRecords(packet, write_at, message, faults);
    if (code == 0) {
      code = WritePacketRecords(packet, 1, RecordBytes(FormatPacketHeader(number, topic.title)),
                                faults);
    }
  } catch (...) {
    ClosePacketFile(packet);
    copies.DiscardWorkingCopy(path);
    throw;
  }
  ClosePacketFile(packet);
  if (code != 0) {
    copies.DiscardWorkingCopy(path);
    ReportPacketWriteFailure(path.Given(), code);
  }
  reading.SetCurrentTextCheckValue(check_value);
}

}  // namespace zemp
