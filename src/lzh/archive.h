#pragma once
// The archiver: open an archive, create a new one, add files selected by a mask, extract members
// selected by a mask, close, and register a progress routine. An Archiver owns the archive it
// works on (its name, its open files, the first header offset) and its progress routine; the code
// that works on an archive holds one for that work. Every operation returns its status (also kept
// for status()) and shows nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lzh/archive_status.h"
#include "lzh/header.h"
#include "platform/dos_fs.h"

namespace zemp {

struct EncoderBuffers;

class Archiver {
 public:
  Archiver() = default;
  Archiver(Archiver&&) = default;
  Archiver& operator=(Archiver&&) = default;
  Archiver(const Archiver&) = delete;
  Archiver& operator=(const Archiver&) = delete;

  // Records the name and finds the first header (9965 when there is none, and the first header
  // offset is then 0); the file stays open.
  ArchiveStatus OpenArchive(std::string_view name);
  // Creates a new, empty archive: ".LZH" is added to a name without extension; 9963 when a file
  // of that name exists (it is left untouched).
  ArchiveStatus CreateArchive(std::string_view name);
  // Closes the archive file if it is open; the status is not changed.
  void CloseArchive();

  // Adds every file the mask finds to the archive CreateArchive has just made. The archive is
  // built under a temporary name (".)2(") and takes the archive's name only when complete; on any
  // failure the archive is left as it was. A member that would not get smaller is stored
  // ("-lh0-").
  ArchiveStatus AddFiles(std::string_view mask);
  // Adds one file to the archive CreateArchive has just made, as AddFiles does, but under the
  // member name given (the path to store, upper-cased and with '\' as separator; a path too long
  // for a header keeps its bare name) rather than the file's own: a packet is stored under its
  // temporary name without a copy of it being made.
  ArchiveStatus AddFileAs(std::string_view source, std::string_view member_name);
  // Extracts every member whose name matches the mask into the current directory, under its bare
  // file name (drive and directories dropped). A member is written under a temporary name and put
  // in place when complete; a member whose CRC does not match is still put in place (19962), any
  // other failure leaves no output and an existing file of that name untouched.
  ArchiveStatus ExtractFiles(std::string_view mask);
  // As ExtractFiles, but every member is written to output (a path) instead of its own name: for
  // an archive of one member whose file the caller has chosen already.
  ArchiveStatus ExtractFilesTo(std::string_view mask, std::string_view output);

  // The member headers of the open archive, in order, for listings: reading stops at the end or
  // at the first malformed header (status() then says why).
  std::vector<HeaderRead> ListMembers();

  // The routine called with (bytes done, total) while adding or extracting; empty for none.
  void SetArchiveProgress(ArchiveProgress progress) { progress_ = std::move(progress); }

  // The name the archive operations work on.
  const std::string& ArchiveName() const { return name_; }
  // The status of the last operation.
  ArchiveStatus status() const { return status_; }

 private:
  class Update;

  template <typename ListFiles>
  void AddToNewArchive(const ListFiles& list_files);
  void AddMember(EncoderBuffers& work, const std::string& source_name,
                 const std::string& member_name);
  void Extract(std::string_view mask, std::string_view output);
  void ExtractMember(const HeaderRead& member, std::string_view chosen_name);
  const ArchiveProgress* Progress() const;
  void Note(int code) { NoteStatus(status_, code); }

  std::string name_;
  DosFile archive_;  // the archive being read, or while adding the previous one under ".)1("
  DosFile output_;   // the archive being written while adding (".)2(")
  bool new_archive_ = false;
  std::uint32_t first_header_ = 0;
  ArchiveProgress progress_;
  bool progress_enabled_ = false;
  ArchiveStatus status_ = kStatusOk;
};

}  // namespace zemp
