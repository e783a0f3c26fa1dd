#pragma once
// File access of the packet store: one packet file opened through the open-file table in records
// of 128 bytes (an open or create that fails shows the error box), record reads, and the file
// changes of the append (writes, whole copies, replacing and erasing) with their fault points
// (tests make a write short or kill the process right after a change).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "errors/open_files.h"
#include "packet/records.h"
#include "platform/dos_fs.h"

namespace zemp {

// Test seam for the file changes below (and the create), each given the faults in force (none
// when null). before_write gets the size of each write
// (or whole copy) in bytes and answers how many to let through (fewer makes it fail as on a full
// disk; a write of records lets only whole records through, a copy nothing); after_change runs
// after every write, create, copy, replace and erase (a kill test ends the process there).
struct PacketWriteFaults {
  std::function<std::size_t(std::size_t n)> before_write;
  std::function<void()> after_change;
};

struct PacketFile {
  std::string path;  // as opened
  UntypedFile file;
  std::int32_t records = 0;  // whole records (kept current by WritePacketRecords)
};

// Opens an existing packet (OpenUntypefile, record size 128) and takes its size. A path longer
// than the open-file table keeps (kMaxOpenFileName) ends the run with
// "ERROR : Path Too Long For <name>" instead of opening another file under the cut name; the
// same holds for the create.
void OpenPacketFile(std::string_view path, PacketFile& packet);
// Creates a packet afresh (RewriteUntypedfile, record size 128; see DosFile::Create).
void CreatePacketFile(std::string_view path, PacketFile& packet,
                      const PacketWriteFaults* faults = nullptr);
// Closes the packet's table entry (Closefile).
void ClosePacketFile(PacketFile& packet);

// Record n (1-based). A number outside 1..records is reported as
// "ERROR : Reading Message. Invalid Number", fatal.
PacketRecord ReadPacketRecord(PacketFile& packet, std::int32_t n);
// count records from record first on, appended to out; false (nothing read) when they do not all
// lie within the file. A failing read is reported ("ERROR : Reading <path>", fatal).
bool ReadPacketRecords(PacketFile& packet, std::int32_t first, std::int32_t count,
                       std::string& out);

// Writes whole records (bytes.size() a multiple of 128) from record first on: 0, or the DOS code
// of the failure (101 for a short write).
int WritePacketRecords(PacketFile& packet, std::int32_t first, std::string_view bytes,
                       const PacketWriteFaults* faults = nullptr);

// Copies a whole packet file into a new file (CopyWholeFile, not yet written through to the disk:
// ReplacePacketFile does that): 0 or the DOS code of the failure, with no partial copy left.
int CopyPacketFile(std::string_view from, std::string_view to,
                   const PacketWriteFaults* faults = nullptr);
// Writes a file's data through to the disk and puts it in place of another (DosReplace).
int ReplacePacketFile(std::string_view from, std::string_view to,
                      const PacketWriteFaults* faults = nullptr);
// Erases a file by name (0 when it is gone).
int ErasePacketFile(std::string_view path, const PacketWriteFaults* faults = nullptr);


}  // namespace zemp
