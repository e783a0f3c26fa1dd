/*
 * Holds an exclusive, non-blocking flock on a directory descriptor. Take opens the directory,
 * tries the lock, and keeps the descriptor only on success. Release, the destructor and move
 * assignment each close the held descriptor, which drops the lock. A moved-from lock is left at
 * -1, so it closes nothing.
 */
#include "collection/collection_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/dos_path.h"

namespace zemp {

CollectionLock::CollectionLock(CollectionLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

CollectionLock& CollectionLock::operator=(CollectionLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

CollectionLock::Outcome CollectionLock::Take(std::string_view dos_dir) {
  // Releasing first means a failed Take leaves nothing held.
  Release();
  std::string host;
  if (DosToHostPath(dos_dir, host) != 0) return Outcome::kUnavailable;
  const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Outcome::kUnavailable;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Only EWOULDBLOCK means another holder; any other error reports kUnavailable.
    const bool in_use = errno == EWOULDBLOCK;
    close(fd);
    return in_use ? Outcome::kInUse : Outcome::kUnavailable;
  }
  fd_ = fd;
  return Outcome::kTaken;
}

void CollectionLock::Release() {
  // Closing the only descriptor of the open directory drops the lock.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace zemp
