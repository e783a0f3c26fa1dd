#pragma once
// Checked file operations over a table of open files kept by name. Opening a name that is open
// already gives the same open file again; at most a limit of files (50 from the start) are open
// at once, the least recently used one being closed to make room. Every open, create and close is
// checked: a failure is reported as a FileFailure (file_failure.h; "OpenUntypefile - " and the
// name as its source), whose handler shows the error box and ends the program there.
//
// The table is process-wide, as the system's own table of open files is; its owner is the error
// reporting's start-up (StartErrorReporting, error_reporting.h), which starts it afresh.
//
// The caller gets an UntypedFile: a file variable that shares the table entry's open file. Once the
// entry is closed (by Closefile, CloseAllFiles or the least-recently-used rule) every operation on
// such a copy fails with code 6 (invalid handle); it never reaches a descriptor the system has
// since given to another file, even when the entry's memory is used again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "errors/file_failure.h"
#include "platform/dos_fs.h"

namespace zemp {

struct OpenFileEntry;

// A file variable: the open file of a table entry, positioned and read in records.
class UntypedFile {
 public:
  UntypedFile() = default;
  // A copy of the entry's current opening.
  explicit UntypedFile(std::shared_ptr<OpenFileEntry> entry);

  // True while the table entry this copy came from is still open.
  bool IsOpen() const;
  // Record size and name of the opening this copy came from (0 and empty when never opened).
  std::uint16_t RecordSize() const { return record_size_; }
  const std::string& Name() const { return name_; }

  // Reads count records at the position; done counts the whole records read (fewer only at the
  // end of the file, where a last partial record is read into buf but not counted).
  int BlockRead(void* buf, std::uint32_t count, std::uint32_t& done);
  // Writes count records; done < count only with an error.
  int BlockWrite(const void* buf, std::uint32_t count, std::uint32_t& done);
  // Moves to a record number (0 is the first record).
  int Seek(std::int64_t record);
  // The position in whole records.
  int FilePos(std::int64_t& record) const;
  // The size in whole records.
  int FileSize(std::int64_t& records) const;
  // Cuts the file at the position.
  int Truncate();
  // The DOS packed date and time of the file, read and set.
  int GetDateTime(std::uint32_t& packed) const;
  int SetDateTime(std::uint32_t packed);

 private:
  // The open file, or null (and code 6 recorded) when the entry has been closed since.
  DosFile* Live() const;

  std::shared_ptr<OpenFileEntry> entry_;
  std::uint64_t opening_ = 0;  // the entry's opening this copy belongs to
  std::uint16_t record_size_ = 0;
  std::string name_;
};

// One entry of the table.
struct OpenFileEntry {
  std::string name;
  std::uint64_t use_stamp = 0;
  std::uint8_t kind = 0;  // 1: untyped file, the only kind entered
  DosFile file;
  std::uint16_t record_size = 0;
  std::uint64_t opening = 0;  // changes with every open and close of this entry
  bool spare = false;         // the spare entry, kept for when memory runs out
};

inline constexpr int kDefaultMaxOpenFiles = 50;
// Longest name kept: names are host paths, which may be longer than the 80 characters a DOS path
// had. A longer name is refused: its open or create fails with 3 (path not found),
// as cut it would name another file.
inline constexpr std::size_t kMaxOpenFileName = 255;

// Opens an existing file for reading and writing with the record size, or gives the entry of the
// name when it is open already (the record size of its first opening stays).
void OpenUntypefile(std::string_view name, UntypedFile& file, std::uint16_t record_size);
// Creates the file afresh (see DosFile::Create) with the record size; an open entry of the name is
// closed first.
void RewriteUntypedfile(std::string_view name, UntypedFile& file, std::uint16_t record_size);
// Closes the file of that name and drops its entry; a name not in the table is ignored.
void Closefile(std::string_view name);
// Closes every entry, newest first.
void CloseAllFiles();
// Sets the limit (0 is ignored); open files above a lower limit are closed, least recently used
// first.
void SetMaxOpenFiles(int n);

// The open mode of later opens (reading and writing from the start).
void SetOpenFileMode(DosFile::Mode mode);

// For looking at: the number of entries, the limit, the entries' names newest first, and whether
// the spare entry is in use.
int OpenFileCount();
int MaxOpenFiles();
std::string OpenFileNames(char separator = '|');
bool SpareEntryInUse();

// The handler the checked operations report a failure to (process-wide with the table: the
// program's run installs the error box at its start); an empty one, as at start, restores the
// default, which throws FileFailureError.
void SetFileFailureHandler(FileFailureHandler handler);
// Hands the failure to the handler; throws FileFailureError when it returns or there is none.
[[noreturn]] void ReportFileFailure(const FileFailure& failure);

// For tests: makes every following allocation of a table entry fail as if the heap were exhausted.
void SimulateEntryHeapExhausted(bool exhausted);

}  // namespace zemp
