#include "platform/dos_fs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/console.h"
#include "platform/text_case.h"

namespace zemp {
namespace {

// The host path of a DOS path whose directories must exist; records and returns 3 or 15 otherwise.
int Resolve(std::string_view dos_path, std::string& host) {
  return RecordDosError(DosToHostPath(dos_path, host));
}

int CloseFd(int fd) {
  // A close interrupted by a signal has still released the descriptor on Linux.
  if (close(fd) != 0 && errno != EINTR) return RecordErrno(errno);
  return kDosOk;
}

DosFile::Mode file_open_mode = DosFile::Mode::kReadWrite;

// Gives the file at host the permission bits of the file described by old, and its owner and
// group as far as this process may: another owner needs the privilege to give files away, and
// without it the group alone is tried (allowed for a group the process is a member of). Nothing
// here stops the replace: a file that keeps this process's owner or group is still the new data.
void TakeModeAndOwner(const std::string& host, const struct stat& old) {
  const int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat now;
  if (fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid) {
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  // After the owner: a change of owner clears the set-user and set-group bits.
  fchmod(fd, old.st_mode & 07777);
  close(fd);
}

int ApplyTime(int fd, std::uint32_t packed) {
  const std::time_t t = HostTimeFromDosDateTime(packed);
  timespec times[2];
  times[0].tv_sec = t;  // access time follows the modification time
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (futimens(fd, times) != 0) return RecordErrno(errno);
  return kDosOk;
}

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      host_path_(std::move(other.host_path_)),
      time_pending_(std::exchange(other.time_pending_, false)),
      pending_time_(other.pending_time_) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) Close();
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    host_path_ = std::move(other.host_path_);
    time_pending_ = std::exchange(other.time_pending_, false);
    pending_time_ = other.pending_time_;
  }
  return *this;
}

DosFile::~DosFile() {
  if (IsOpen()) Close();
}

int DosFile::OpenHost(std::string_view dos_path, int flags, Mode mode) {
  if (IsOpen()) Close();
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  // A read-only file is never opened for writing, whatever the host would let this user do.
  struct stat st;
  if (mode != Mode::kRead && stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
      (st.st_mode & S_IWUSR) == 0) {
    return RecordDosError(kDosAccessDenied);
  }
  // Opened without waiting, so that a named pipe or a device under a file's name cannot hold the
  // program; only regular files are files here.
  const int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return RecordErrno(errno == ENXIO ? EACCES : errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return RecordDosError(kDosAccessDenied);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  mode_ = mode;
  host_path_ = std::move(host);
  time_pending_ = false;
  return kDosOk;
}

int DosFile::Open(std::string_view dos_path, Mode mode) {
  const int flags = mode == Mode::kRead ? O_RDONLY : mode == Mode::kWrite ? O_WRONLY : O_RDWR;
  return OpenHost(dos_path, flags, mode);
}

int DosFile::Create(std::string_view dos_path) {
  if (IsOpen()) Close();
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  // A leftover entry of the name goes first; a link goes as the link, whatever it points at.
  struct stat st;
  if (lstat(host.c_str(), &st) == 0) {
    // Only a file or a link is taken away; a directory, named pipe or device is no file of ours.
    const bool file = S_ISREG(st.st_mode), link = S_ISLNK(st.st_mode);
    if ((!file && !link) || (file && (st.st_mode & S_IWUSR) == 0)) {
      return RecordDosError(kDosAccessDenied);
    }
    if (unlink(host.c_str()) != 0 && errno != ENOENT) return RecordErrno(errno);
  }
  const int fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return RecordErrno(errno);
  fd_ = fd;
  mode_ = Mode::kReadWrite;
  host_path_ = std::move(host);
  time_pending_ = false;
  return kDosOk;
}

int DosFile::Close() {
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  int code = kDosOk;
  if (time_pending_) code = ApplyTime(fd_, pending_time_);
  const int close_code = CloseFd(fd_);
  fd_ = -1;
  host_path_.clear();
  time_pending_ = false;
  return code != 0 ? code : close_code;
}

int DosFile::Read(void* buf, std::size_t n, std::size_t& done) {
  RefreshDisplayIfDue();  // long file work keeps the display current
  done = 0;
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  if (mode_ == Mode::kWrite) return RecordDosError(kDosAccessDenied);
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    const ssize_t r = read(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return RecordErrno(errno);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return kDosOk;
}

int DosFile::Write(const void* buf, std::size_t n, std::size_t& done) {
  RefreshDisplayIfDue();  // long file work keeps the display current
  done = 0;
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  if (mode_ == Mode::kRead) return RecordDosError(kDosAccessDenied);
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    const ssize_t r = write(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return RecordErrno(errno);
    }
    if (r == 0) return RecordDosError(kDosDiskWriteError);
    done += static_cast<std::size_t>(r);
  }
  return kDosOk;
}

int DosFile::Seek(std::int64_t pos) {
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  if (pos < 0) return RecordDosError(kDosSeekError);
  if (lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return RecordErrno(errno);
  return kDosOk;
}

std::int64_t DosFile::Position() const {
  if (!IsOpen()) return -1;
  return lseek(fd_, 0, SEEK_CUR);
}

int DosFile::Size(std::int64_t& size) const {
  size = 0;
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  struct stat st;
  if (fstat(fd_, &st) != 0) return RecordErrno(errno);
  size = st.st_size;
  return kDosOk;
}

int DosFile::Truncate() {
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  if (mode_ == Mode::kRead) return RecordDosError(kDosAccessDenied);
  const off_t pos = lseek(fd_, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(fd_, pos) != 0) return RecordErrno(errno);
  return kDosOk;
}

int DosFile::Sync() {
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  if (fsync(fd_) != 0 && errno != EINVAL) return RecordErrno(errno);
  return kDosOk;
}

int DosFile::GetDateTime(std::uint32_t& packed) const {
  packed = 0;
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  struct stat st;
  if (fstat(fd_, &st) != 0) return RecordErrno(errno);
  packed = DosDateTimeFromHost(st.st_mtime);
  return kDosOk;
}

int DosFile::SetDateTime(std::uint32_t packed) {
  if (!IsOpen()) return RecordDosError(kDosInvalidHandle);
  if (int code = ApplyTime(fd_, packed); code != 0) return code;
  time_pending_ = true;
  pending_time_ = packed;
  return kDosOk;
}

int DosErase(std::string_view dos_path) {
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return RecordErrno(errno);
  if (S_ISDIR(st.st_mode)) return RecordDosError(kDosAccessDenied);
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return RecordDosError(kDosAccessDenied);
  if (unlink(host.c_str()) != 0) return RecordErrno(errno);
  return kDosOk;
}

int DosRename(std::string_view from, std::string_view to) {
  std::string host_from, host_to;
  if (int code = Resolve(from, host_from); code != 0) return code;
  if (int code = Resolve(to, host_to); code != 0) return code;
  struct stat st_from, st_to;
  if (lstat(host_from.c_str(), &st_from) != 0) return RecordErrno(errno);
  if (lstat(host_to.c_str(), &st_to) == 0) {
    // Only the source itself under another case is no existing target (a hard link is one).
    const bool same = st_from.st_dev == st_to.st_dev && st_from.st_ino == st_to.st_ino &&
                      UpperCaseStr(host_from) == UpperCaseStr(host_to);
    if (!same) return RecordDosError(kDosFileExists);
    // The target found is the source itself: a change of case only. Give the new name its case.
    const auto slash = host_to.rfind('/');
    std::string_view name = to;
    const auto sep = name.find_last_of("\\/:");
    if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
    host_to = host_to.substr(0, slash + 1) + std::string(name);
    if (host_to == host_from) return kDosOk;
  }
  if (renameat2(AT_FDCWD, host_from.c_str(), AT_FDCWD, host_to.c_str(), RENAME_NOREPLACE) == 0) {
    return kDosOk;
  }
  if (errno != EINVAL && errno != ENOSYS) return RecordErrno(errno);
  // The file system cannot refuse atomically: test, then rename.
  if (lstat(host_to.c_str(), &st_to) == 0) return RecordDosError(kDosFileExists);
  if (rename(host_from.c_str(), host_to.c_str()) != 0) return RecordErrno(errno);
  return kDosOk;
}

int DosReplace(std::string_view from, std::string_view to) {
  std::string host_from, host_to;
  if (int code = Resolve(from, host_from); code != 0) return code;
  if (int code = Resolve(to, host_to); code != 0) return code;
  struct stat st;
  if (lstat(host_from.c_str(), &st) != 0) return RecordErrno(errno);
  if (S_ISDIR(st.st_mode)) return RecordDosError(kDosAccessDenied);
  // A read-only or directory target is not replaced, as it could not be written either.
  if (stat(host_to.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) {
    return RecordDosError(kDosAccessDenied);
  }
  if (lstat(host_to.c_str(), &st) == 0 && S_ISREG(st.st_mode)) TakeModeAndOwner(host_from, st);
  if (rename(host_from.c_str(), host_to.c_str()) != 0) return RecordErrno(errno);
  // Make the new name durable: sync the directory that holds it.
  const auto slash = host_to.rfind('/');
  const std::string dir = slash == 0 ? "/" : host_to.substr(0, slash);
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return kDosOk;
}

int DosMakeDir(std::string_view dos_path) {
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  if (mkdir(host.c_str(), 0777) != 0) return RecordErrno(errno);
  return kDosOk;
}

int DosRemoveDir(std::string_view dos_path) {
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  if (DosFullPath(dos_path) == DosCurrentDir()) return RecordDosError(kDosCurrentDirectory);
  if (rmdir(host.c_str()) != 0) {
    return RecordDosError(errno == ENOENT ? kDosPathNotFound : DosCodeFromErrno(errno));
  }
  return kDosOk;
}

std::uint8_t DosAttributesFor(std::string_view host_name, bool is_directory, bool writable) {
  std::uint8_t attr = is_directory ? kAttrDirectory : kAttrArchive;
  if (!writable) attr |= kAttrReadOnly;
  if (!host_name.empty() && host_name.front() == '.') attr |= kAttrHidden;
  return attr;
}

int DosGetAttributes(std::string_view dos_path, std::uint8_t& attr) {
  attr = 0;
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return RecordErrno(errno);
  attr = DosAttributesFor(std::string_view(host).substr(host.rfind('/') + 1), S_ISDIR(st.st_mode),
                          (st.st_mode & S_IWUSR) != 0);
  return kDosOk;
}

int DosSetAttributes(std::string_view dos_path, std::uint8_t attr) {
  std::string host;
  if (int code = Resolve(dos_path, host); code != 0) return code;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return RecordErrno(errno);
  mode_t mode = st.st_mode & 07777;
  if (attr & kAttrReadOnly) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return RecordErrno(errno);
  return kDosOk;
}

bool DosCanWriteIn(std::string_view dos_dir) {
  std::string host;
  return Resolve(dos_dir, host) == kDosOk && access(host.c_str(), W_OK | X_OK) == 0;
}

void SetFileOpenMode(DosFile::Mode mode) { file_open_mode = mode; }
DosFile::Mode FileOpenMode() { return file_open_mode; }

int DosFreeSpace(char drive, std::uint64_t& bytes) {
  bytes = 0;
  if (drive != 0 && UpperCaseChar(drive) != 'C') return RecordDosError(kDosInvalidDrive);
  struct statvfs vfs;
  if (statvfs(".", &vfs) != 0 && statvfs(DriveRoot().c_str(), &vfs) != 0) return RecordErrno(errno);
  bytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return kDosOk;
}

}  // namespace zemp
