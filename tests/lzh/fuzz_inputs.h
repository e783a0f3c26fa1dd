#pragma once
// One entry for every generated or fuzzed input: the first bytes choose what is exercised, the
// rest is the archive data. Used by the seeded test below and by the libFuzzer target.
#include <cstddef>
#include <cstdint>

#include "lzh/archive_status.h"
#include "lzh/decoder.h"
#include "lzh/header.h"
#include "memory_io.h"

namespace zemp::testing {

// Reads headers through data as an archive, then decodes the data as one member stream with
// sizes taken from its first bytes. Returns false when an invariant is broken.
inline bool RunArchiveInput(const std::uint8_t* data, std::size_t size, DecoderBuffers& work) {
  Bytes bytes(data, data + size);
  MemoryFile file(bytes);
  ArchiveStatus status = kStatusOk;
  const long first = FindFirstHeader(file, status);
  if (first >= 0) {
    std::uint32_t pos = static_cast<std::uint32_t>(first);
    for (int members = 0; members < 64; ++members) {
      const HeaderRead r = ReadHeader(file, pos, status);
      if (!r.found) break;
      if (status != 0) return false;
      if (r.header.name.size() > kMaxMemberName) return false;
      if (r.next_position <= pos) return false;
      pos = r.next_position;
    }
  }
  if (status != 0 && status != kStatusNotLzh && status != kStatusBadArchive)
    return false;

  if (size < 4) return true;
  const std::uint32_t original = (static_cast<std::uint32_t>(data[0]) << 8 | data[1]) * 7;
  const Bytes stream(data + 4, data + size);
  const std::uint32_t packed = static_cast<std::uint32_t>(stream.size()) + (data[2] & 3);
  status = kStatusOk;
  MemoryReader in(stream);
  MemoryWriter out;
  const DecodeResult d = (data[3] & 1) ? LzhDecode(work, in, packed, original, out, nullptr, status)
                                       : CopyStored(work, in, original, out, nullptr, status);
  if (status != 0 && status != kStatusReadPastEnd) return false;
  if (d.written > original || d.written != out.data.size()) return false;
  if (status == 0 && d.written != original) return false;
  return true;
}

}  // namespace zemp::testing
