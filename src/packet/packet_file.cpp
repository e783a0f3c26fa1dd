#include "packet/packet_file.h"

#include <utility>

#include "packet/message_box.h"

namespace zemp {
namespace {

PacketWriteFaults& Faults() {
  static PacketWriteFaults faults;
  return faults;
}

void AfterChange() {
  if (Faults().after_change) Faults().after_change();
}

void SetSize(PacketFile& packet, std::int64_t bytes) {
  packet.bytes = bytes;
  packet.records = static_cast<std::int32_t>(bytes / static_cast<std::int64_t>(kRecordSize));
}

[[noreturn]] void ReportFileError(std::string_view action, std::string_view path, int code) {
  std::string text = "ERROR : ";
  text += action;
  text += ' ';
  text += path;
  text += " (";
  text += std::to_string(code);
  text += ')';
  ShowFatalMessage(text);
}

void TakeSize(PacketFile& packet) {
  std::int64_t size = 0;
  if (int code = packet.file.Size(size); code != 0) ReportFileError("Reading", packet.path, code);
  SetSize(packet, size);
}

}  // namespace

void OpenPacketFile(std::string_view path, PacketFile& packet, bool read_only) {
  ClosePacketFile(packet);
  packet.path = path;
  const DosFile::Mode mode = read_only ? DosFile::Mode::kRead : DosFile::Mode::kReadWrite;
  if (int code = packet.file.Open(path, mode); code != 0) ReportFileError("Opening", path, code);
  TakeSize(packet);
}

void CreatePacketFile(std::string_view path, PacketFile& packet) {
  ClosePacketFile(packet);
  packet.path = path;
  if (int code = packet.file.Create(path); code != 0) ReportFileError("Creating", path, code);
  AfterChange();
  SetSize(packet, 0);
}

void ClosePacketFile(PacketFile& packet) {
  if (packet.file.IsOpen()) packet.file.Close();
  SetSize(packet, 0);
}

bool ReadPacketRecords(PacketFile& packet, std::int32_t first, std::int32_t count,
                       std::string& out) {
  if (first < 1 || count < 0 || static_cast<std::int64_t>(first) + count - 1 > packet.records) {
    return false;
  }
  const std::size_t n = static_cast<std::size_t>(count) * kRecordSize;
  const std::size_t start = out.size();
  out.resize(start + n);
  std::size_t done = 0;
  int code = packet.file.Seek(static_cast<std::int64_t>(first - 1) * kRecordSize);
  if (code == 0) code = packet.file.Read(out.data() + start, n, done);
  if (code == 0 && done < n) code = kDosSeekError;  // the file shrank under us
  if (code != 0) ReportFileError("Reading", packet.path, code);
  return true;
}

PacketRecord ReadPacketRecord(PacketFile& packet, std::int32_t n) {
  std::string bytes;
  if (!ReadPacketRecords(packet, n, 1, bytes)) {
    ShowFatalMessage("ERROR : Reading Message. Invalid Number");
  }
  PacketRecord record;
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

int WritePacketBytes(PacketFile& packet, std::int64_t offset, std::string_view bytes) {
  std::size_t allowed = bytes.size();
  if (Faults().before_write) allowed = std::min(allowed, Faults().before_write(bytes.size()));
  std::size_t done = 0;
  int code = packet.file.Seek(offset);
  if (code == 0) code = packet.file.Write(bytes.data(), allowed, done);
  if (done > 0) SetSize(packet, std::max(packet.bytes, offset + static_cast<std::int64_t>(done)));
  AfterChange();
  if (code == 0 && done < bytes.size()) code = RecordDosError(kDosDiskWriteError);
  return code;
}

int TruncatePacketFile(PacketFile& packet, std::int64_t size) {
  int code = packet.file.Seek(size);
  if (code == 0) code = packet.file.Truncate();
  if (code == 0) SetSize(packet, size);
  AfterChange();
  return code;
}

int ErasePacketFile(std::string_view path) {
  const int code = DosErase(path);
  AfterChange();
  return code == kDosFileNotFound ? 0 : code;
}

void SetPacketWriteFaults(PacketWriteFaults faults) { Faults() = std::move(faults); }

}  // namespace zemp
