#include "viewer/text_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos_fs.h"

namespace zemp {
namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFileMark = 26;

// Reads the next block into the buffer. A final byte 26 is not counted; no bytes means end of file.
void ReadBlock(ReaderBlockFile& f) {
  std::size_t n = 0;
  const int err = f.handle.Read(f.buffer.data(), f.buffer.size(), n);
  ++f.blockReads;
  f.position = 0;
  f.remaining = 0;
  f.valid = 0;
  if (err != kDosOk) {
    f.status = static_cast<std::int16_t>(err);
    return;
  }
  if (n == 0) {
    f.status = kReaderEndOfFile;
    return;
  }
  ++f.blockNumber;
  std::uint32_t count = static_cast<std::uint32_t>(n);
  if (f.buffer[count - 1] == kEndOfFileMark) --count;
  f.valid = count;
  f.remaining = count;
  f.status = count == 0 ? kReaderEndOfFile : kReaderOk;
}

// Offset in the file of the next unread byte. Once a block is used up this is the start of the
// next block, so a byte 26 dropped at a block end is never pointed at.
std::uint32_t CurrentOffset(const ReaderBlockFile& f) {
  if (f.blockNumber == 0) return 0;
  const auto size = static_cast<std::uint32_t>(f.buffer.size());
  if (f.remaining == 0) return f.blockNumber * size;
  return (f.blockNumber - 1) * size + f.position;
}

void SeekOffset(ReaderBlockFile& f, std::uint32_t offset) {
  const auto size = static_cast<std::uint32_t>(f.buffer.size());
  const std::uint32_t block = offset / size + 1;
  const std::uint32_t r = offset % size;
  if (f.blockNumber != block || f.valid == 0) {
    const int err = f.handle.Seek(static_cast<std::int64_t>(block - 1) * size);
    if (err != kDosOk) {
      f.status = static_cast<std::int16_t>(err);
      return;
    }
    f.blockNumber = block - 1;
    ReadBlock(f);
    if (f.status > 0) return;  // an I/O error stays as it is
  }
  if (r >= f.valid) {
    f.status = kReaderPastEnd;
    return;
  }
  f.position = r;
  f.remaining = f.valid - r;
  f.status = kReaderOk;
}

// Appends a piece of a line; the line never exceeds 255 characters.
void AppendPiece(std::string& line, const char* p, std::size_t n) {
  n = std::min(n, kReaderMaxLine - line.size());
  line.append(p, n);
}

// The first CR or LF in [p, end), or end. Eight bytes are tested at a time (a word has a byte b
// when (w ^ b...b) has a zero byte), so the scan keeps pace with a single-byte memchr.
const char* FindLineEnd(const char* p, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  auto has_byte = [](std::uint64_t w, std::uint8_t b) {
    const std::uint64_t v = w ^ (kOnes * b);
    return ((v - kOnes) & ~v & kHighs) != 0;
  };
  for (; end - p >= 8; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if (has_byte(w, kCarriageReturn) || has_byte(w, kLineFeed)) break;
  }
  while (p < end && *p != kCarriageReturn && *p != kLineFeed) ++p;
  return p;
}

void Consume(ReaderBlockFile& f, std::uint32_t n) {
  f.position += n;
  f.remaining -= n;
}

// Reads the next line into the reader's current line and sets the status. A line ends at CR LF,
// LF or CR; the LF of a CR LF split over two blocks is dropped when the next block is read.
void ReadLine(TextReader& reader) {
  ReaderBlockFile& f = reader.file;
  std::string& line = reader.currentLine;
  line.clear();
  for (;;) {
    if (f.remaining == 0) {
      ReadBlock(f);
      if (f.status != kReaderOk) break;
    }
    if (f.skipLineFeed) {
      f.skipLineFeed = false;
      if (f.buffer[f.position] == kLineFeed) {
        Consume(f, 1);
        continue;
      }
    }
    const char* start = f.buffer.data() + f.position;
    const char* stop = start + f.remaining;
    const char* end = FindLineEnd(start, stop);
    if (end != stop) {
      const auto len = static_cast<std::uint32_t>(end - start);
      AppendPiece(line, start, len);
      Consume(f, len + 1);
      if (*end == kCarriageReturn) {
        if (f.remaining == 0) {
          f.skipLineFeed = true;
        } else if (f.buffer[f.position] == kLineFeed) {
          Consume(f, 1);
        }
      }
      return;
    }
    AppendPiece(line, start, f.remaining);
    Consume(f, f.remaining);
  }
  // The last line may lack its line end; the read after it gives end of file.
  if (f.status == kReaderEndOfFile && !line.empty()) f.status = kReaderOk;
}

// Forgets the buffer and puts the file at offset 0, so the next line read is line 1.
void Rewind(ReaderBlockFile& f) {
  f.status = static_cast<std::int16_t>(f.handle.Seek(0));
  f.blockNumber = 0;
  f.position = f.remaining = f.valid = 0;
  f.skipLineFeed = false;
}

}  // namespace

std::unique_ptr<TextReader> OpenReader(std::string_view name, std::uint16_t requested) {
  if (requested < kReaderMinBuffer) return nullptr;
  std::unique_ptr<TextReader> reader;
  try {
    reader = std::make_unique<TextReader>();
    reader->file.buffer.resize(requested);
    reader->currentLine.reserve(kReaderMaxLine);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  reader->bufferSize = requested;
  reader->fileName = DosFullPath(name).substr(0, kReaderMaxName);
  ReaderBlockFile& f = reader->file;

  f.status = static_cast<std::int16_t>(f.handle.Open(name, DosFile::Mode::kRead));
  if (f.status != kReaderOk) return reader;
  std::int64_t size = 0;
  f.status = static_cast<std::int16_t>(f.handle.Size(size));
  if (f.status != kReaderOk) return reader;

  const std::uint64_t index_size = static_cast<std::uint64_t>(size) / requested + 1;
  if (index_size > kReaderMaxIndex) return nullptr;  // closes the file
  try {
    reader->index.reserve(index_size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  reader->index.push_back({1, 0});
  std::uint32_t k = 1;
  for (;;) {
    ReadLine(*reader);
    if (f.status != kReaderOk) break;
    ++reader->lineCount;
    if (f.blockNumber > k && k < index_size) {
      ++k;
      reader->index.push_back({static_cast<std::uint32_t>(reader->lineCount) + 1,
                               CurrentOffset(f), f.skipLineFeed});
    }
  }
  reader->currentLine.clear();
  if (f.status == kReaderEndOfFile) Rewind(f);
  return reader;
}

void ReaderGotoLine(TextReader& reader, std::int32_t n) {
  ReaderBlockFile& f = reader.file;
  if (n < 1 || n > reader.lineCount) {
    f.status = kReaderPastEnd;
    return;
  }
  if (n != reader.currentLineNumber + 1) {
    // The entry before the first one (from entry 1 on) whose line is at least n; the last entry
    // when there is none.
    std::size_t e = reader.index.size() - 1;
    for (std::size_t i = 1; i < reader.index.size(); ++i) {
      if (reader.index[i].line >= static_cast<std::uint32_t>(n)) {
        e = i - 1;
        break;
      }
    }
    SeekOffset(f, reader.index[e].offset);
    if (f.status != kReaderOk) return;
    f.skipLineFeed = reader.index[e].skipLineFeed;
    ReadLine(reader);
    reader.currentLineNumber = static_cast<std::int32_t>(reader.index[e].line);
  }
  while (f.status == kReaderOk && reader.currentLineNumber < n) {
    ReadLine(reader);
    ++reader.currentLineNumber;
  }
}

std::int32_t ReaderLineCount(const TextReader& reader) { return reader.lineCount; }

std::int16_t ReaderStatus(const TextReader& reader) { return reader.file.status; }

void ReaderClearStatus(TextReader& reader) { reader.file.status = kReaderOk; }

std::string ReaderStatusText(std::int16_t status) {
  switch (status) {
    case 0: return "Success";
    case 2: return "File not found.";
    case 3: return "Path not found.";
    case 4: return "Too many files opened.";
    case 5: return "File access denied.";
    case 6: return "Invalid file handle.";
    case 100: return "Attempted to read past End Of File.";
    case 101: return "Disk write error.";
    case 102: return "File not assigned.";
    case 103: return "File not opened.";
    case 104: return "File not open for input.";
    case 200: return "Divide by zero.  Buffersize = 0?";
    case -1: return "End Of File.";
    default: return "IOerror " + std::to_string(static_cast<std::uint16_t>(status));
  }
}

std::string ReaderStatusText(const TextReader& reader) {
  return ReaderStatusText(reader.file.status);
}

void CloseReader(std::unique_ptr<TextReader>& reader) { reader.reset(); }

}  // namespace zemp
