#pragma once
// Reading the collection's topic packets without ever changing them: the summary of a packet from
// its header record alone (for a compressed packet the header copy at its end), and a whole topic
// opened for reading, plain packets from their file and compressed ones expanded in memory. A
// damaged packet is read as far as it goes and says what is wrong with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lzh/archive_status.h"
#include "lzh/block_io.h"
#include "packet/records.h"
#include "platform/dos_fs.h"

namespace zemp {

// One topic packet of the collection directory, as the topic list shows it.
struct TopicInfo {
  std::string name;  // the file's name as the directory holds it ("CRT.ZMP")
  std::string path;  // its DOS path
  std::string title;
  std::int32_t count = 0;
  bool compressed = false;
  std::int64_t size = 0;
  std::string fault;  // empty when the header record reads
};

// The summary of one packet: title and count from its header record (plain) or from the header
// copy at its end (compressed), nothing expanded.
TopicInfo ReadTopicInfo(std::string_view path, std::string_view name);

// Every packet file (*.ZMP) of a directory in byte order of the names, GREP packets included.
std::vector<TopicInfo> ListTopics(std::string_view dir);

// True when the first bytes are those of an archive ("PK" at 0 or "lh" at 3).
bool LooksLikeArchive(std::string_view first_bytes);

// A message of an open topic: the record of its header, the header, and the reader's tag.
struct MessageEntry {
  std::int32_t record = 0;
  MessageHeader header;
  bool tagged = false;
};

// Decodes the plain packet of a compressed packet file into out (as many bytes as can be had).
// Gives an empty text, or what went wrong. status is the one out reports to (0 at the start); the
// reads and the decoding note theirs there too.
std::string ExpandCompressed(DosFile& file, BlockWriter& out, ArchiveStatus& status);

// The plain size a compressed packet file's member header gives (0 when it has none).
std::uint32_t ExpandedSize(DosFile& file);

// Compressed topics up to this plain size are expanded in memory; larger ones, when a spill file
// is given, into that file, so that memory holds one topic's index and one message.
inline constexpr std::uint32_t kMemoryExpandLimit = 4u << 20;
// The limit in force: kMemoryExpandLimit unless a MemoryExpandLimitOverride lives.
std::uint32_t MemoryExpandLimit();

// Lowers (or raises) the limit while it lives and puts the one before back when it ends: a test
// holds one so that a small topic takes the spill file's path.
class MemoryExpandLimitOverride {
 public:
  explicit MemoryExpandLimitOverride(std::uint32_t bytes);
  ~MemoryExpandLimitOverride();
  MemoryExpandLimitOverride(const MemoryExpandLimitOverride&) = delete;
  MemoryExpandLimitOverride& operator=(const MemoryExpandLimitOverride&) = delete;

 private:
  std::uint32_t before_;
};

class TopicPacket {
 public:
  // Opens the packet and walks its messages as the message index does: a valid header starts a
  // message, anything else is stepped over record by record. False when the file cannot be read
  // at all; Fault() then says why. A packet read only in part opens with a fault. A compressed
  // packet whose plain size exceeds memory_limit is expanded into spill_path (a private file,
  // replaced at the next opening) when one is given, else in memory.
  bool Open(std::string_view path, std::string_view spill_path = {},
            std::uint32_t memory_limit = MemoryExpandLimit());

  const std::string& Path() const { return path_; }
  const PacketHeaderInfo& Header() const { return header_; }
  bool Compressed() const { return compressed_; }
  const std::string& Fault() const { return fault_; }
  std::vector<MessageEntry>& Messages() { return messages_; }
  const std::vector<MessageEntry>& Messages() const { return messages_; }

  // The stored text blocks of a message: whole records after its header, as many of its blocks
  // as the packet holds.
  std::string StoredBlocks(const MessageEntry& message);

 private:
  bool ReadRecords(std::int64_t first, std::int64_t count, std::string& out);

  std::string path_;
  DosFile file_;
  std::string expanded_;  // the plain packet of a compressed one expanded in memory
  bool compressed_ = false;
  bool in_memory_ = false;  // records come from expanded_, not from file_
  std::int64_t records_ = 0;
  PacketHeaderInfo header_;
  std::string fault_;
  std::vector<MessageEntry> messages_;
};

}  // namespace zemp
