#pragma once
// The reader's private temporary directory, outside the collection: a directory of its own under
// $TMPDIR (else /tmp) named "zempread.<process id>.<random>", removed with its content when the
// reader ends. A directory left by a killed reader (its process gone) is removed at the next start.
#include <string>
#include <string_view>

namespace zemp {

inline constexpr std::string_view kPrivateTempPrefix = "zempread.";

class PrivateTempDir {
 public:
  // Removes the leftovers of dead readers, then makes the directory. Empty paths when it could
  // not be made.
  PrivateTempDir();
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const std::string& HostPath() const { return host_; }
  // The DOS path of a file in the directory (empty when the directory lies outside the drive).
  std::string DosFile(std::string_view name) const;

 private:
  std::string host_;
};

// The host directory the private directories are made in.
std::string TempParentDir();

// Removes the private directories under parent whose process no longer runs; gives their number.
int RemoveStaleTempDirs(const std::string& parent);

}  // namespace zemp
