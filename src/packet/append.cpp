#include "packet/append.h"

#include <algorithm>
#include <cstring>

#include "packet/check_value.h"
#include "packet/message_box.h"
#include "packet/text_blocks.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kUndoMagic = "ZEMPUNDO";
constexpr std::int64_t kRecordBytes = static_cast<std::int64_t>(kRecordSize);

// What the undo record holds: enough to put the packet back byte for byte, and the header
// records the append writes, to tell a packet interrupted by us from one changed since.
struct UndoRecord {
  bool existed = false;
  std::int64_t size = 0;      // original byte size
  std::string head;           // original bytes 0 .. min(size, 128)
  std::string tail;           // original bytes from the last whole record's end to size
  PacketRecord first_header;  // record 1 written before the message
  PacketRecord final_header;  // record 1 written after it
};

void PutNumber(std::string& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFFu);
}

std::uint64_t TakeNumber(std::string_view& in, int bytes) {
  std::uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[k])) << (8 * k);
  in.remove_prefix(bytes);
  return v;
}

std::string EncodeUndo(const UndoRecord& u) {
  std::string out(kUndoMagic);
  out += u.existed ? '\1' : '\0';
  PutNumber(out, static_cast<std::uint64_t>(u.size), 8);
  PutNumber(out, u.head.size(), 1);
  out += u.head;
  PutNumber(out, u.tail.size(), 1);
  out += u.tail;
  out += RecordBytes(u.first_header);
  out += RecordBytes(u.final_header);
  PutNumber(out, Crc32Update(kTextCheckStart, out), 4);
  return out;
}

// False for anything but a whole, intact undo record.
bool DecodeUndo(std::string_view in, UndoRecord& u) {
  if (in.size() < 4) return false;
  std::string_view stored = in.substr(in.size() - 4);
  if (Crc32Update(kTextCheckStart, in.substr(0, in.size() - 4)) != TakeNumber(stored, 4)) {
    return false;
  }
  in.remove_suffix(4);
  const std::size_t fixed = kUndoMagic.size() + 1 + 8 + 1 + 1 + 2 * kRecordSize;
  if (in.size() < fixed || in.substr(0, kUndoMagic.size()) != kUndoMagic) return false;
  in.remove_prefix(kUndoMagic.size());
  u.existed = in[0] != 0;
  in.remove_prefix(1);
  u.size = static_cast<std::int64_t>(TakeNumber(in, 8));
  const std::size_t head = TakeNumber(in, 1);
  if (in.size() < head + 1) return false;
  u.head = in.substr(0, head);
  in.remove_prefix(head);
  const std::size_t tail = TakeNumber(in, 1);
  if (in.size() != tail + 2 * kRecordSize) return false;
  u.tail = in.substr(0, tail);
  in.remove_prefix(tail);
  std::memcpy(u.first_header.data(), in.data(), kRecordSize);
  std::memcpy(u.final_header.data(), in.data() + kRecordSize, kRecordSize);
  return true;
}

bool IsPrefixOf(std::string_view part, const PacketRecord& record) {
  return part.size() <= kRecordSize && RecordBytes(record).substr(0, part.size()) == part;
}

// True when the packet can only be in a state the append left it in: not shorter than before,
// and its first record (or what there is of it) the original one or one the append wrote.
bool UndoFits(const UndoRecord& u, PacketFile& packet) {
  if (packet.bytes < u.size) return false;
  std::string head;
  head.resize(static_cast<std::size_t>(std::min<std::int64_t>(packet.bytes, kRecordBytes)));
  std::size_t done = 0;
  if (packet.file.Seek(0) != 0 || packet.file.Read(head.data(), head.size(), done) != 0 ||
      done != head.size()) {
    return false;
  }
  if (IsPrefixOf(head, u.first_header) || IsPrefixOf(head, u.final_header)) return true;
  return u.existed && head.substr(0, u.head.size()) == u.head;
}

// Puts the packet back as the undo record describes it. 0 or the DOS code of the failure.
int RollBack(const UndoRecord& u, PacketFile& packet) {
  if (!u.existed) {
    ClosePacketFile(packet);
    return ErasePacketFile(packet.path);
  }
  int code = TruncatePacketFile(packet, u.size);
  const std::int64_t tail_at = u.size - static_cast<std::int64_t>(u.tail.size());
  if (code == 0 && !u.tail.empty()) code = WritePacketBytes(packet, tail_at, u.tail);
  if (code == 0 && !u.head.empty()) code = WritePacketBytes(packet, 0, u.head);
  return code;
}

bool ReadUndo(std::string_view undo_name, UndoRecord& u) {
  DosFile file;
  if (file.Open(undo_name, DosFile::Mode::kRead) != 0) return false;
  std::int64_t size = 0;
  if (file.Size(size) != 0 || size > 4096) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  if (file.Read(bytes.data(), bytes.size(), done) != 0 || done != bytes.size()) return false;
  return DecodeUndo(bytes, u);
}

int WriteUndo(std::string_view undo_name, const UndoRecord& u) {
  PacketFile undo;
  undo.path = undo_name;
  int code = undo.file.Create(undo_name);
  if (code == 0) code = WritePacketBytes(undo, 0, EncodeUndo(u));
  if (code == 0) code = undo.file.Close();
  if (code != 0) {
    ClosePacketFile(undo);
    ErasePacketFile(undo_name);
  }
  return code;
}

[[noreturn]] void ReportWriteFailure(std::string_view path, int code, bool restored) {
  std::string text = "ERROR : Writing ";
  text += NameExtPart(path);
  text += code == kDosDiskWriteError ? " : Disk Full." : " : DOS Error " + std::to_string(code) + '.';
  text += restored ? " File Unchanged" : " File Restored At Next Run";
  ShowFatalMessage(text);
}

}  // namespace

TopicHeader ReadTopicHeader(PacketFile& packet) {
  TopicHeader result;
  if (packet.records < 1) return result;
  const PacketHeaderInfo info = ParsePacketHeader(ReadPacketRecord(packet, 1));
  if (info.recognised) {
    result.title = info.title;
    result.count = info.count;
  }
  return result;
}

std::string UpdateTag() { return NamePart(WorkPacketName()); }

PacketRecord AppendedMessageRecord(const MessageHeader& source, std::int32_t number,
                                   std::string_view packet_name, std::int32_t block_count,
                                   std::uint32_t check_value) {
  MessageHeader h;
  h.status = ' ';
  h.number = number;
  h.date = source.date;
  h.time = source.time;
  h.to = source.to;
  h.from = source.from;
  h.subject = source.subject;
  h.topic = UpdateTag();
  h.checkValue = check_value;
  h.blockCount = block_count;
  h.activeFlag = ' ';
  h.conference = static_cast<std::uint16_t>(PacketNameHash(UpperCaseStr(packet_name)) & 0xFFFFu);
  h.logicalNumber = 0x2020;  // two spaces
  h.netTag = ' ';
  return FormatMessageHeader(h);
}

std::string UndoRecordName(std::string_view path) { return std::string(path) + ".UNDO"; }

bool RecoverPacket(std::string_view path) {
  const std::string undo_name = UndoRecordName(path);
  if (!FileExists(undo_name)) return false;
  UndoRecord u;
  bool restored = false;
  if (ReadUndo(undo_name, u)) {
    PacketFile packet;
    if (FileExists(path)) {
      OpenPacketFile(path, packet);
      if (UndoFits(u, packet)) {
        if (int code = RollBack(u, packet); code != 0) ReportWriteFailure(path, code, false);
        restored = true;
      }
    }
  }
  ErasePacketFile(undo_name);
  return restored;
}

void AppendMessage(std::string_view path, const MessageHeader& header, const TextBuffer& text) {
  RecoverPacket(path);

  UndoRecord u;
  TopicHeader topic{"", 0};
  PacketFile packet;
  u.existed = FileExists(path);
  if (u.existed) {
    OpenPacketFile(path, packet);
    topic = ReadTopicHeader(packet);
    u.size = packet.bytes;
    const std::int64_t whole = static_cast<std::int64_t>(packet.records) * kRecordBytes;
    std::string bytes;
    ReadPacketRecords(packet, 1, std::min<std::int32_t>(packet.records, 1), bytes);
    if (packet.bytes > whole) {  // the trailing partial record, overwritten by the append
      std::string tail(static_cast<std::size_t>(packet.bytes - whole), '\0');
      std::size_t done = 0;
      if (packet.file.Seek(whole) == 0 && packet.file.Read(tail.data(), tail.size(), done) == 0) {
        tail.resize(done);
      }
      if (packet.records == 0) bytes = tail;
      u.tail = tail;
    }
    u.head = bytes;
  }

  // The message goes after the last whole record, never over the packet header record.
  const std::int64_t write_at = std::max<std::int64_t>(kRecordBytes, packet.records * kRecordBytes);
  const std::int32_t number = topic.count + 1;
  const std::vector<PacketRecord> blocks = EncodeText(text.bytes);
  const std::uint32_t check_value = TextCheckValue(RecordBytes(blocks.back()));
  std::string message(RecordBytes(AppendedMessageRecord(
      header, number, NameExtPart(path), static_cast<std::int32_t>(blocks.size()) + 1, check_value)));
  for (const PacketRecord& block : blocks) message += RecordBytes(block);
  u.first_header = FormatPacketHeader(topic.count, topic.title);
  u.final_header = FormatPacketHeader(number, topic.title);

  const std::string undo_name = UndoRecordName(path);
  if (int code = WriteUndo(undo_name, u); code != 0) ReportWriteFailure(path, code, true);
  if (!u.existed) CreatePacketFile(path, packet);

  int code = WritePacketBytes(packet, 0, RecordBytes(u.first_header));
  if (code == 0) code = WritePacketBytes(packet, write_at, message);
  if (code == 0) code = WritePacketBytes(packet, 0, RecordBytes(u.final_header));
  if (code != 0) {
    const bool restored = RollBack(u, packet) == 0;
    ClosePacketFile(packet);
    if (restored) ErasePacketFile(undo_name);
    ReportWriteFailure(path, code, restored);
  }
  ClosePacketFile(packet);
  ErasePacketFile(undo_name);
  SetCurrentTextCheckValue(check_value);
}

}  // namespace zemp
