/*
 * Converts level-0 LZH member headers between LzhHeader and their little-endian byte layout, and
 * locates them in an archive. EncodeHeader writes the fields at fixed offsets with the name and
 * CRC behind them, and HeaderChecksum reuses it to sum from offset 2. FindFirstHeader scans the
 * first bytes with FindHeaderPattern. ReadHeader reads the fixed 22 bytes, then the rest that the
 * size byte announces, checks them, and gives the data and next-header positions. Failures arrive
 * through the status the ArchiveFile shares, so every read is followed by a status test.
 */
#include "lzh/header.h"

#include <algorithm>
#include <cstring>

namespace zemp {
namespace {

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The sum runs in unsigned and is cut to 8 bits, so it is the sum modulo 256: bytes 0xFF and 0x02
// give 0x01.
std::uint8_t SumBytes(const std::uint8_t* p, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return static_cast<std::uint8_t>(sum);
}

}  // namespace

std::size_t EncodeHeader(const LzhHeader& h, std::uint8_t* out) {
  const std::size_t n = std::min(h.name.size(), kMaxMemberName);
  out[0] = h.size;
  out[1] = h.checksum;
  std::memcpy(out + 2, h.method, 5);
  Put32(out + 7, h.packed_size);
  Put32(out + 11, h.original_size);
  Put16(out + 15, h.time);
  Put16(out + 17, h.date);
  Put16(out + 19, h.attribute);
  out[21] = static_cast<std::uint8_t>(n);
  std::memcpy(out + 22, h.name.data(), n);
  Put16(out + 22 + n, h.crc);
  // Size and checksum bytes, 20 field bytes, the name and two CRC bytes, so a 5-character name
  // gives 29.
  return n + 24;
}

std::uint8_t HeaderChecksum(const LzhHeader& h) {
  // kMaxMemberName + 24 holds the longest header EncodeHeader can write, because it cuts the name
  // to 79.
  std::uint8_t bytes[kMaxMemberName + 24];
  const std::size_t len = EncodeHeader(h, bytes);
  return SumBytes(bytes + 2, len - 2);
}

long FindHeaderPattern(const std::uint8_t* bytes, std::size_t count) {
  // Only bytes 0, 1 and 4 of the pattern are tested; i starts at 2 so the returned i - 2 is never
  // negative.
  for (std::size_t i = 2; i + 5 < count; ++i)
    if (bytes[i] == '-' && bytes[i + 1] == 'l' && bytes[i + 4] == '-') return static_cast<long>(i - 2);
  return -1;
}

long FindFirstHeader(ArchiveFile& file, ArchiveStatus& status) {
  std::uint8_t buffer[kFirstHeaderSearch];
  if (!file.Seek(0)) return -1;
  const std::size_t got = file.Read(buffer, sizeof buffer);
  if (status != 0) return -1;
  const long offset = FindHeaderPattern(buffer, got);
  // A failed seek or read returns -1 with the code the file noted; only a clean read without the
  // pattern gives kStatusNotLzh.
  if (offset < 0) status = kStatusNotLzh;
  return offset;
}

bool IsDirectoryEntry(const LzhHeader& h) {
  return !h.name.empty() && (h.name.back() == '\\' || h.name.back() == '/') && h.original_size == 0;
}

HeaderRead ReadHeader(ArchiveFile& file, std::uint32_t position, ArchiveStatus& status) {
  HeaderRead r;
  if (!file.Seek(position)) return r;
  // The size byte is at most 255, so rest is at most 235 and fits behind the fixed part.
  std::uint8_t raw[kHeaderFixedPart + 255 + 2];
  const std::size_t got = file.Read(raw, kHeaderFixedPart);
  if (status != 0) return r;
  if (got == 0 || raw[0] == 0) return r;  // the end byte, or the physical end without it
  auto bad = [&r, &status]() {
    status = kStatusBadArchive;
    return r;
  };
  if (got < kHeaderFixedPart || raw[2] != '-' || raw[6] != '-') return bad();
  // The size byte counts the bytes after offset 1: 22 + name length for the headers written here;
  // other writers add extension data (owner, permissions, ...) behind the CRC, which is covered by
  // the checksum and skipped.
  const std::size_t size = raw[0];
  const std::size_t n = raw[21];
  // size >= n + 22 makes rest >= n + 2, so the full name and its two CRC bytes are inside what is
  // read next.
  if (size < n + kHeaderFixedPart) return bad();
  const std::size_t rest = size + 2 - kHeaderFixedPart;  // name, CRC, extension
  const std::size_t tail = file.Read(raw + kHeaderFixedPart, rest);
  if (status != 0) return r;
  if (tail < rest) return bad();
  // A zero byte ends the name: what follows it is a comment.
  const char* name = reinterpret_cast<const char*>(raw + kHeaderFixedPart);
  const std::size_t name_length = static_cast<std::size_t>(std::find(name, name + n, '\0') - name);
  if (name_length > kMaxMemberName) return bad();
  // The checksum covers all size bytes from offset 2, so any extension data is summed as well.
  if (SumBytes(raw + 2, size) != raw[1]) return bad();

  LzhHeader& h = r.header;
  h.size = raw[0];
  h.checksum = raw[1];
  std::memcpy(h.method, raw + 2, 5);
  h.packed_size = Get32(raw + 7);
  h.original_size = Get32(raw + 11);
  h.time = Get16(raw + 15);
  h.date = Get16(raw + 17);
  h.attribute = Get16(raw + 19);
  h.name.assign(name, name_length);
  // The CRC follows all n name bytes, not the name shortened at its zero byte.
  h.crc = Get16(raw + kHeaderFixedPart + n);

  // Summed in 64 bits so that position + 2 + size + packed_size cannot wrap before the compare
  // with Size().
  const std::uint64_t data = static_cast<std::uint64_t>(position) + 2 + size;
  const std::uint64_t next = data + h.packed_size;
  if (next > file.Size()) return bad();  // the member's data would run past the end of the file
  r.data_position = static_cast<std::uint32_t>(data);
  r.next_position = static_cast<std::uint32_t>(next);
  r.found = true;
  return r;
}

}  // namespace zemp
