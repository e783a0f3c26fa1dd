/*
 * Verifies a compressed packet file against its plain packet without showing anything. The member
 * header must stand at offset 0, and its name and size must match. After the data must come
 * exactly one zero byte and a copy of the packet's header record, then the end of the file. The
 * data is then decoded through ComparingWriter, which reads the plain file in step, so decoding
 * and comparing happen in one pass. Every failure returns the archiver status of the step that
 * failed.
 */
#include "collection/archive_check.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lzh/archive_status.h"
#include "lzh/decoder.h"
#include "lzh/file_io.h"
#include "lzh/header.h"
#include "platform/dos_fs.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

// Takes the decoded bytes and compares them with the plain file read alongside.
class ComparingWriter final : public BlockWriter {
 public:
  explicit ComparingWriter(DosFile& plain) : plain_(plain) {}
  // Every byte is taken; a difference is only noted.
  std::size_t Write(const std::uint8_t* src, std::size_t count) override {
    // Once a difference is seen, no more of the plain file is read, but the count is still
    // returned so the decoder runs to the end.
    std::size_t n = count;
    while (n > 0 && same_) {
      const std::size_t step = std::min(n, buffer_.size());
      std::size_t got = 0;
      // A short read of the plain file also counts as a difference, so a plain file shorter than
      // the decoded data fails here.
      if (plain_.Read(buffer_.data(), step, got) != 0 || got != step ||
          std::memcmp(buffer_.data(), src, step) != 0) {
        same_ = false;
      }
      src += step;
      n -= step;
    }
    return count;
  }
  bool Same() const { return same_; }

 private:
  DosFile& plain_;
  std::array<std::uint8_t, 4096> buffer_{};
  bool same_ = true;
};

// DOS error codes pass through unchanged as archive statuses.
ArchiveStatus Code(int dos_code) { return static_cast<ArchiveStatus>(dos_code); }

}  // namespace

std::string MemberOutputName(std::string_view stored_name) {
  std::string name(stored_name);
  std::replace(name.begin(), name.end(), '/', '\\');
  return JustFileName(name);
}

ArchiveStatus CheckCompressedPacket(std::string_view compressed, std::string_view plain,
                                    std::string_view member_name, const PacketRecord& header) {
  ArchiveStatus status = kStatusOk;  // of the reads and the decoding below
  DosFile archive_file, plain_file;
  if (const int code = archive_file.Open(compressed, DosFile::Mode::kRead); code != 0) {
    return Code(code);
  }
  if (const int code = plain_file.Open(plain, DosFile::Mode::kRead); code != 0) return Code(code);
  std::int64_t archive_size = 0, plain_size = 0;
  if (const int code = archive_file.Size(archive_size); code != 0) return Code(code);
  if (const int code = plain_file.Size(plain_size); code != 0) return Code(code);

  // af records read errors in status, so a failed call below reports that error rather than a
  // layout fault.
  DosFileIo af(archive_file, status);
  // The member header must stand at the very start, as the compressed-packet test looks there.
  if (FindFirstHeader(af, status) != 0) return status != 0 ? status : kStatusBadArchive;
  const HeaderRead member = ReadHeader(af, 0, status);
  if (status != 0) return status;
  if (!member.found) return kStatusBadArchive;
  const LzhHeader& h = member.header;
  if (UpperCaseStr(MemberOutputName(h.name)) != UpperCaseStr(member_name) ||
      static_cast<std::int64_t>(h.original_size) != plain_size) {
    return kStatusBadArchive;
  }
  // One member only: the end byte, then the header record copy, then nothing.
  if (static_cast<std::int64_t>(member.next_position) + 1 +
          static_cast<std::int64_t>(kRecordSize) != archive_size) {
    return kStatusBadArchive;
  }
  std::array<char, kRecordSize + 1> tail{};
  std::size_t got = 0;
  if (const int code = archive_file.Seek(member.next_position); code != 0) return Code(code);
  if (const int code = archive_file.Read(tail.data(), tail.size(), got); code != 0) {
    return Code(code);
  }
  // The byte after the member must be 0, and the copy that follows must equal the caller's record
  // exactly.
  if (got != tail.size() || tail[0] != 0 ||
      std::memcmp(tail.data() + 1, header.data(), kRecordSize) != 0) {
    return kStatusBadArchive;
  }

  // The data decodes to the plain packet byte for byte.
  if (!af.Seek(member.data_position)) return status;
  auto work = NewDecoderBuffers();
  if (!work) return kStatusOutOfMemory;
  ComparingWriter compare(plain_file);
  DecodeResult decoded;
  // A stored member is accepted only when its packed and original sizes agree.
  if (std::memcmp(h.method, "-lh1-", 5) == 0) {
    decoded = LzhDecode(*work, af, h.packed_size, h.original_size, compare, nullptr, status);
  } else if (std::memcmp(h.method, "-lh0-", 5) == 0 && h.packed_size == h.original_size) {
    decoded = CopyStored(*work, af, h.packed_size, compare, nullptr, status);
  } else {
    return kStatusUnknownMethod;
  }
  if (status != 0) return status;
  // All three proofs are needed: the byte count, the stored CRC and the byte-by-byte comparison.
  // Equal sizes already rule out a longer plain file.
  if (decoded.written != h.original_size || decoded.crc != h.crc || !compare.Same()) {
    return kStatusBadCrc;
  }
  return 0;
}

}  // namespace zemp
