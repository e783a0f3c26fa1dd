/*
 * Paths are handled as plain text: LastDelimiter finds the cut point that every splitter shares,
 * and only NormalizeDir (through IsExistingDir) and JoinPath (through DosFullPath) consult the
 * file system. NormalizeDir feeds DirWithoutBackslash and JoinPath, while SplitPath, the
 * SplitPathParts family, JustFileName and JustPath all cut at the same last delimiter. Extension
 * handling goes through HasExtension, which looks at the last '.' and refuses it when a separator
 * follows.
 */
#include "util/paths.h"

#include <utility>

#include "platform/dos_fs.h"
#include "util/strings.h"

namespace zemp {

namespace {

constexpr auto npos = std::string_view::npos;

// Index of the last delimiter, npos when there is none.
std::size_t LastDelimiter(std::string_view path) {
  // i runs one past the index, so the unsigned loop stops at 0 without wrapping; scanning from the
  // end makes the first hit the last delimiter.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1])) return i - 1;
  }
  return npos;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:\" (or "X:/").
bool IsDriveRoot(std::string_view path) {
  // Exactly three characters: "C:" alone or "C:\X" is not a root here.
  return path.size() == 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2]);
}

// True when path names an existing directory.
bool IsExistingDir(std::string_view path) {
  std::uint8_t attr = 0;
  // Empty is refused before any system call; a failed attribute read counts as not a directory.
  return !path.empty() && DosGetAttributes(path, attr) == kDosOk && (attr & kAttrDirectory) != 0;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool IsPathDelimiter(char c) { return c == ':' || IsPathSeparator(c); }

std::string AddBackslash(std::string_view path) {
  // A path ending in ':' is left alone, so "C:" stays "C:" rather than becoming "C:\".
  if (path.empty() || path.back() == ':' || IsPathSeparator(path.back())) return std::string(path);
  return std::string(path) + '\\';
}

std::string StripBackslash(std::string_view path) {
  // size > 1 keeps a lone "\", and the root test keeps "C:\"; "C:\ZEMP\" gives "C:\ZEMP".
  if (path.size() > 1 && IsPathSeparator(path.back()) && !IsDriveRoot(path)) {
    path.remove_suffix(1);
  }
  return std::string(path);
}

std::string NormalizeDir(std::string_view path) {
  std::string dir(path);
  const std::size_t delim = LastDelimiter(dir);
  const std::string_view last = delim == npos ? std::string_view(dir) : std::string_view(dir).substr(delim + 1);
  const bool mask = last.find_first_of("?*") != npos;
  // The disk is asked only to spare a real directory whose name holds a dot, such as "OLD.DIR".
  const bool file = last.find('.') != npos && !IsExistingDir(dir);
  // The delimiter stays, so a file in a root keeps the root ("C:\CRT.ZMP" gives "C:\").
  if (mask || file) dir.erase(delim == npos ? 0 : delim + 1);
  // A bare letter left here (input "C", or any case) becomes "C:\"; AddBackslash then sees the
  // separator and adds nothing.
  if (dir.size() == 1 && IsDriveLetter(dir[0])) dir += ":\\";
  return AddBackslash(dir);
}

std::string DirWithoutBackslash(std::string_view path) { return StripBackslash(NormalizeDir(path)); }

std::string SplitPath(std::string& path) {
  // Only capitals count as a drive here, so "c" stays a name; "C" gives "C:", then name "" and
  // path "C:".
  if (path.size() == 1 && path[0] >= 'A' && path[0] <= 'Z') path += ':';
  const std::size_t delim = LastDelimiter(path);
  // Without a delimiter the whole text moves into the result and path is left empty.
  if (delim == npos) return std::exchange(path, std::string());
  std::string name = path.substr(delim + 1);
  // "C:\CRT.ZMP" leaves path "C:\" (the root survives StripBackslash); "C:\ZEMP\CRT.ZMP" leaves
  // "C:\ZEMP".
  path = StripBackslash(std::string_view(path).substr(0, delim + 1));
  return name;
}

std::string JoinPath(std::string_view dir_in, std::string_view name_in) {
  std::string dir = NormalizeDir(TrimBoth(dir_in));  // blanks around a typed directory go first
  std::string name = TrimBoth(name_in);
  if (name.find_first_of(".:") != std::string::npos) name = JustFileName(name);
  // A separator is dropped from each side so exactly one '\' joins them: dir "C:\" and name "\X"
  // give "C:\X".
  if (!dir.empty() && IsPathSeparator(dir.back())) dir.pop_back();
  if (!name.empty() && IsPathSeparator(name.front())) name.erase(0, 1);
  return DosFullPath(dir + '\\' + name);
}

PathParts SplitPathParts(std::string_view path) {
  PathParts parts;
  const std::size_t delim = LastDelimiter(path);
  const std::size_t name_start = delim == npos ? 0 : delim + 1;
  parts.dir = std::string(path.substr(0, name_start));
  const std::string_view rest = path.substr(name_start);
  // The first dot splits, unlike HasExtension's last dot: "A.B.C" gives name "A" and ext ".B.C".
  const std::size_t dot = rest.find('.');
  parts.name = std::string(rest.substr(0, dot));
  if (dot != npos) parts.ext = std::string(rest.substr(dot));
  return parts;
}

std::string DirPart(std::string_view path) { return SplitPathParts(path).dir; }

std::string NamePart(std::string_view path) { return SplitPathParts(path).name; }

std::string NameExtPart(std::string_view path) {
  PathParts parts = SplitPathParts(path);
  return parts.name + parts.ext;
}

std::string JustFileName(std::string_view path) {
  const std::size_t delim = LastDelimiter(path);
  return std::string(delim == npos ? path : path.substr(delim + 1));
}

std::string JustPath(std::string_view path) {
  const std::size_t delim = LastDelimiter(path);
  if (delim == npos) return {};
  std::string dir(path.substr(0, delim + 1));
  if (IsPathSeparator(dir.back()) && dir.size() > 1 && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

bool HasExtension(std::string_view name, std::size_t& dot) {
  // A dot in a directory is refused by the loop: "C:\A.B\X" has no extension.
  dot = name.rfind('.');
  if (dot == npos) return false;
  for (std::size_t i = dot + 1; i < name.size(); ++i) {
    if (IsPathSeparator(name[i])) return false;
  }
  return true;
}

bool HasExtension(std::string_view name) {
  std::size_t dot;
  return HasExtension(name, dot);
}

std::string ForceExtension(std::string_view name, std::string_view ext) {
  // The cut comes before the dot is dropped, so ".ZMP" gives "ZMP" but "ZMPX" keeps four
  // characters.
  ext = ext.substr(0, 4);
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  std::size_t dot;
  // "CRT.ZMP" with "BAK" keeps "CRT." and gives "CRT.BAK"; "CRT" gains the dot and gives the same.
  std::string result = HasExtension(name, dot) ? std::string(name.substr(0, dot + 1))
                                               : std::string(name) + '.';
  return result + std::string(ext);
}

std::string DefaultExtension(std::string_view name, std::string_view ext) {
  // ext is given without its dot, which is added here: "CRT" with "ZMP" gives "CRT.ZMP".
  if (HasExtension(name)) return std::string(name);
  return std::string(name) + '.' + std::string(ext);
}

}  // namespace zemp
