#pragma once
// Directory tree walker: lists every directory below a start directory (depth first, the whole
// tree at once), then hands them out one by one in ascending byte order of their paths. Hidden
// directories (names starting with '.'), directories whose name contains "$$FM$$", symbolic links
// and virtual file systems of the host (proc, sysfs, devtmpfs and the like) are neither listed nor
// entered.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_search.h"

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

// Called for every entry (of any attribute) of every directory a tree listing reads.
using DirEntryVisitor = std::function<void(const std::string& dir, const DosSearch& entry)>;
// Appends start (a directory) and every directory below it that a walk enters to dirs, fully
// qualified with final "\", unsorted; visit, when given, sees every entry read on the way. The
// directory skip (fully qualified, final "\"), when given, is neither listed nor entered.
void ListDirTree(const std::string& start, std::vector<std::string>& dirs,
                 const DirEntryVisitor& visit = {}, std::string_view skip = {});

// Lists the tree below walker.path and makes the first directory (the start itself) current.
void StartDirWalk(DirWalker& walker);
// Makes the next directory current; an empty path ends the walk.
void NextDir(DirWalker& walker);
// Frees the list; the path becomes the root of the current drive, ready for a new walk.
void EndDirWalk(DirWalker& walker);

}  // namespace zemp
