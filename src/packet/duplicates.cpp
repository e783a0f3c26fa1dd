#include "packet/duplicates.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet/text_blocks.h"
#include "packet/working_copy.h"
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

// The valid messages of a topic packet found so far, by stored check value, and the record where
// the reading goes on when the packet has grown.
struct TopicScan {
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

// Reads the records not read yet as message headers. Every record is looked at, not only those a
// walk by block counts would meet: a block count that is wrong (a packet cut short, a damaged
// record) would otherwise hide the messages behind it, and the message appended after it would be
// missed by every later run and appended again. A text block read as a header can only match when
// the records after it hold the very text, which is then in the packet all the same.
// The packet is read in runs of records, about one sequential read of the part it covers.
void CatchUp(TopicScan& scan, PacketFile& packet) {
  if (packet.records < scan.next - 1) scan = TopicScan{};  // not the packet read before
  constexpr std::int32_t kRun = 512;
  std::string run;
  for (std::int64_t first = scan.next; first <= packet.records; first += kRun) {
    const auto count =
        static_cast<std::int32_t>(std::min<std::int64_t>(kRun, packet.records - first + 1));
    run.clear();
    ReadPacketRecords(packet, static_cast<std::int32_t>(first), count, run);
    for (std::int32_t k = 0; k < count; ++k) {
      PacketRecord record;
      std::copy_n(run.data() + static_cast<std::size_t>(k) * kRecordSize, kRecordSize,
                  record.begin());
      const MessageHeader h = ParseMessageHeader(record);
      if (IsValidMessage(h)) {
        scan.by_check.emplace(h.checkValue,
                              StoredMessage{static_cast<std::int32_t>(first + k), h.blockCount});
      }
    }
  }
  scan.next = std::int64_t{packet.records} + 1;
}

// The text as AppendMessage stores it, loaded again.
std::string StoredTextLoaded(std::string_view text) {
  std::string blocks;
  for (const PacketRecord& block : EncodeText(text)) blocks += RecordBytes(block);
  return DecodeText(blocks);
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

// The test on the open packet: its header record, the records not read yet, the candidates.
bool HoldsLoadedText(DuplicateState& state, std::string_view path, PacketFile& packet) {
  if (packet.records < 1) return false;
  const PacketRecord first = ReadPacketRecord(packet, 1);
  if (!HasMakerWord(first)) return false;
  state.title.assign(1, ' ');
  state.title += TrimBoth(RecordBytes(first).substr(kTitleOffset));
  state.title += ' ';

  TopicScan& scan = state.scans[DosFullPath(path)];
  CatchUp(scan, packet);

  // The message as published, or as AppendMessage stored it: its own check value, and the text
  // loaded back from the blocks it wrote (a CR without LF was stored as a line end).
  const std::string& text = LoadedText().bytes;
  const std::uint32_t stored = StoredTextCheckValue(text);
  const std::uint32_t loaded = LoadedTextHasBlocks() ? CurrentTextCheckValue() : stored;
  const std::string stored_text = StoredTextLoaded(text);
  return HoldsText(scan, packet, loaded, text) ||
         ((stored != loaded || stored_text != text) &&
          HoldsText(scan, packet, stored, stored_text));
}

}  // namespace

void SetPacketExpander(PacketExpander expander) { State().expander = std::move(expander); }

bool IsAlreadyPresent(std::string_view path) {
  DuplicateState& state = State();
  RemoveLeftoverCopyOnce(path);
  // A packet appended to in this run is read in its working copy (plain, as it was expanded
  // when first met).
  const std::string current = CurrentPacketPath(path);
  if (current == path) {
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
  }

  PacketFile packet;
  OpenPacketFile(current, packet);
  const bool present = HoldsLoadedText(state, path, packet);
  ClosePacketFile(packet);
  return present;
}

const std::string& TopicTitle() { return State().title; }

const std::vector<std::string>& TouchedFiles() { return State().touched; }
void ClearTouchedFiles() { State().touched.clear(); }

void ResetDuplicateCheck() { State() = DuplicateState{}; }

}  // namespace zemp
