/*
 * Opens, reads and changes packet files of 128-byte records through a PacketFile, whose record
 * count is set on open or create and raised by each write. Reads are checked against that count
 * and end the run on a failed read. The changes (write, copy, replace, erase) return DOS codes
 * instead. After each change, and after a create, they call the optional after_change hook. Writes
 * and copies first ask before_write how many bytes may pass.
 */
#include "packet/packet_file.h"

#include <algorithm>
#include <utility>

#include "packet/message_box.h"
#include "util/files.h"
#include "util/paths.h"

namespace zemp {
namespace {

// The record size in the 16-bit form the open calls take.
constexpr std::uint16_t kPacketRecordSize = static_cast<std::uint16_t>(kRecordSize);

void AfterChange(const PacketWriteFaults* faults) {
  if (faults != nullptr && faults->after_change) faults->after_change();
}

// Without a before_write hook every byte passes. Otherwise the smaller of n and the hook's answer
// passes, so a hook can only shorten a write.
std::size_t Allowed(const PacketWriteFaults* faults, std::size_t n) {
  return faults != nullptr && faults->before_write ? std::min(n, faults->before_write(n)) : n;
}

void TakeSize(PacketFile& packet) {
  std::int64_t records = 0;
  if (packet.file.FileSize(records) != 0) ShowFatalMessage("ERROR : Reading " + packet.path);
  // Clamped so that a very large size cannot wrap the 32-bit record count.
  packet.records = static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
}

// The open-file table keeps names of at most kMaxOpenFileName characters and would cut a longer
// one, which names another file: such a packet is refused before anything is opened.
void CheckPathLength(std::string_view path) {
  if (path.size() > kMaxOpenFileName) {
    ShowFatalMessage("ERROR : Path Too Long For " + NameExtPart(path));
  }
}

}  // namespace

void OpenPacketFile(std::string_view path, PacketFile& packet) {
  CheckPathLength(path);
  packet.path = path;
  OpenUntypefile(path, packet.file, kPacketRecordSize);
  TakeSize(packet);
}

void CreatePacketFile(std::string_view path, PacketFile& packet,
                      const PacketWriteFaults* faults) {
  CheckPathLength(path);
  packet.path = path;
  RewriteUntypedfile(path, packet.file, kPacketRecordSize);
  AfterChange(faults);
  packet.records = 0;
}

void ClosePacketFile(PacketFile& packet) {
  if (packet.file.IsOpen()) Closefile(packet.file.Name());
  packet.records = 0;
}

bool ReadPacketRecords(PacketFile& packet, std::int32_t first, std::int32_t count,
                       std::string& out) {
  // Checked in 64 bits because first + count - 1 can pass INT32_MAX. With records = 4, first 2 and
  // count 3 end at record 4 and pass, while first 3 and count 3 fail. A count of 0 reads nothing
  // and returns true.
  if (first < 1 || count < 0 || static_cast<std::int64_t>(first) + count - 1 > packet.records) {
    return false;
  }
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(count) * kRecordSize);
  std::uint32_t done = 0;
  // Seek takes a 0-based record position, so record 1 is at 0.
  int code = packet.file.Seek(first - 1);
  if (code == 0)
    code = packet.file.BlockRead(out.data() + start, static_cast<std::uint32_t>(count), done);
  if (code != 0 || done < static_cast<std::uint32_t>(count)) {
    ShowFatalMessage("ERROR : Reading " + packet.path);
  }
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

int WritePacketRecords(PacketFile& packet, std::int32_t first, std::string_view bytes,
                       const PacketWriteFaults* faults) {
  const std::uint32_t count = static_cast<std::uint32_t>(bytes.size() / kRecordSize);
  // Allowed bytes divided by 128 rounds down, so only whole records are written. For 384 bytes
  // with 300 allowed, 2 records go out.
  const std::uint32_t allowed = static_cast<std::uint32_t>(Allowed(faults, bytes.size()) / kRecordSize);
  std::uint32_t done = 0;
  int code = packet.file.Seek(first - 1);
  if (code == 0) code = packet.file.BlockWrite(bytes.data(), allowed, done);
  // Taken from the records actually written, even when the write failed, so later reads and
  // appends see the file's true end. The max keeps the count when earlier records are overwritten.
  packet.records =
      std::max<std::int32_t>(packet.records, first - 1 + static_cast<std::int32_t>(done));
  AfterChange(faults);
  // A short write that the file layer did not flag is turned into the recorded disk write error.
  if (code == 0 && done < count) code = RecordDosError(kDosDiskWriteError);
  return code;
}

int CopyPacketFile(std::string_view from, std::string_view to,
                   const PacketWriteFaults* faults) {
  int code = kDosOk;
  // The check runs before any byte is copied, so a copy the hook would cut leaves no file behind.
  if (faults != nullptr && faults->before_write) {  // a test may let the copy find the disk full
    DosFile file;
    std::int64_t size = 0;
    code = file.Open(from, DosFile::Mode::kRead);
    if (code == kDosOk) code = file.Size(size);
    if (code == kDosOk && Allowed(faults, static_cast<std::size_t>(size)) < static_cast<std::size_t>(size)) {
      code = RecordDosError(kDosDiskWriteError);
    }
  }
  // Not synced here: the copy is written through by ReplacePacketFile before it takes the
  // packet's place, and a copy a crash leaves behind before that is erased by the next run.
  if (code == kDosOk) code = CopyWholeFile(from, to);
  AfterChange(faults);
  return code;
}

int ReplacePacketFile(std::string_view from, std::string_view to,
                      const PacketWriteFaults* faults) {
  int code = kDosOk;
  {
    DosFile file;
    code = file.Open(from, DosFile::Mode::kRead);
    if (code == kDosOk) code = file.Sync();
  }
  if (code == kDosOk) code = DosReplace(from, to);
  AfterChange(faults);
  return code;
}

int ErasePacketFile(std::string_view path, const PacketWriteFaults* faults) {
  const int code = DosErase(path);
  AfterChange(faults);
  // A missing file counts as erased, so erasing twice returns 0.
  return code == kDosFileNotFound ? 0 : code;
}

}  // namespace zemp
