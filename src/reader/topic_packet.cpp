/*
 * Reads topic packets without changing them. ReadTopicInfo and ListTopics take a packet's title
 * and count from one header record: the first record for a plain file, the last for an archive.
 * TopicPacket::Open either reads records straight from the file or first decodes an archive's
 * first member with ExpandCompressed. It decodes into memory, or into a spill file that then
 * replaces the packet file as the source. Open then walks the records, keeping each valid message
 * header and stepping over the rest. ReadRecords hands out whole records numbered from 1, and
 * StoredBlocks uses it for a message's text.
 */
#include "reader/topic_packet.h"

#include <algorithm>
#include <cstring>

#include "lzh/archive_status.h"
#include "lzh/decoder.h"
#include "lzh/file_io.h"
#include "lzh/header.h"
#include "lzh/status_text.h"
#include "util/paths.h"

namespace zemp {
namespace {

// Records read at once while walking a plain packet.
constexpr std::int64_t kWalkChunkRecords = 512;

// Collects decoded bytes in memory.
class StringWriter final : public BlockWriter {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  std::size_t Write(const std::uint8_t* src, std::size_t n) override {
    out_.append(reinterpret_cast<const char*>(src), n);
    return n;
  }

 private:
  std::string& out_;
};

// Reads up to n bytes at offset; false when the file cannot be read there.
bool ReadAt(DosFile& file, std::int64_t offset, std::size_t n, std::string& out) {
  out.resize(n);
  std::size_t got = 0;
  if (file.Seek(offset) != 0 || file.Read(out.data(), n, got) != 0) return false;
  // A read that stops at the end of the file still succeeds, with out cut to the bytes actually
  // read.
  out.resize(got);
  return true;
}

PacketRecord ToRecord(std::string_view bytes) {
  PacketRecord r{};
  // A shorter input leaves the rest of the record zero, because r is value-initialised.
  std::memcpy(r.data(), bytes.data(), std::min(bytes.size(), r.size()));
  return r;
}

std::string DamagedText(std::string_view what) { return "damaged: " + std::string(what); }

// The member header of a compressed packet; found is false (with status saying why) when there is
// none. status is the one io reports to.
HeaderRead FirstMember(DosFileIo& io, ArchiveStatus& status) {
  const long first = FindFirstHeader(io, status);
  return first < 0 ? HeaderRead{} : ReadHeader(io, static_cast<std::uint32_t>(first), status);
}

}  // namespace

namespace {
// Shared by the default argument of every TopicPacket::Open call; each override saves this value
// and restores it.
std::uint32_t memory_expand_limit = kMemoryExpandLimit;
}  // namespace

std::uint32_t MemoryExpandLimit() { return memory_expand_limit; }

MemoryExpandLimitOverride::MemoryExpandLimitOverride(std::uint32_t bytes)
    : before_(memory_expand_limit) {
  memory_expand_limit = bytes;
}
MemoryExpandLimitOverride::~MemoryExpandLimitOverride() { memory_expand_limit = before_; }

bool LooksLikeArchive(std::string_view b) {
  return (b.size() >= 2 && b[0] == 'P' && b[1] == 'K') ||
         (b.size() >= 5 && b[3] == 'l' && b[4] == 'h');
}

TopicInfo ReadTopicInfo(std::string_view path, std::string_view name) {
  TopicInfo t;
  t.name = std::string(name);
  t.path = std::string(path);
  DosFile file;
  if (file.Open(path, DosFile::Mode::kRead) != 0 || file.Size(t.size) != 0) {
    t.fault = "cannot be read";
    return t;
  }
  std::string first;
  if (!ReadAt(file, 0, kRecordSize, first)) {
    t.fault = "cannot be read";
    return t;
  }
  t.compressed = LooksLikeArchive(first);
  std::string header = first;
  // An archive's header copy is its last record. A file smaller than one record, or one that
  // cannot be read there, has none, and the check below reports it as cut short or empty.
  if (t.compressed && !(t.size >= static_cast<std::int64_t>(kRecordSize) &&
                        ReadAt(file, t.size - static_cast<std::int64_t>(kRecordSize), kRecordSize,
                               header))) {
    header.clear();
  }
  if (header.size() < kRecordSize) {
    t.fault = DamagedText(t.size == 0 ? "empty file" : "cut short");
    return t;
  }
  const PacketHeaderInfo info = ParsePacketHeader(ToRecord(header));
  if (!info.recognised) {
    t.fault = DamagedText("no packet header");
    return t;
  }
  t.title = info.title;
  t.count = info.count;
  return t;
}

std::vector<TopicInfo> ListTopics(std::string_view dir) {
  std::vector<TopicInfo> topics;
  DosSearch search;
  for (int code = DosFindFirst(JoinPath(dir, "*.ZMP"), 0, search); code == 0;
       code = DosFindNext(search)) {
    topics.push_back(ReadTopicInfo(JoinPath(dir, search.name), search.name));
  }
  return topics;
}

std::uint32_t ExpandedSize(DosFile& file) {
  ArchiveStatus status = kStatusOk;
  DosFileIo io(file, status);
  const HeaderRead member = FirstMember(io, status);
  return member.found ? member.header.original_size : 0;
}

std::string ExpandCompressed(DosFile& file, BlockWriter& out, ArchiveStatus& status) {
  std::string fault;
  DosFileIo io(file, status);
  const HeaderRead member = FirstMember(io, status);
  // A status already reported takes precedence; with none, the missing member is reported as not
  // an LZH archive.
  if (!member.found) return StatusText(status != 0 ? status : kStatusNotLzh);
  const LzhHeader& h = member.header;
  auto work = NewDecoderBuffers();
  if (!work || !io.Seek(member.data_position)) {
    return StatusText(status != 0 ? status : kStatusOutOfMemory);
  }
  DecodeResult decoded;
  // Only the -lh1- and -lh0- methods are decoded; any other method is refused before a byte is
  // written.
  if (std::memcmp(h.method, "-lh1-", 5) == 0) {
    decoded = LzhDecode(*work, io, h.packed_size, h.original_size, out, nullptr, status);
  } else if (std::memcmp(h.method, "-lh0-", 5) == 0) {
    decoded = CopyStored(*work, io, h.packed_size, out, nullptr, status);
  } else {
    return StatusText(kStatusUnknownMethod);
  }
  if (status != 0) return StatusText(status);
  if (decoded.written != h.original_size || decoded.crc != h.crc) return StatusText(kStatusBadCrc);
  return fault;
}

bool TopicPacket::Open(std::string_view path, std::string_view spill_path,
                       std::uint32_t memory_limit) {
  *this = TopicPacket{};
  path_ = std::string(path);
  std::int64_t size = 0;
  if (file_.Open(path, DosFile::Mode::kRead) != 0 || file_.Size(size) != 0) {
    fault_ = "cannot be read";
    return false;
  }
  std::string first;
  if (!ReadAt(file_, 0, kRecordSize, first)) {
    fault_ = "cannot be read";
    return false;
  }
  compressed_ = LooksLikeArchive(first);
  if (compressed_) {
    std::string why;
    DosFile spill;
    // The spill file is used only when a path is given, the member's plain size exceeds
    // memory_limit (4194304 bytes by default) and the file can be created. Otherwise the packet is
    // expanded in memory.
    if (!spill_path.empty() && ExpandedSize(file_) > memory_limit &&
        spill.Create(spill_path) == 0) {
      ArchiveStatus status = kStatusOk;
      DosFileIo out(spill, status);
      why = ExpandCompressed(file_, out, status);
      const bool written = spill.Close() == 0;
      // From here file_ is the spill file, so every later record read comes from the expanded
      // bytes.
      file_.Close();
      if (!written || file_.Open(spill_path, DosFile::Mode::kRead) != 0 || file_.Size(size) != 0) {
        fault_ = "cannot be expanded into " + std::string(spill_path);
        return false;
      }
    } else {
      in_memory_ = true;
      ArchiveStatus status = kStatusOk;
      StringWriter out(expanded_);
      why = ExpandCompressed(file_, out, status);
      file_.Close();
      size = static_cast<std::int64_t>(expanded_.size());
    }
    // A failed expansion keeps whatever was written and walks it, with the fault saying why.
    if (!why.empty()) fault_ = DamagedText(why);
  }
  // Records are whole kRecordSize units; a trailing partial record is left out here and reported
  // after the walk.
  records_ = size / static_cast<std::int64_t>(kRecordSize);
  if (records_ < 1) {
    if (fault_.empty()) fault_ = DamagedText(size == 0 ? "empty file" : "cut short");
    // A packet with no whole record still opens, since the file was read; the fault says whether
    // it is empty or cut short.
    return true;
  }

  // The walk reads a chunk of records at a time and steps from header to header within it.
  std::string chunk;
  std::int64_t chunk_first = 0;
  // Gives record r (numbered from 1) from a cached chunk. When r lies outside the chunk, it reads
  // up to 512 records starting at r. An empty view means the read came up short.
  auto record = [&](std::int64_t r) -> std::string_view {
    if (chunk.empty() || r < chunk_first ||
        r >= chunk_first + static_cast<std::int64_t>(chunk.size() / kRecordSize)) {
      chunk.clear();
      chunk_first = r;
      ReadRecords(r, std::min(kWalkChunkRecords, records_ - r + 1), chunk);
    }
    const auto at = static_cast<std::size_t>(r - chunk_first) * kRecordSize;
    if (at + kRecordSize > chunk.size()) return {};
    return std::string_view(chunk).substr(at, kRecordSize);
  };

  const std::string_view head = record(1);
  header_ = ParsePacketHeader(ToRecord(head));
  // Each fault is recorded only when none is set yet, so fault_ keeps the first one found.
  if (!header_.recognised && fault_.empty()) fault_ = DamagedText("no packet header");
  bool stray = false;
  for (std::int64_t r = 2; r <= records_;) {
    const std::string_view bytes = record(r);
    if (bytes.empty()) {
      if (fault_.empty()) fault_ = DamagedText("cannot be read past record " + std::to_string(r));
      break;
    }
    MessageHeader h = ParseMessageHeader(ToRecord(bytes));
    if (!IsValidMessage(h)) {
      stray = true;
      ++r;
      continue;
    }
    // A blockCount of 0 counts as one record. A message running past the last record is still
    // listed, with a fault.
    if (r + std::max<std::int64_t>(h.blockCount, 1) - 1 > records_ && fault_.empty()) {
      fault_ = DamagedText("message " + std::to_string(h.number) + " cut short");
    }
    messages_.push_back({static_cast<std::int32_t>(r), std::move(h), false});
    r += std::max<std::int32_t>(1, messages_.back().header.blockCount);
  }
  if (stray && fault_.empty()) fault_ = DamagedText("records that are not messages");
  if (static_cast<std::size_t>(size % static_cast<std::int64_t>(kRecordSize)) != 0 &&
      fault_.empty()) {
    fault_ = DamagedText("partial record at the end");
  }
  return true;
}

// Appends records first to first + count - 1, clipped to the packet's last record. Asking for no
// records, or starting at record 0, appends nothing and returns true.
bool TopicPacket::ReadRecords(std::int64_t first, std::int64_t count, std::string& out) {
  if (first < 1 || count <= 0) return true;
  const std::int64_t last = std::min(records_, first + count - 1);
  if (last < first) return true;
  const auto offset = static_cast<std::size_t>(first - 1) * kRecordSize;
  const auto n = static_cast<std::size_t>(last - first + 1) * kRecordSize;
  if (in_memory_) {
    out.append(expanded_, offset, n);
    return true;
  }
  std::string bytes;
  if (!ReadAt(file_, static_cast<std::int64_t>(offset), n, bytes)) return false;
  // Cuts a short read to whole records, so callers never receive a partial record.
  bytes.resize(bytes.size() / kRecordSize * kRecordSize);
  out += bytes;
  return true;
}

std::string TopicPacket::StoredBlocks(const MessageEntry& message) {
  std::string blocks;
  // Reads the blocks after the header record; a blockCount of 0 or 1 asks for none.
  ReadRecords(message.record + 1, message.header.blockCount - 1, blocks);
  return blocks;
}

}  // namespace zemp
