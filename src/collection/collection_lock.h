#pragma once
// One writer per collection: the exclusive lock a program holds on the collection directory from
// Enter in the path dialog to the end of its run.
//
// The lock is a flock on a descriptor of the directory itself, opened read-only through any
// symbolic links, so every path to one directory meets the same lock. Nothing is written for it
// (no lock file to leave behind, no write permission needed), and the kernel drops it when the
// descriptor closes, so a lock left by a killed process never blocks the next run.
#include <string_view>

namespace zemp {

// The exit status of a program that finds its collection in use by another program.
inline constexpr int kExitCollectionInUse = 3;

class CollectionLock {
 public:
  enum class Outcome {
    kTaken,       // the lock is held until Release or destruction
    kInUse,       // another holder has it; nothing is held
    kUnavailable  // the directory cannot be opened or its file system does not lock; nothing held
  };

  CollectionLock() = default;
  ~CollectionLock() { Release(); }
  CollectionLock(CollectionLock&& other) noexcept;
  CollectionLock& operator=(CollectionLock&& other) noexcept;
  CollectionLock(const CollectionLock&) = delete;
  CollectionLock& operator=(const CollectionLock&) = delete;

  // Takes the lock on the directory at the DOS path, without waiting; a lock held before is
  // released first.
  Outcome Take(std::string_view dos_dir);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The locked directory's descriptor (-1 when not held), for work on its entries.
  int DirectoryFd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace zemp
