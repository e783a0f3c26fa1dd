#pragma once
// Buffered text reader: random access to the lines of a text file of any size while holding one
// block buffer and a small block index in memory. Opening reads the file once, counts its lines
// and records, for each buffer block, the first line that starts in it; any line is then reached
// by seeking to the nearest indexed line before it and reading forward.
//
// A line ends at CR LF, at a lone LF or at a lone CR; a line is cut at 255 characters; a byte 26 that ends a block read is not part of the text; the last line may lack
// its carriage return.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_fs.h"

namespace zemp {

// Reader status codes besides the operating system's error codes.
inline constexpr std::int16_t kReaderOk = 0;
inline constexpr std::int16_t kReaderEndOfFile = -1;
inline constexpr std::int16_t kReaderPastEnd = 100;

inline constexpr std::size_t kReaderMaxLine = 255;
inline constexpr std::uint16_t kReaderMinBuffer = 256;
inline constexpr std::size_t kReaderMaxIndex = 8191;
// Longest file name kept (host paths are longer than DOS paths).
inline constexpr std::size_t kReaderMaxName = 255;

// One index entry: a line and the file offset where it starts.
struct ReaderIndexEntry {
  std::uint32_t line = 0;
  std::uint32_t offset : 31 = 0;  // files have at most 8191 blocks of at most 65535 bytes
  // The byte before offset is a CR, so a LF at offset is that line end's second half.
  std::uint32_t skipLineFeed : 1 = 0;
};

// The low-level block file under the reader.
struct ReaderBlockFile {
  DosFile handle;                 // closed when the reader goes
  std::vector<char> buffer;       // block size bytes
  std::uint32_t position = 0;     // next unread byte in the buffer
  std::uint32_t remaining = 0;    // unread bytes in the buffer
  std::uint32_t blockNumber = 0;  // block now in the buffer, from 1; 0 before the first read
  std::uint32_t valid = 0;        // bytes of the file in the current block (a final 26 dropped)
  std::int16_t status = kReaderOk;
  // The last line ended at a CR that was the last byte of the buffer: a LF as the next byte
  // belongs to that line end.
  bool skipLineFeed = false;
  std::uint64_t blockReads = 0;   // blocks read from the file so far (for tests and figures)
};

// A reader owns its file and buffer; destroying it closes the file.
struct TextReader {
  ReaderBlockFile file;
  std::string fileName;            // fully qualified DOS path
  std::uint16_t bufferSize = 0;
  std::int32_t currentLineNumber = 0;  // 0 before the first line is read
  std::string currentLine;         // at most 255 characters
  std::int32_t lineCount = 0;
  std::vector<ReaderIndexEntry> index;  // entry 0 is line 1 at offset 0
};

// Opens a reader on the file with a buffer of the requested size (at least 256 bytes). Gives
// none (null) when the buffer or the index cannot be had or the file has more than 8191 blocks.
// A reader whose file cannot be opened or measured is returned with the error in its status.
std::unique_ptr<TextReader> OpenReader(std::string_view name, std::uint16_t requested);

// Makes line n (from 1) the current line, or sets the status (100 beyond the last line).
void ReaderGotoLine(TextReader& reader, std::int32_t n);

std::int32_t ReaderLineCount(const TextReader& reader);
std::int16_t ReaderStatus(const TextReader& reader);
// Sets the status back to 0 after a line that could not be read.
void ReaderClearStatus(TextReader& reader);
// The message text of the reader's status.
std::string ReaderStatusText(const TextReader& reader);
std::string ReaderStatusText(std::int16_t status);

// Releases the index and the buffer and closes the file; the reader is null afterwards.
void CloseReader(std::unique_ptr<TextReader>& reader);

}  // namespace zemp
