/*
 * Lists a directory tree using an explicit stack of pending directories, and drives a walker that
 * hands out one path of the sorted list per call. StartDirWalk fills and sorts the list and makes
 * its first entry current. NextDir advances through the list until the path becomes empty, and
 * EndDirWalk frees the list.
 */
#include "util/dir_walk.h"

#include <algorithm>

#include "platform/dos_fs.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {

namespace {

std::string CurrentDriveRoot() { return std::string{DosCurrentDrive(), ':', '\\'}; }

}  // namespace

// Iterative, so deep trees cannot exhaust the stack; the order of listing does not matter as
// callers sort the list.
void ListDirTree(const std::string& start, std::vector<std::string>& dirs,
                 const DirEntryVisitor& visit, std::string_view skip) {
  // The start is listed before its entries are read; skip is only checked against subdirectories.
  std::vector<std::string> pending{DosFullPath(AddBackslash(start))};
  dirs.push_back(pending.back());
  while (!pending.empty()) {
    const std::string dir = std::move(pending.back());
    pending.pop_back();
    DosSearch search;
    for (int code = DosFindFirst(dir + "*.*", kAttrAll, search); code == kDosOk;
         code = DosFindNext(search)) {
      // Every entry reaches visit first; only then are files, dot names and marked directories
      // dropped from the walk.
      if (visit) visit(dir, search);
      if ((search.attr & kAttrDirectory) == 0 || search.name.starts_with('.') ||
          ContainsNoCase(kNoWalkMarker, search.name)) {
        continue;
      }
      std::string sub = DosFullPath(AddBackslash(dir + search.name));
      if (sub == skip || IsVirtualFileSystem(sub)) continue;
      dirs.push_back(sub);
      pending.push_back(std::move(sub));
    }
  }
}

void StartDirWalk(DirWalker& walker) {
  walker.dirs.clear();
  walker.next = 0;
  walker.count = 0;
  if (!DirExists(walker.path)) walker.path.assign(1, '\\');  // the root
  ListDirTree(NormalizeDir(walker.path), walker.dirs);
  // The start sorts first, because every other path begins with it.
  std::sort(walker.dirs.begin(), walker.dirs.end());
  walker.count = static_cast<std::uint32_t>(walker.dirs.size());
  if (walker.dirs.empty()) {
    walker.path = CurrentDriveRoot();
  } else {
    walker.path = walker.dirs.front();
    walker.next = 1;
  }
}

void NextDir(DirWalker& walker) {
  if (walker.next < walker.dirs.size()) {
    // next only grows, so each directory is handed out once.
    walker.path = walker.dirs[walker.next++];
  } else {
    walker.path.clear();
  }
}

void EndDirWalk(DirWalker& walker) {
  walker.dirs.clear();
  walker.dirs.shrink_to_fit();
  walker.next = 0;
  walker.count = 0;
  walker.path = CurrentDriveRoot();
}

}  // namespace zemp
