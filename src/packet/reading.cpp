#include "packet/reading.h"

#include <algorithm>

#include "packet/check_value.h"
#include "packet/message_box.h"
#include "packet/text_blocks.h"
#include "util/dates.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kNewMarkCutOff = "05/28/94";
constexpr char kNewMark = static_cast<char>(251);

struct ReadingState {
  std::string work_name;
  PacketFile work;
  MessageIndex index;
  TextBuffer text{std::string(1, kTextEndMark)};
  std::uint32_t check_value = 0;
  bool text_has_blocks = false;
};

ReadingState& State() {
  static ReadingState state;
  return state;
}

}  // namespace

void ResetPacketReading() {
  ClosePacketFile(State().work);
  State() = ReadingState{};
}

void CreateMessageIndex() { State().index.clear(); }
void FreeMessageIndex() { MessageIndex().swap(State().index); }
const MessageIndex& CurrentMessageIndex() { return State().index; }

void AllocateTextBuffer() { State().text.bytes.assign(1, kTextEndMark); }
void FreeTextBuffer() { std::string(1, kTextEndMark).swap(State().text.bytes); }
const TextBuffer& LoadedText() { return State().text; }

std::uint32_t CurrentTextCheckValue() { return State().check_value; }
void SetCurrentTextCheckValue(std::uint32_t value) { State().check_value = value; }
bool LoadedTextHasBlocks() { return State().text_has_blocks; }

MessageHeader ReadMessageHeader(PacketFile& packet, std::int32_t n, PacketRecord* raw,
                                bool topic_packet) {
  const PacketRecord record = ReadPacketRecord(packet, n);
  if (raw != nullptr) *raw = record;
  MessageHeader header = ParseMessageHeader(record);
  if (!topic_packet && !IsValidMessage(header)) header = MessageHeader{};
  return header;
}

MessageHeader ReadMessageHeader(std::int32_t n, PacketRecord* raw) {
  return ReadMessageHeader(State().work, n, raw, false);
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

void BuildMessageIndex(std::string_view path, const ReadingStatusHooks& hooks) {
  ReadingState& state = State();
  state.work_name = path;
  OpenPacketFile(path, state.work);
  if (hooks.show) hooks.show("Reading " + std::string(path) + " ..");
  ReadMessageHeader(1);

  // Collected in file order and sorted once. A stable sort of the entries in reverse order of
  // insertion (the new ones last-read first, then those already in the index) leaves equal lines
  // with the later-inserted entry first, as inserting each before its equals would.
  MessageIndex found;
  for (std::int64_t r = 2; r <= state.work.records;) {
    const auto n = static_cast<std::int32_t>(r);
    const MessageHeader h = ReadMessageHeader(n);
    if (IsValidMessage(h)) found.push_back({FormatIndexLine(h).substr(0, 79), n, false});
    r += std::max<std::int32_t>(1, h.blockCount);
  }
  std::reverse(found.begin(), found.end());
  found.insert(found.end(), std::make_move_iterator(state.index.begin()),
               std::make_move_iterator(state.index.end()));
  std::stable_sort(found.begin(), found.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return a.line < b.line; });
  state.index = std::move(found);

  if (hooks.close) hooks.close();
  if (state.index.empty()) ShowFatalMessage("ERROR : Reading Message. NO Message Packets");
}

const std::string& WorkPacketName() { return State().work_name; }
PacketFile& WorkPacket() { return State().work; }
void CloseWorkPacket() { ClosePacketFile(State().work); }

void LoadMessageText(std::int32_t a, std::int32_t b) {
  ReadingState& state = State();
  std::string blocks;
  if (b > 1 && !ReadPacketRecords(state.work, a + 1, b - 1, blocks)) {
    ShowFatalMessage("ERROR : Reading Message. Invalid Number");
  }
  state.text.bytes = DecodeText(blocks);
  state.text_has_blocks = b > 1;
  if (b > 1) {
    state.check_value =
        TextCheckValue(std::string_view(blocks).substr(blocks.size() - kRecordSize));
  }
}

}  // namespace zemp
