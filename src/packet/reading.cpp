/*
 * Keeps the open work packet for the run. BuildMessageIndex opens it and collects the valid
 * headers into the sorted index. LoadMessageText then decodes one message's text blocks and takes
 * the check value from the last one. Header reads go through ReadPacketRecord, so a record number
 * outside the file ends the run.
 */
#include "packet/reading.h"

#include <algorithm>

#include "packet/check_value.h"
#include "packet/message_box.h"
#include "packet/text_blocks.h"
#include "util/dates.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr char kNewMarkCutOff[] = "05/28/94";
constexpr char kNewMark = static_cast<char>(251);

}  // namespace

WorkPacketReader::~WorkPacketReader() { CloseQuietly(); }

WorkPacketReader& WorkPacketReader::operator=(WorkPacketReader&& other) noexcept {
  if (this != &other) {
    // The reader's own work packet is closed before the other's is taken over, so it is not left
    // open.
    CloseQuietly();
    work_name_ = std::move(other.work_name_);
    work_ = std::move(other.work_);
    index_ = std::move(other.index_);
    text_ = std::move(other.text_);
    check_value_ = other.check_value_;
    text_has_blocks_ = other.text_has_blocks_;
  }
  return *this;
}

MessageHeader ReadMessageHeader(PacketFile& packet, std::int32_t n, PacketRecord* raw,
                                bool topic_packet) {
  const PacketRecord record = ReadPacketRecord(packet, n);
  if (raw != nullptr) *raw = record;
  MessageHeader header = ParseMessageHeader(record);
  // Only the work packet's invalid headers are zeroed. A topic packet's header comes back as
  // parsed for its caller to judge.
  if (!topic_packet && !IsValidMessage(header)) header = MessageHeader{};
  return header;
}

MessageHeader WorkPacketReader::ReadMessageHeader(std::int32_t n, PacketRecord* raw) {
  return zemp::ReadMessageHeader(work_, n, raw, false);
}

std::string FormatIndexLine(const MessageHeader& header) {
  std::string line = NumberText(header.conference, 5, true);
  line += ' ';
  line += NumberText(header.number, 5, true);
  line += ' ';
  line += PadRight(header.to, 11);
  line += ' ';
  line += PadRight(header.from, 20);
  line += ' ';
  line += DayNumber(header.date) > DayNumber(kNewMarkCutOff) ? kNewMark : ' ';
  line += ' ';
  line += header.subject;
  return line;
}

void WorkPacketReader::BuildMessageIndex(std::string_view path, const ReadingStatusHooks& hooks) {
  work_name_ = path;
  OpenPacketFile(path, work_);
  if (hooks.show) hooks.show("Reading " + std::string(path) + " ..");
  // Reading record 1 makes an empty packet stop with the invalid-number error before any scan.
  ReadMessageHeader(1);

  // Collected in file order and sorted once. A stable sort of the entries in reverse order of
  // insertion (the new ones last-read first, then those already in the index) leaves equal lines
  // with the later-inserted entry first, as inserting each before its equals would.
  MessageIndex found;
  // r is 64-bit so that adding a block count cannot wrap. A count below 1 steps by one record, so
  // the loop always advances. A header at 2 with 3 blocks puts the next header at 5.
  for (std::int64_t r = 2; r <= work_.records;) {
    const auto n = static_cast<std::int32_t>(r);
    const MessageHeader h = ReadMessageHeader(n);
    if (IsValidMessage(h)) found.push_back({FormatIndexLine(h).substr(0, 79), n, false});
    r += std::max<std::int32_t>(1, h.blockCount);
  }
  std::reverse(found.begin(), found.end());
  found.insert(found.end(), std::make_move_iterator(index_.begin()),
               std::make_move_iterator(index_.end()));
  std::stable_sort(found.begin(), found.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return a.line < b.line; });
  index_ = std::move(found);

  if (hooks.close) hooks.close();
  // This comes after the close hook, so the status window is gone before the fatal box.
  if (index_.empty()) ShowFatalMessage("ERROR : Reading Message. NO Message Packets");
}

void WorkPacketReader::CloseWorkPacket() { ClosePacketFile(work_); }

void WorkPacketReader::CloseQuietly() noexcept {
  // A close that fails shows the error box, which ends the run: not from a destructor.
  try {
    ClosePacketFile(work_);
  } catch (...) {
  }
}

void WorkPacketReader::LoadMessageText(std::int32_t a, std::int32_t b) {
  std::string blocks;
  // b counts the header record, so the text is records a+1 to a+b-1. With b ≤ 1 an empty string is
  // decoded.
  if (b > 1 && !ReadPacketRecords(work_, a + 1, b - 1, blocks)) {
    ShowFatalMessage("ERROR : Reading Message. Invalid Number");
  }
  text_.bytes = DecodeText(blocks);
  text_has_blocks_ = b > 1;
  if (b > 1) {
    // The last 128 bytes are record a+b-1. With a = 10 and b = 4, records 11 to 13 are read and
    // the check runs over 13. With no blocks the previous value stays.
    check_value_ =
        TextCheckValue(std::string_view(blocks).substr(blocks.size() - kRecordSize));
  }
}

}  // namespace zemp
