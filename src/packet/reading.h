#pragma once
// Reading the work packet (the distribution packet copied out by the installer): message header
// records by number, the message index in the order of its index lines, and the text of one
// message at a time with its text check value. The work packet stays open from
// BuildMessageIndex until CloseWorkPacket or the reader's end.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/packet_file.h"
#include "packet/records.h"

namespace zemp {

struct IndexEntry {
  std::string line;         // FormatIndexLine of the message, at most 79 characters
  std::int32_t record = 0;  // record number of its message header record
  bool tagged = false;      // never set in these programs
};
// Entries in ascending byte order of their lines; equal lines in reverse order of insertion.
using MessageIndex = std::vector<IndexEntry>;

// One loaded message text: CR LF line ends, tabs expanded, ending with the end mark (byte 26).
// Its size is the text length (1 for an empty text). It grows to any size.
struct TextBuffer {
  std::string bytes;
  std::size_t Length() const { return bytes.size(); }
};

// Reads record number n of an open packet: the raw record and its parsed header. A number outside
// the file is reported as "ERROR : Reading Message. Invalid Number", fatal. An invalid header
// comes back all zero, or, for a topic packet, with only status and number set.
MessageHeader ReadMessageHeader(PacketFile& packet, std::int32_t n, PacketRecord* raw = nullptr,
                                bool topic_packet = false);

// The index line of a message: conference and number as five-digit zero-filled numbers, to (11)
// and from (20) padded or cut, the new-mark (byte 251 for a date after 05/28/94, else a space)
// and the subject as stored, separated by single spaces.
std::string FormatIndexLine(const MessageHeader& header);

// Screen hooks of BuildMessageIndex: the status window shown while the packet is read ("Reading "
// + file name + " ..") and its closing. Both may be empty (no window).
struct ReadingStatusHooks {
  std::function<void(std::string_view text)> show;
  std::function<void()> close;
};

// The work packet of one run with its message index, the text buffer and the current text check
// value. A fresh reader has an empty index and an empty text (the end mark alone); its end closes
// the work packet. Movable, not copyable (it holds the open work packet).
class WorkPacketReader {
 public:
  WorkPacketReader() = default;
  ~WorkPacketReader();
  WorkPacketReader(WorkPacketReader&& other) noexcept = default;
  WorkPacketReader& operator=(WorkPacketReader&& other) noexcept;
  WorkPacketReader(const WorkPacketReader&) = delete;
  WorkPacketReader& operator=(const WorkPacketReader&) = delete;

  // Opens the work packet and fills the message index from its valid message headers. A packet
  // of no records stops the run with "ERROR : Reading Message. Invalid Number", one without a
  // valid message with "ERROR : Reading Message. NO Message Packets" (both fatal).
  void BuildMessageIndex(std::string_view path, const ReadingStatusHooks& hooks = {});
  const MessageIndex& CurrentMessageIndex() const { return index_; }

  // The work packet's file name as given to BuildMessageIndex, and its open file.
  const std::string& WorkPacketName() const { return work_name_; }
  PacketFile& WorkPacket() { return work_; }
  void CloseWorkPacket();

  // ReadMessageHeader on the work packet.
  MessageHeader ReadMessageHeader(std::int32_t n, PacketRecord* raw = nullptr);

  // Loads the text of the work packet's message whose header is record a and which has b
  // records: fills the text buffer and, when b > 1, sets the current text check value from
  // record a + b - 1. Records beyond the file stop the run with
  // "ERROR : Reading Message. Invalid Number".
  void LoadMessageText(std::int32_t a, std::int32_t b);
  // The text loaded last.
  const TextBuffer& LoadedText() const { return text_; }
  // True when the message loaded last had at least one text block.
  bool LoadedTextHasBlocks() const { return text_has_blocks_; }

  // The current text check value: the register over the last text block loaded (or written by
  // AppendMessage). Unchanged by a load of a message without text blocks.
  std::uint32_t CurrentTextCheckValue() const { return check_value_; }
  void SetCurrentTextCheckValue(std::uint32_t value) { check_value_ = value; }

 private:
  void CloseQuietly() noexcept;

  std::string work_name_;
  PacketFile work_;
  MessageIndex index_;
  TextBuffer text_{std::string(1, kTextEndMark)};
  std::uint32_t check_value_ = 0;
  bool text_has_blocks_ = false;
};

}  // namespace zemp
