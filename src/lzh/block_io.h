#pragma once
// Block transfer between the archiver and its files. The archive operations adapt open files to
// these interfaces; tests and tools adapt memory. A failed transfer notes its code in the status
// the adapter reports to (see file_io.h) and returns what was moved.
#include <cstddef>
#include <cstdint>

namespace zemp {

class BlockReader {
 public:
  virtual ~BlockReader() = default;
  // Reads up to n bytes into dst; returns the count read, less than n at the end of the data.
  virtual std::size_t Read(std::uint8_t* dst, std::size_t n) = 0;
};

class BlockWriter {
 public:
  virtual ~BlockWriter() = default;
  // Writes n bytes; returns the count stored (less than n when the disk is full).
  virtual std::size_t Write(const std::uint8_t* src, std::size_t n) = 0;
};

// A positioned file: the archive being read or written.
class ArchiveFile : public BlockReader, public BlockWriter {
 public:
  // Moves to an absolute position; false (with the failure noted) on failure.
  virtual bool Seek(std::uint32_t position) = 0;
  virtual std::uint32_t Position() = 0;
  // The file's size (at most 4 GB are addressed).
  virtual std::uint32_t Size() = 0;
};

}  // namespace zemp
