#pragma once
// The archiver's block interfaces over open DOS files: a failed transfer notes the DOS code in the
// status given at construction (unless a failure is noted there already).
#include "lzh/archive_status.h"
#include "lzh/block_io.h"
#include "platform/dos_fs.h"

namespace zemp {

class DosFileIo final : public ArchiveFile {
 public:
  DosFileIo(DosFile& file, ArchiveStatus& status) : file_(file), status_(status) {}
  std::size_t Read(std::uint8_t* dst, std::size_t n) override;
  std::size_t Write(const std::uint8_t* src, std::size_t n) override;
  bool Seek(std::uint32_t position) override;
  std::uint32_t Position() override;
  std::uint32_t Size() override;

 private:
  DosFile& file_;
  ArchiveStatus& status_;
};

}  // namespace zemp
