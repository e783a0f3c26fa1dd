#pragma once
// Directory tree walker: lists every directory below a start directory (depth first, the whole
// tree at once), then hands them out one by one in ascending byte order of their paths. Hidden
// directories (names starting with '.'), directories whose name contains "$$FM$$", symbolic links
// and virtual file systems of the host (proc, sysfs, devtmpfs and the like) are neither listed nor
// entered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zemp {

// Name part that keeps a directory out of every walk.
inline constexpr const char* kNoWalkMarker = "$$FM$$";

struct DirWalker {
  // Fully qualified directory paths with final "\", sorted.
  std::vector<std::string> dirs;
  // Before StartDirWalk: the start directory (anything that is not a directory means the root of
  // the current drive). While the walk runs: the directory handed out, ending in "\". Empty once
  // the walk has ended.
  std::string path;
  // Index in dirs of the next directory to hand out.
  std::size_t next = 0;
  // Number of directories found.
  std::uint32_t count = 0;
};

// Lists the tree below walker.path and makes the first directory (the start itself) current.
void StartDirWalk(DirWalker& walker);
// Makes the next directory current; an empty path ends the walk.
void NextDir(DirWalker& walker);
// Frees the list; the path becomes the root of the current drive, ready for a new walk.
void EndDirWalk(DirWalker& walker);

}  // namespace zemp
