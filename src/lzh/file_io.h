#pragma once
// The archiver's block interfaces over open DOS files: a failed transfer leaves the DOS code in
// ArchiveStatus (unless a status is already set).
#include "lzh/block_io.h"
#include "platform/dos_fs.h"

namespace zemp {

class DosFileIo final : public ArchiveFile {
 public:
  explicit DosFileIo(DosFile& file) : file_(file) {}
  std::size_t Read(std::uint8_t* dst, std::size_t n) override;
  std::size_t Write(const std::uint8_t* src, std::size_t n) override;
  bool Seek(std::uint32_t position) override;
  std::uint32_t Position() override;
  std::uint32_t Size() override;

 private:
  DosFile& file_;
};

}  // namespace zemp
