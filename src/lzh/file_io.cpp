/*
 * Forwards each DosFileIo call to its DosFile and hands the returned DOS code to NoteStatus with
 * the shared status. Read and Write return the bytes actually moved.
 */
#include "lzh/file_io.h"

namespace zemp {

std::size_t DosFileIo::Read(std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
  NoteStatus(status_, file_.Read(dst, n, done));
  return done;
}

std::size_t DosFileIo::Write(const std::uint8_t* src, std::size_t n) {
  std::size_t done = 0;
  NoteStatus(status_, file_.Write(src, n, done));
  return done;
}

bool DosFileIo::Seek(std::uint32_t position) {
  const int code = file_.Seek(position);
  NoteStatus(status_, code);
  return code == 0;
}

std::uint32_t DosFileIo::Position() {
  const std::int64_t p = file_.Position();
  return p < 0 ? 0 : static_cast<std::uint32_t>(p);
}

std::uint32_t DosFileIo::Size() {
  std::int64_t size = 0;
  NoteStatus(status_, file_.Size(size));
  // A size beyond 32 bits is reported as 0xFFFFFFFF.
  return size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

}  // namespace zemp
