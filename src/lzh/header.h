#pragma once
// Member headers of LZH archives, header level 0: layout, checksum, finding the first header of a
// file that may begin with other bytes, and reading one header with its checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lzh/archive_status.h"
#include "lzh/block_io.h"

namespace zemp {

inline constexpr std::size_t kMaxMemberName = 79;
inline constexpr std::size_t kHeaderFixedPart = 22;  // bytes before the name
inline constexpr std::size_t kFirstHeaderSearch = 2048;

// One header in memory; the fields in file order.
struct LzhHeader {
  std::uint8_t size = 0;      // header bytes after offset 1: 22 + name length when written here
  std::uint8_t checksum = 0;  // sum of the header bytes from offset 2 on
  char method[5] = {'-', 'l', 'h', '1', '-'};
  std::uint32_t packed_size = 0;
  std::uint32_t original_size = 0;
  std::uint16_t time = 0;       // DOS packed time
  std::uint16_t date = 0;       // DOS packed date
  std::uint16_t attribute = 0;  // low byte DOS attributes, high byte header level (0)
  std::string name;             // at most 79 characters (a read one: up to its first zero byte)
  std::uint16_t crc = 0;        // CRC-16 of the uncompressed contents
};

// Bytes a header written here takes in the file: 24 + name length.
inline std::size_t HeaderLength(const LzhHeader& h) { return h.name.size() + 24; }

// 8-bit sum of the bytes at offsets 2 .. 1 + size: the 20 field bytes, the name and the CRC.
std::uint8_t HeaderChecksum(const LzhHeader& h);

// Writes the HeaderLength(h) bytes of h (name cut to 79 characters) as stored in the file.
std::size_t EncodeHeader(const LzhHeader& h, std::uint8_t* out);

// Offset of the first header in the first bytes of a file: 2 before the first "-l??-" found at
// offset 2 or later (a pattern at offset 0 or 1 would put the header before the file); -1 when
// there is none.
long FindHeaderPattern(const std::uint8_t* bytes, std::size_t count);

// Reads the first 2048 bytes from offset 0 and returns the first header's offset; -1 with status
// 9965 when no method pattern is there (or the read's code when it failed). status is the one the
// file reports to.
long FindFirstHeader(ArchiveFile& file, ArchiveStatus& status);

struct HeaderRead {
  bool found = false;
  LzhHeader header;
  std::uint32_t data_position = 0;
  std::uint32_t next_position = 0;
};

// Reads the header at position. Headers of other writers are read too: a size byte above 22 + name
// length puts extension data behind the CRC (skipped; the member data starts at 2 + size), and a
// zero byte in the name ends it (a comment follows). found is false at the end byte 0, at the
// physical end of the file (status stays 0), and for a malformed header (status 9964): a short
// header, a missing dash at offset 2 or 6, a name longer than 79, a size byte below 22 + name
// length, data that would run past the end of the file, or a wrong checksum. status is the one the
// file reports to; a failure noted there ends the read.
HeaderRead ReadHeader(ArchiveFile& file, std::uint32_t position, ArchiveStatus& status);

// A directory entry of another writer: a name ending in '\' or '/' and no data. It holds nothing
// to extract.
bool IsDirectoryEntry(const LzhHeader& h);

}  // namespace zemp
