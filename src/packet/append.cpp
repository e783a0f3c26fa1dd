#include "packet/append.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "packet/check_value.h"
#include "packet/message_box.h"
#include "packet/text_blocks.h"
#include "platform/dos_path.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

// The packets met in this run (full paths), whose undo records have been looked for.
std::unordered_set<std::string>& MetPackets() {
  static std::unordered_set<std::string> met;
  return met;
}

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
  for (int k = 0; k < bytes; ++k) {
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[k])) << (8 * k);
  }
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

// The size, first record and trailing partial record of an existing packet, read as bytes.
bool CaptureOriginal(std::string_view path, UndoRecord& u) {
  DosFile file;
  if (file.Open(path, DosFile::Mode::kRead) != 0 || file.Size(u.size) != 0) return false;
  const std::int64_t whole = u.size / kRecordBytes * kRecordBytes;
  auto read_at = [&](std::int64_t offset, std::int64_t n, std::string& out) {
    out.assign(static_cast<std::size_t>(n), '\0');
    std::size_t done = 0;
    return file.Seek(offset) == 0 && file.Read(out.data(), out.size(), done) == 0 &&
           done == out.size();
  };
  u.existed = true;
  return read_at(0, std::min(u.size, kRecordBytes), u.head) &&
         read_at(whole, u.size - whole, u.tail);
}

// True when the packet can only be in a state the append left it in: not shorter than before,
// and its first record (or what there is of it) the original one or one the append wrote.
bool UndoFits(const UndoRecord& u, DosFile& file) {
  std::int64_t size = 0;
  if (file.Size(size) != 0 || size < u.size) return false;
  std::string head(static_cast<std::size_t>(std::min(size, kRecordBytes)), '\0');
  std::size_t done = 0;
  if (file.Seek(0) != 0 || file.Read(head.data(), head.size(), done) != 0 || done != head.size()) {
    return false;
  }
  if (IsPrefixOf(head, u.first_header) || IsPrefixOf(head, u.final_header)) return true;
  return u.existed && head.substr(0, u.head.size()) == u.head;
}

// Puts the packet (not open in the table) back as the undo record describes it, when the record
// fits it. 0 when it was put back or did not need it, else the DOS code of the failure.
int RollBack(const UndoRecord& u, std::string_view path, bool& restored) {
  restored = false;
  if (!FileExists(path)) return 0;
  DosFile file;
  if (int code = file.Open(path, DosFile::Mode::kReadWrite); code != 0) return code;
  if (!UndoFits(u, file)) return 0;
  if (!u.existed) {
    file.Close();
    const int code = ErasePacketFile(path);
    restored = code == 0;
    return code;
  }
  int code = TruncateFile(file, u.size);
  const std::int64_t tail_at = u.size - static_cast<std::int64_t>(u.tail.size());
  if (code == 0 && !u.tail.empty()) code = WriteFileBytes(file, tail_at, u.tail);
  if (code == 0 && !u.head.empty()) code = WriteFileBytes(file, 0, u.head);
  restored = code == 0;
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
  DosFile undo;
  int code = undo.Create(undo_name);
  if (code == 0) code = WriteFileBytes(undo, 0, EncodeUndo(u));
  if (code == 0) code = undo.Close();
  if (code != 0) {
    if (undo.IsOpen()) undo.Close();
    ErasePacketFile(undo_name);
  }
  return code;
}

[[noreturn]] void ReportWriteFailure(std::string_view path, int code, bool restored) {
  std::string text = "ERROR : Writing ";
  text += NameExtPart(path);
  text +=
      code == kDosDiskWriteError ? " : Disk Full." : " : DOS Error " + std::to_string(code) + '.';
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
    // A count field that is no count (negative, as "-9999" reads) counts no messages: the next
    // message must get a valid, positive number.
    result.count = std::clamp(info.count, std::int32_t{0}, kMaxMessageCount);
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

void RecoverPacketOnce(std::string_view path) {
  if (MetPackets().insert(DosFullPath(path)).second) RecoverPacket(path);
}

void ResetAppendState() { MetPackets().clear(); }

bool RecoverPacket(std::string_view path) {
  const std::string undo_name = UndoRecordName(path);
  if (!FileExists(undo_name)) return false;
  UndoRecord u;
  bool restored = false;
  if (ReadUndo(undo_name, u)) {
    if (int code = RollBack(u, path, restored); code != 0) ReportWriteFailure(path, code, false);
  }
  ErasePacketFile(undo_name);
  return restored;
}

void AppendMessage(std::string_view path, const MessageHeader& header, const TextBuffer& text) {
  RecoverPacketOnce(path);

  UndoRecord u;
  TopicHeader topic{"", 0};
  PacketFile packet;
  if (FileExists(path)) {
    OpenPacketFile(path, packet);
    topic = ReadTopicHeader(packet);
    if (!CaptureOriginal(path, u)) {
      ClosePacketFile(packet);
      ShowFatalMessage("ERROR : Reading " + std::string(path));
    }
  }

  // The message goes after the last whole record, never over the packet header record.
  const std::int32_t write_at = std::max<std::int32_t>(2, packet.records + 1);
  const std::int32_t number = topic.count + 1;
  const std::vector<PacketRecord> blocks = EncodeText(text.bytes);
  const std::uint32_t check_value = TextCheckValue(RecordBytes(blocks.back()));
  std::string message(RecordBytes(
      AppendedMessageRecord(header, number, NameExtPart(path),
                            static_cast<std::int32_t>(blocks.size()) + 1, check_value)));
  for (const PacketRecord& block : blocks) message += RecordBytes(block);
  u.first_header = FormatPacketHeader(topic.count, topic.title);
  u.final_header = FormatPacketHeader(number, topic.title);

  const std::string undo_name = UndoRecordName(path);
  if (int code = WriteUndo(undo_name, u); code != 0) {
    ClosePacketFile(packet);
    ReportWriteFailure(path, code, true);
  }
  if (!u.existed) {
    try {
      CreatePacketFile(path, packet);  // a failure shows the error box and ends the run
    } catch (...) {
      ErasePacketFile(undo_name);  // nothing was changed
      throw;
    }
  }

  int code = WritePacketRecords(packet, 1, RecordBytes(u.first_header));
  if (code == 0) code = WritePacketRecords(packet, write_at, message);
  if (code == 0) code = WritePacketRecords(packet, 1, RecordBytes(u.final_header));
  ClosePacketFile(packet);
  if (code != 0) {
    bool restored = false;
    RollBack(u, path, restored);
    if (restored) ErasePacketFile(undo_name);
    ReportWriteFailure(path, code, restored);
  }
  ErasePacketFile(undo_name);
  SetCurrentTextCheckValue(check_value);
}

}  // namespace zemp
