/*
 * Locates the end of the program's load image and copies everything after it into the work packet.
 * ReadImageSize tries the MZ header first, then ELF through a bounded reader, and CopyPayload
 * starts copying at that size, block by block.
 */
#include "installer/payload.h"

#include <algorithm>
#include <vector>

#include "platform/dos_fs.h"

namespace zemp {

ImageSizes ReadImageSize(std::string_view path) {
  ImageSizes sizes;
  DosFile file;
  if (file.Open(path, DosFile::Mode::kRead) != 0) return sizes;
  std::int64_t size = 0;
  if (file.Size(size) != 0) return sizes;
  sizes.file_size = static_cast<std::uint64_t>(size);

  // Any read reaching past the file's end fails, so a header offset beyond the file cannot give a
  // short read.
  const ReadAtFunction read_at = [&](std::uint64_t offset, std::size_t n, char* out) {
    std::size_t done = 0;
    return offset + n <= sizes.file_size && file.Seek(static_cast<std::int64_t>(offset)) == 0 &&
           file.Read(out, n, done) == 0 && done == n;
  };
  char header[28] = {};
  // A file under 28 bytes reads only what it holds.
  const std::size_t got = std::min<std::uint64_t>(sizeof header, sizes.file_size);
  if (read_at(0, got, header)) {
    sizes.image_size = MzImageSize({header, got});
    if (sizes.image_size == 0) sizes.image_size = ElfImageSize(read_at);
  }
  sizes.has_payload = sizes.image_size != sizes.file_size;
  return sizes;
}

bool CopyPayload(std::string_view own_path, std::string_view work_name, std::uint64_t image_size) {
  std::vector<char> buffer(kPayloadCopyBuffer);
  DosFile own;
  if (own.Open(own_path, DosFile::Mode::kRead) != 0) return false;
  DosFile work;
  if (work.Create(work_name) != 0) return false;
  bool ok = own.Seek(static_cast<std::int64_t>(image_size)) == 0;
  while (ok) {
    std::size_t n = 0, m = 0;
    ok = own.Read(buffer.data(), buffer.size(), n) == 0 && work.Write(buffer.data(), n, m) == 0 &&
         m == n;
    // A block shorter than the buffer means the end of the file has been reached.
    if (n < buffer.size()) break;
  }
  ok = work.Close() == 0 && ok;
  if (!ok) DosErase(work_name);
  return ok;
}

std::uint64_t RequiredFreeSpace(std::uint64_t file_size, std::uint64_t image_size) {
  // For example, a 150000-byte file with a 50000-byte image needs 2 * 100000 = 200000.
  return file_size > image_size ? 2 * (file_size - image_size) : 0;
}

std::string FreeSpaceMessage(std::uint64_t required) {
  return "We Need AT LEAST " + std::to_string(required) + " bytes of FREE disk space";
}

}  // namespace zemp
