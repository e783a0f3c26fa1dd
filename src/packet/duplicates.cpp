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
  std::int32_t records_seen = 0;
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

// Walks the message headers not read yet, exactly as a walk from record 2 would meet them. The
// packet is read in runs of records rather than one header at a time, so the walk costs about one
// sequential read of the part of the packet it covers.
void CatchUp(TopicScan& scan, PacketFile& packet) {
  if (packet.records < scan.records_seen) scan = TopicScan{};  // not the packet read before
  constexpr std::int32_t kRun = 512;
  std::string run;
  std::int64_t run_first = 0, run_count = 0;  // records held in run
  std::int64_t r = scan.next;
  while (r <= packet.records) {
    if (r >= run_first + run_count) {
      run_first = r;
      run_count = std::min<std::int64_t>(kRun, packet.records - r + 1);
      run.clear();
      ReadPacketRecords(packet, static_cast<std::int32_t>(run_first),
                        static_cast<std::int32_t>(run_count), run);
    }
    PacketRecord record;
    std::copy_n(run.data() + (r - run_first) * kRecordSize, kRecordSize, record.begin());
    const MessageHeader h = ParseMessageHeader(record);
    if (IsValidMessage(h)) {
      scan.by_check.emplace(h.checkValue,
                            StoredMessage{static_cast<std::int32_t>(r), h.blockCount});
    }
    r += std::max<std::int32_t>(1, h.blockCount);
  }
  scan.next = r;
  scan.records_seen = packet.records;
}

bool StoredTextEquals(PacketFile& packet, const StoredMessage& m, std::string_view text) {
  std::string blocks;
  if (m.blocks > 1 && !ReadPacketRecords(packet, m.record + 1, m.blocks - 1, blocks)) return false;
  return DecodeText(blocks) == text;
}

bool HoldsText(const TopicScan& scan, PacketFile& packet, std::uint32_t check_value,
               std::string_view text) {
  const auto [begin, end] = scan.by_check.equal_range(check_value);
  return std::any_of(
      begin, end, [&](const auto& entry) { return StoredTextEquals(packet, entry.second, text); });
}

// Steps 4 on of the test on the open packet: its header record, the walk, the candidates.
bool HoldsLoadedText(DuplicateState& state, std::string_view path, PacketFile& packet) {
  if (packet.records < 1) return false;
  const PacketRecord first = ReadPacketRecord(packet, 1);
  if (!HasMakerWord(first)) return false;
  state.title.assign(1, ' ');
  state.title += TrimBoth(RecordBytes(first).substr(kTitleOffset));
  state.title += ' ';

  TopicScan& scan = state.scans[DosFullPath(path)];
  CatchUp(scan, packet);

  const std::string& text = LoadedText().bytes;
  const std::uint32_t stored = StoredTextCheckValue(text);
  const std::uint32_t loaded = LoadedTextHasBlocks() ? CurrentTextCheckValue() : stored;
  return HoldsText(scan, packet, loaded, text) ||
         (stored != loaded && HoldsText(scan, packet, stored, text));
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
  RecoverPacketOnce(path);
  if (!FileExists(path)) return false;  // it was created by an append that did not finish

  PacketFile packet;
  OpenPacketFile(path, packet);
  const bool present = HoldsLoadedText(state, path, packet);
  ClosePacketFile(packet);
  return present;
}

const std::string& TopicTitle() { return State().title; }

const std::vector<std::string>& TouchedFiles() { return State().touched; }
void ClearTouchedFiles() { State().touched.clear(); }

void ResetDuplicateCheck() { State() = DuplicateState{}; }

}  // namespace zemp
