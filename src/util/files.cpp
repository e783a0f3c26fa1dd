#include "util/files.h"

#include <algorithm>
#include <vector>

#include "platform/dos_fs.h"
#include "platform/process.h"
#include "util/dir_walk.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {

namespace {

constexpr std::size_t kCopyBlock = 32768;  // bytes read and written at a time by CopyWholeFile

// The drive letter of "X:\" or "X:" (upper case expected), 0 for any other path.
char DriveOfRoot(std::string_view path) {
  const bool drive = path.size() >= 2 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':';
  if (drive && (path.size() == 2 || (path.size() == 3 && IsPathSeparator(path[2])))) return path[0];
  return 0;
}

bool HasAttributes(std::string_view path, std::uint8_t& attr) {
  return !path.empty() && DosGetAttributes(path, attr) == kDosOk;
}

// The first directory on the host's PATH (':'-separated host directories; those outside the
// drive are skipped) in which name exists, fully qualified; empty when none.
std::string SearchPathList(std::string_view name) {
  const std::string list = GetEnvVar("PATH");
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string host_dir = list.substr(start, end - start);
    start = end + 1;
    if (host_dir.empty()) continue;
    const std::string dos_dir = HostToDosPath(host_dir);
    if (dos_dir.empty()) continue;
    const std::string candidate = AddBackslash(dos_dir) + std::string(name);
    if (AnyEntryExists(candidate)) return DosFullPath(candidate);
  }
  return {};
}

// The first directory of the tree below top (top included), in byte order of the paths, for
// which d + name exists; the directory skip and its tree are left out. Empty when none.
std::string SearchTree(const std::string& top, std::string_view name, std::string_view skip) {
  std::vector<std::string> candidates;
  if (name.find_first_of(":\\/") == std::string_view::npos) {
    // A plain name or mask: one pass over the tree notes every directory with a matching entry,
    // instead of searching each directory again after the walk.
    std::vector<std::string> dirs;
    ListDirTree(top, dirs, [&](const std::string& dir, const DosSearch& entry) {
      if ((candidates.empty() || candidates.back() != dir) && DosNameMatches(name, entry.name)) {
        candidates.push_back(dir);
      }
    }, skip);
  } else {
    ListDirTree(top, candidates, {}, skip);
  }
  std::sort(candidates.begin(), candidates.end());
  // The check by path settles it: it is what the caller will open (host names that differ only
  // in case share one DOS path, which leads to one of them).
  for (const std::string& dir : candidates) {
    const std::string candidate = dir + std::string(name);
    if (AnyEntryExists(candidate)) return DosFullPath(candidate);
  }
  return {};
}

// The user's home directory tree first, then the rest of the current drive (the home tree is
// not walked twice).
std::string SearchDrive(std::string_view name) {
  const std::string root{DosCurrentDrive(), ':', '\\'};
  std::string home = HomeDosDir();
  if (!home.empty()) home = AddBackslash(DosFullPath(home));
  if (home.empty() || home == root || IsVirtualFileSystem(home)) return SearchTree(root, name, {});
  if (std::string in_home = SearchTree(home, name, {}); !in_home.empty()) return in_home;
  return SearchTree(root, name, home);
}

}  // namespace

bool DriveExists(char letter) {
  std::uint64_t bytes = 0;
  return DosFreeSpace(letter, bytes) != kDosInvalidDrive;
}

char LastDriveLetter() { return DosLastDrive(); }

bool DirExists(std::string_view path) {
  const std::string dir = DirWithoutBackslash(UpperCaseStr(path));
  if (const char drive = DriveOfRoot(dir)) return drive <= LastDriveLetter();
  std::uint8_t attr = 0;
  return HasAttributes(dir, attr) && (attr & kAttrDirectory) != 0;
}

bool IsDirectory(std::string_view path) {
  return !path.empty() && DirExists(AddBackslash(path));
}

bool DriveOrDirExists(std::string_view path) {
  const std::string dir = StripBackslash(UpperCaseStr(path));
  if (const char drive = DriveOfRoot(dir)) return DriveExists(drive);
  return DirExists(dir);
}

bool FileExists(std::string_view name) {
  std::uint8_t attr = 0;
  return HasAttributes(name, attr) && (attr & (kAttrDirectory | kAttrVolume)) == 0;
}

bool AnyEntryExists(std::string_view name_or_mask) {
  DosSearch search;
  return !name_or_mask.empty() && DosFindFirst(name_or_mask, kAttrAll, search) == kDosOk;
}

std::uint32_t FileSizeOf(std::string_view name) {
  DosSearch search;
  if (name.empty() || DosFindFirst(name, kAttrAll, search) != kDosOk) return 0;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(search.size, 0, UINT32_MAX));
}

bool EraseFile(std::string_view name) {
  DosFile file;
  if (name.empty() || file.Open(name, FileOpenMode()) != kDosOk) return false;
  file.Close();
  return DosErase(name) == kDosOk;
}

bool RenameFile(std::string_view old_name, std::string_view new_name, int& code) {
  code = 0;
  if (FileExists(new_name)) {
    code = kRenameTargetExists;
    return false;
  }
  DosFile file;
  if (old_name.empty() || file.Open(old_name, DosFile::Mode::kRead) != kDosOk) return false;
  file.Close();
  code = DosRename(old_name, new_name);
  return code == kDosOk;
}

bool RenameFile(std::string_view old_name, std::string_view new_name) {
  int code = 0;
  return RenameFile(old_name, new_name, code);
}

std::string GetEnvVar(std::string_view name) { return GetEnv(name); }

std::string FindFile(std::string_view name) {
  if (name.empty()) return {};
  if (AnyEntryExists(name)) return DosFullPath(name);
  const std::string in_current = AddBackslash(DosCurrentDir()) + std::string(name);
  if (AnyEntryExists(in_current)) return DosFullPath(in_current);
  if (std::string on_path = SearchPathList(name); !on_path.empty()) return on_path;
  return SearchDrive(name);
}

int CopyWholeFile(std::string_view from, std::string_view to) {
  DosFile in;
  if (const int code = in.Open(from, DosFile::Mode::kRead); code != 0) return code;
  std::uint32_t stamp = 0;
  const bool have_stamp = in.GetDateTime(stamp) == 0;
  DosFile out;
  if (const int code = out.Create(to); code != 0) return code;
  std::vector<char> block(kCopyBlock);
  int code = 0;
  for (;;) {
    std::size_t got = 0;
    if ((code = in.Read(block.data(), block.size(), got)) != 0) break;
    if (got == 0) break;
    std::size_t put = 0;
    if ((code = out.Write(block.data(), got, put)) != 0) break;
  }
  if (code == 0 && have_stamp) code = out.SetDateTime(stamp);
  const int close_code = out.Close();
  if (code == 0) code = close_code;
  if (code != 0) DosErase(to);
  return code;
}

}  // namespace zemp
