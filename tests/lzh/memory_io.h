/*
 * Keeps bytes in vectors behind the archiver's BlockReader, BlockWriter and ArchiveFile
 * interfaces, so coder tests run without disk files. MemoryReader reads a buffer it only
 * references and can refuse reads past a set offset, noting a status code. MemoryWriter appends up
 * to a byte limit, which acts as a full disk. MemoryFile is a seekable file whose writes overwrite
 * or extend at the current position.
 */
#pragma once
// In-memory files for the archiver's tests: a positioned file, a reader and a writer, each able
// to fail on purpose.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lzh/archive_status.h"
#include "lzh/block_io.h"

namespace zemp::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class MemoryReader : public BlockReader {
 public:
  // data_ is a reference, so the Bytes passed in must outlive the reader; a temporary would leave
  // it dangling.
  explicit MemoryReader(const Bytes& data) : data_(data) {}
  std::size_t Read(std::uint8_t* dst, std::size_t n) override {
    ++reads;
    // A fail_code of 0 turns failing off. Otherwise the read fails when the requested range would
    // end past fail_at, even if fewer bytes remain: with fail_at 100, pos_ 90 and n 16, 106 > 100
    // gives 0, and pos_ stays put.
    if (fail_code != 0 && pos_ + n > fail_at) {
      if (status != nullptr) NoteStatus(*status, fail_code);
      return 0;
    }
    // Near the end the read is short, and at the end it returns 0.
    n = std::min(n, data_.size() - pos_);
    if (n > 0) std::memcpy(dst, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  std::size_t position() const { return pos_; }
  std::uint16_t fail_code = 0;  // code of a read that reaches fail_at
  std::size_t fail_at = 0;
  ArchiveStatus* status = nullptr;  // where the failing read notes its code
  // Counts every call, including ones that failed.
  int reads = 0;

 private:
  const Bytes& data_;
  std::size_t pos_ = 0;
};

class MemoryWriter : public BlockWriter {
 public:
  std::size_t Write(const std::uint8_t* src, std::size_t n) override {
    // Guards the unsigned subtraction if data already exceeds limit. With limit 10, size 8 and n
    // 5, room is 2 and Write returns 2, which the caller sees as a short write.
    const std::size_t room = data.size() < limit ? limit - data.size() : 0;
    const std::size_t stored = std::min(n, room);
    data.insert(data.end(), src, src + stored);
    return stored;
  }
  Bytes data;
  std::size_t limit = SIZE_MAX;  // bytes the "disk" takes
};

class MemoryFile : public ArchiveFile {
 public:
  MemoryFile() = default;
  explicit MemoryFile(Bytes bytes) : data(std::move(bytes)) {}
  std::size_t Read(std::uint8_t* dst, std::size_t n) override {
    if (pos_ >= data.size()) return 0;
    n = std::min(n, data.size() - pos_);
    if (n > 0) std::memcpy(dst, data.data() + pos_, n);
    pos_ += n;
    return n;
  }
  std::size_t Write(const std::uint8_t* src, std::size_t n) override {
    if (n == 0) return 0;
    // Writing past the end grows the vector; after a Seek beyond the end, the gap is zero-filled.
    if (pos_ + n > data.size()) data.resize(pos_ + n);
    std::memcpy(data.data() + pos_, src, n);
    pos_ += n;
    return n;
  }
  bool Seek(std::uint32_t position) override {
    // Any position is accepted; a Read from past the end returns 0.
    pos_ = position;
    return true;
  }
  // Position and size are truncated to 32 bits.
  std::uint32_t Position() override { return static_cast<std::uint32_t>(pos_); }
  std::uint32_t Size() override { return static_cast<std::uint32_t>(data.size()); }
  Bytes data;

 private:
  std::size_t pos_ = 0;
};

}  // namespace zemp::testing
