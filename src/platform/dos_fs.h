#pragma once
// The DOS file system over the host: open files, erase, rename, attributes, free space. Paths are
// DOS paths (see dos_path.h); every failure gives a DOS code (see dos_error.h) and is recorded as
// the last extended error. Directory search is in dos_search.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_search.h"
#include "platform/dos_time.h"

namespace zemp {

// DOS file attribute bits.
inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;  // host names starting with "."
inline constexpr std::uint8_t kAttrSystem = 0x04;  // never set on the host
inline constexpr std::uint8_t kAttrVolume = 0x08;  // no volume labels on the host
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;  // set on every regular file
inline constexpr std::uint8_t kAttrAll = 0x3F;

// One open file. Move-only; the destructor closes it.
class DosFile {
 public:
  enum class Mode { kRead, kWrite, kReadWrite };

  DosFile() = default;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  // Opens an existing file (a directory, named pipe or device gives 5 at once); an open file is
  // closed first.
  int Open(std::string_view dos_path, Mode mode);
  // Creates a new file, open for reading and writing. An entry the name finds (case-insensitively)
  // is removed first, a symbolic link as the link itself, never followed; the file is then made
  // afresh and never through a link or over a file that appears meanwhile. A read-only file, a
  // directory, a named pipe or a device of that name gives 5 and is left alone. A new name keeps
  // the case given.
  int Create(std::string_view dos_path);
  // Closes the file; 6 when it was not open.
  int Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to n bytes at the position; done < n only at the end of the file.
  int Read(void* buf, std::size_t n, std::size_t& done);
  // Writes n bytes at the position; done < n only with an error (101 for a full disk).
  int Write(const void* buf, std::size_t n, std::size_t& done);
  // Moves to an absolute position (beyond the end is allowed; a later write fills the gap with 0).
  int Seek(std::int64_t pos);
  // The current position (-1 when not open).
  std::int64_t Position() const;
  // The file's size in bytes.
  int Size(std::int64_t& size) const;
  // Cuts (or extends) the file at the current position.
  int Truncate();
  // Writes the file's data through to the disk (before an atomic replace).
  int Sync();

  // The modification time as DOS packed date and time (time low word, date high word).
  int GetDateTime(std::uint32_t& packed) const;
  // Sets the modification time; it holds also when the file is written before it is closed.
  int SetDateTime(std::uint32_t packed);

  // The host path the file was opened under (empty when not open).
  const std::string& HostPath() const { return host_path_; }

 private:
  int OpenHost(std::string_view dos_path, int flags, Mode mode);

  int fd_ = -1;
  Mode mode_ = Mode::kRead;
  std::string host_path_;
  bool time_pending_ = false;  // SetDateTime was called; apply again at close
  std::uint32_t pending_time_ = 0;
};

// Erases a file; 2 when missing, 5 for a directory or a read-only file.
int DosErase(std::string_view dos_path);
// Renames or moves a file or directory on the drive; an existing target (found case-insensitively,
// other than the source itself) gives 80 and changes neither file. The new name keeps its case.
int DosRename(std::string_view from, std::string_view to);
// Atomically puts the file from in place of to (which may exist): readers see either the old or
// the new file, never a mix. Used after writing a whole new file under a temporary name (Sync it
// first). A read-only target or a directory gives 5 and is left alone. A file replaced gives the
// new one its permission bits, and its owner and group as far as this process may set them (a
// group it is a member of; another owner only with the privilege to). A symbolic link at to is
// replaced itself: the caller that means its target passes the target (DosRealPath).
int DosReplace(std::string_view from, std::string_view to);
// Creates a directory (80 when the name exists) and removes an empty one.
int DosMakeDir(std::string_view dos_path);
int DosRemoveDir(std::string_view dos_path);

// The attribute bits of a host entry: directory or archive, read-only without owner write
// permission, hidden when the name starts with ".".
std::uint8_t DosAttributesFor(std::string_view host_name, bool is_directory, bool writable);
// The attribute bits of a file or directory (symbolic links are followed).
int DosGetAttributes(std::string_view dos_path, std::uint8_t& attr);
// Sets the read-only bit (taking away or giving back write permission); the other bits follow from
// the host and are left alone.
int DosSetAttributes(std::string_view dos_path, std::uint8_t attr);

// True when files can be made and removed in the directory (write and search permission).
bool DosCanWriteIn(std::string_view dos_dir);

// The mode every checked open of an existing file uses (reading and writing unless a program sets
// another at start).
void SetFileOpenMode(DosFile::Mode mode);
DosFile::Mode FileOpenMode();

// Free bytes of a drive (0 = the current one) as the host reports them for the current directory
// (or the drive root when the current directory is outside it); 15 for a drive other than C.
int DosFreeSpace(char drive, std::uint64_t& bytes);

}  // namespace zemp
