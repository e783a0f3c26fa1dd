#pragma once
// File access of the packet store: one open packet file with its size in 128-byte records, checked
// opens and creates (a failure is reported and ends the run), record reads, and the writes of the
// append with their fault points (tests make a write short or kill the process right after it).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "packet/records.h"
#include "platform/dos_fs.h"

namespace zemp {

struct PacketFile {
  std::string path;        // as opened
  DosFile file;
  std::int64_t bytes = 0;  // size in bytes when opened (kept current by the writes below)
  std::int32_t records = 0;  // whole 128-byte records in bytes
};

// Opens an existing file for reading and writing (for reading only when read_only). A failure is
// reported and ends the run.
void OpenPacketFile(std::string_view path, PacketFile& packet, bool read_only = false);
// Creates (or truncates) a file; a failure is reported and ends the run.
void CreatePacketFile(std::string_view path, PacketFile& packet);
void ClosePacketFile(PacketFile& packet);

// Record n (1-based). A number outside 1..records is reported as
// "ERROR : Reading Message. Invalid Number", fatal.
PacketRecord ReadPacketRecord(PacketFile& packet, std::int32_t n);
// count records from record first on, appended to out; false (nothing read) when they do not all
// lie within the file.
bool ReadPacketRecords(PacketFile& packet, std::int32_t first, std::int32_t count, std::string& out);

// Writes bytes at offset: 0, or the DOS code of the failure (101 for a short write).
int WritePacketBytes(PacketFile& packet, std::int64_t offset, std::string_view bytes);
// Cuts the file at size.
int TruncatePacketFile(PacketFile& packet, std::int64_t size);
// Erases a file by name (0 when it is gone).
int ErasePacketFile(std::string_view path);

// Test seam for the file changes above. before_write gets the size of each write and answers how
// many bytes to let through (fewer makes the write fail as on a full disk); after_change runs after
// every write, cut and erase (a kill test ends the process there).
struct PacketWriteFaults {
  std::function<std::size_t(std::size_t n)> before_write;
  std::function<void()> after_change;
};
void SetPacketWriteFaults(PacketWriteFaults faults);

}  // namespace zemp
