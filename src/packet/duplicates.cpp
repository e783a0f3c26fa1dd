#include "packet/duplicates.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "packet/append.h"
#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet/text_blocks.h"
#include "platform/dos_path.h"
#include "util/files.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::size_t kTitleOffset = 63;

struct StoredMessage {
  std::int32_t record = 0;  // its message header record
  std::int32_t blocks = 0;  // its block count
};

// The valid messages of a topic packet found so far, by stored check value, and where the walk
// over its headers goes on when the packet has grown.
struct TopicScan {
  std::int64_t bytes_seen = 0;
  std::int64_t next = 2;
  std::unordered_multimap<std::uint32_t, StoredMessage> by_check;
};

struct DuplicateState {
  PacketExpander expander;
  std::string title;
  std::vector<std::string> touched;
  std::unordered_map<std::string, TopicScan> scans;
};

DuplicateState& State() {
  static DuplicateState state;
  return state;
}

// Walks the message headers not read yet, exactly as a walk from record 2 would meet them.
void CatchUp(TopicScan& scan, PacketFile& packet) {
  if (packet.bytes < scan.bytes_seen) scan = TopicScan{};  // not the packet read before
  std::int64_t r = scan.next;
  while (r <= packet.records) {
    const MessageHeader h = ReadMessageHeader(packet, static_cast<std::int32_t>(r), nullptr, true);
    if (IsValidMessage(h)) {
      scan.by_check.emplace(h.checkValue, StoredMessage{static_cast<std::int32_t>(r), h.blockCount});
    }
    r += std::max<std::int32_t>(1, h.blockCount);
  }
  scan.next = r;
  scan.bytes_seen = packet.bytes;
}

bool StoredTextEquals(PacketFile& packet, const StoredMessage& m, std::string_view text) {
  std::string blocks;
  if (m.blocks > 1 && !ReadPacketRecords(packet, m.record + 1, m.blocks - 1, blocks)) return false;
  return DecodeText(blocks) == text;
}

bool HoldsText(const TopicScan& scan, PacketFile& packet, std::uint32_t check_value,
               std::string_view text) {
  const auto [begin, end] = scan.by_check.equal_range(check_value);
  return std::any_of(begin, end, [&](const auto& entry) {
    return StoredTextEquals(packet, entry.second, text);
  });
}

}  // namespace

void SetPacketExpander(PacketExpander expander) { State().expander = std::move(expander); }

bool IsAlreadyPresent(std::string_view path) {
  DuplicateState& state = State();
  if (!FileExists(path)) return false;
  if (state.expander) {
    switch (state.expander(path)) {
      case ExpandResult::kExpanded:
        state.touched.emplace_back(path);
        break;
      case ExpandResult::kFailed:
        return true;
      case ExpandResult::kNotCompressed:
        break;
    }
  }
  RecoverPacket(path);
  if (!FileExists(path)) return false;  // it was created by an append that did not finish

  PacketFile packet;
  OpenPacketFile(path, packet);
  if (packet.records < 1) return false;
  const PacketRecord first = ReadPacketRecord(packet, 1);
  if (!HasMakerWord(first)) return false;
  state.title = " " + TrimBoth(RecordBytes(first).substr(kTitleOffset)) + " ";

  TopicScan& scan = state.scans[DosFullPath(path)];
  CatchUp(scan, packet);

  const std::string& text = LoadedText().bytes;
  const std::uint32_t stored = StoredTextCheckValue(text);
  const std::uint32_t loaded = LoadedTextHasBlocks() ? CurrentTextCheckValue() : stored;
  return HoldsText(scan, packet, loaded, text) ||
         (stored != loaded && HoldsText(scan, packet, stored, text));
}

const std::string& TopicTitle() { return State().title; }

const std::vector<std::string>& TouchedFiles() { return State().touched; }
void ClearTouchedFiles() { State().touched.clear(); }

void ResetDuplicateCheck() { State() = DuplicateState{}; }

}  // namespace zemp
