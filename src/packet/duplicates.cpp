#include "packet/duplicates.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "packet/packet_file.h"
#include "packet/reading.h"
#include "packet/text_blocks.h"
#include "packet/working_copy.h"
#include "util/files.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::size_t kTitleOffset = 63;

}  // namespace

// Reads the records not read yet as message headers. Every record is looked at, not only those a
// walk by block counts would meet: a block count that is wrong (a packet cut short, a damaged
// record) would otherwise hide the messages behind it, and the message appended after it would be
// missed by every later run and appended again. A text block read as a header can only match when
// the records after it hold the very text, which is then in the packet all the same.
// The packet is read in runs of records, about one sequential read of the part it covers.
void DuplicateCheck::CatchUp(TopicScan& scan, PacketFile& packet) {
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

namespace {

// The text as AppendMessage stores it, loaded again.
std::string StoredTextLoaded(std::string_view text) {
  std::string blocks;
  for (const PacketRecord& block : EncodeText(text)) blocks += RecordBytes(block);
  return DecodeText(blocks);
}

bool StoredTextEquals(PacketFile& packet, std::int32_t record, std::int32_t blocks,
                      std::string_view text) {
  std::string bytes;
  if (blocks > 1 && !ReadPacketRecords(packet, record + 1, blocks - 1, bytes)) return false;
  return DecodeText(bytes) == text;
}

}  // namespace

bool DuplicateCheck::HoldsText(const TopicScan& scan, PacketFile& packet,
                               std::uint32_t check_value, std::string_view text) {
  const auto [begin, end] = scan.by_check.equal_range(check_value);
  return std::any_of(begin, end, [&](const auto& entry) {
    return StoredTextEquals(packet, entry.second.record, entry.second.blocks, text);
  });
}

// The test on the open packet: its header record, the records not read yet, the candidates.
bool DuplicateCheck::HoldsLoadedText(const PacketPath& path, PacketFile& packet,
                                     const WorkPacketReader& reading) {
  if (packet.records < 1) return false;
  const PacketRecord first = ReadPacketRecord(packet, 1);
  if (!HasMakerWord(first)) return false;
  title_.assign(1, ' ');
  title_ += TrimBoth(RecordBytes(first).substr(kTitleOffset));
  title_ += ' ';

  TopicScan& scan = scans_[path.Full()];
  CatchUp(scan, packet);

  // The message as published, or as AppendMessage stored it: its own check value, and the text
  // loaded back from the blocks it wrote (a CR without LF was stored as a line end).
  const std::string& text = reading.LoadedText().bytes;
  const std::uint32_t stored = StoredTextCheckValue(text);
  const std::uint32_t loaded =
      reading.LoadedTextHasBlocks() ? reading.CurrentTextCheckValue() : stored;
  const std::string stored_text = StoredTextLoaded(text);
  return HoldsText(scan, packet, loaded, text) ||
         ((stored != loaded || stored_text != text) &&
          HoldsText(scan, packet, stored, stored_text));
}

bool DuplicateCheck::IsAlreadyPresent(const PacketPath& packet_path,
                                      const WorkPacketReader& reading, WorkingCopies& copies) {
  const std::string& path = packet_path.Given();
  copies.RemoveLeftoverCopyOnce(packet_path);
  // A packet appended to in this run is read in its working copy (plain, as it was expanded
  // when first met).
  const std::string current = copies.CurrentPacketPath(packet_path);
  if (current == path) {
    if (!FileExists(path)) return false;
    if (expander_) {
      switch (expander_(path)) {
        case ExpandResult::kExpanded:
          touched_.emplace_back(path);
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
  const bool present = HoldsLoadedText(packet_path, packet, reading);
  ClosePacketFile(packet);
  return present;
}

}  // namespace zemp
