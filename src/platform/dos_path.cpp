#include "platform/dos_path.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dos_error.h"
#include "platform/text_case.h"

namespace zemp {
namespace {

std::string drive_root = "/";

// A DOS path taken apart: drive letter (upper case), components with "." and ".." resolved, and
// whether the input ended in a separator. Component case is kept.
struct SplitDosPath {
  char drive = 'C';
  std::vector<std::string> parts;
  bool trailing_separator = false;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Non-empty components of s between separators ("\" or "/" for DOS paths, "/" only for host ones).
std::vector<std::string> SplitComponents(std::string_view s, bool dos = true) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || (dos ? IsSeparator(s[i]) : s[i] == '/')) {
      if (i > start) parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The host working directory; empty when it cannot be read.
std::string HostCwd() {
  std::vector<char> buf(PATH_MAX);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// The components of an absolute host path below root, "." and ".." resolved; false when the path
// lies outside root.
bool ComponentsBelow(std::string_view root, std::string_view abs, std::vector<std::string>& parts) {
  parts.clear();
  if (root != "/") {
    if (abs.substr(0, root.size()) != root) return false;
    abs.remove_prefix(root.size());
    if (!abs.empty() && abs.front() != '/') return false;
  }
  for (auto& p : SplitComponents(abs, false)) {
    if (p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(p));
  }
  return true;
}

bool ComponentsBelowRoot(std::string_view abs, std::vector<std::string>& parts) {
  return ComponentsBelow(drive_root, abs, parts);
}

// "C:" and the components with "\" separators, their case kept.
std::string DosFromComponents(const std::vector<std::string>& parts) {
  if (parts.empty()) return "C:\\";
  std::string r = "C:";
  for (const auto& p : parts) r += '\\' + p;
  return r;
}

// The host's canonical form of a path (links followed); empty when it cannot be had.
std::string HostRealPath(const std::string& host) {
  std::unique_ptr<char, void (*)(void*)> real(realpath(host.c_str(), nullptr), free);
  return real ? std::string(real.get()) : std::string();
}

// The working directory's components below the drive root; empty when outside the root.
std::vector<std::string> HostCwdComponents() {
  std::vector<std::string> parts;
  if (!ComponentsBelowRoot(HostCwd(), parts)) parts.clear();
  return parts;
}

SplitDosPath Split(std::string_view path) {
  SplitDosPath r;
  bool has_drive = path.size() >= 2 && path[1] == ':';
  if (has_drive) {
    r.drive = UpperCaseChar(path[0]);
    path.remove_prefix(2);
  }
  r.trailing_separator = !path.empty() && IsSeparator(path.back());
  std::vector<std::string> base;
  if (path.empty() || !IsSeparator(path.front())) {
    if (r.drive == 'C') base = HostCwdComponents();
  }
  for (auto& part : SplitComponents(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(std::move(part));
  }
  r.parts = std::move(base);
  if (r.parts.empty()) r.trailing_separator = false;  // the root already ends in "\"
  return r;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string r = dir;
  if (r.empty() || r.back() != '/') r += '/';
  r += name;
  return r;
}

// The names of one host directory folded to upper case, each with the name it stands for (the
// first in byte order). Kept for the directories looked at last, each checked against the
// directory's identity and modification time before use, so walks over many directories do not
// read the same parents again and again.
struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::unordered_map<std::string, std::string> names;
};
std::unordered_map<std::string, Listing> listings;
constexpr std::size_t kMaxListings = 64;

// The listing of dir, read afresh unless a kept one is still current (or fresh is false).
const Listing* ListingOf(const std::string& dir, bool fresh) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto it = listings.find(dir);
  if (!fresh && it != listings.end() && it->second.dev == st.st_dev &&
      it->second.ino == st.st_ino && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    return &it->second;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return nullptr;
  if (it == listings.end() && listings.size() >= kMaxListings) listings.clear();
  Listing& l = listings[dir];
  l = Listing{st.st_dev, st.st_ino, st.st_mtim, {}};
  while (const dirent* e = readdir(d.get())) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    auto [pos, added] = l.names.try_emplace(UpperCaseStr(n), n);
    if (!added && n < pos->second) pos->second = n;
  }
  return &l;
}

// Whether the entry exists (a link counts, even a dangling one) and, if so, whether it is a
// directory or a link to one.
bool EntryExists(const std::string& path, bool& is_dir) {
  struct stat st;
  is_dir = false;
  if (lstat(path.c_str(), &st) != 0) return false;
  is_dir = S_ISDIR(st.st_mode) ||
           (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  return true;
}

// The entry of dir whose name equals name case-insensitively: exact case first, else the first in
// byte order. Empty when none; is_dir tells whether it is a directory. A kept listing is trusted
// only for a name it has that still exists (a directory's time may not change between two quick
// changes); anything else reads it again.
std::string FindNoCase(const std::string& dir, const std::string& name, bool& is_dir) {
  if (EntryExists(JoinHost(dir, name), is_dir)) return name;
  const std::string folded = UpperCaseStr(name);
  for (const bool fresh : {false, true}) {
    const Listing* l = ListingOf(dir, fresh);
    if (l == nullptr) return {};
    const auto it = l->names.find(folded);
    if (it != l->names.end() && EntryExists(JoinHost(dir, it->second), is_dir)) return it->second;
  }
  return {};
}

}  // namespace

void SetDriveRoot(std::string host_dir) {
  while (host_dir.size() > 1 && host_dir.back() == '/') host_dir.pop_back();
  drive_root = host_dir.empty() ? "/" : std::move(host_dir);
}

const std::string& DriveRoot() { return drive_root; }

char DosLastDrive() { return 'C'; }

char DosCurrentDrive() { return 'C'; }

int DosSelectDrive(char letter) {
  return UpperCaseChar(letter) == 'C' ? kDosOk : RecordDosError(kDosInvalidDrive);
}

std::string DosCurrentDir() {
  std::string r = "C:";
  const auto parts = HostCwdComponents();
  if (parts.empty()) return "C:\\";
  for (const auto& p : parts) r += '\\' + p;
  return UpperCaseStr(r);
}

int DosChangeDir(std::string_view dos_path) {
  std::string host;
  int code = DosToHostPath(dos_path, host);
  if (code != 0) return RecordDosError(code);
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return RecordDosError(kDosPathNotFound);
  if (chdir(host.c_str()) != 0) {
    return errno == ENOENT ? RecordDosError(kDosPathNotFound) : RecordErrno(errno);
  }
  return kDosOk;
}

std::string DosFullPath(std::string_view dos_path) {
  const SplitDosPath s = Split(dos_path);
  std::string r{s.drive, ':'};
  if (s.parts.empty()) return r + '\\';
  for (const auto& p : s.parts) r += '\\' + p;
  if (s.trailing_separator) r += '\\';
  return UpperCaseStr(r);
}

int DosToHostPath(std::string_view dos_path, std::string& host) {
  const SplitDosPath s = Split(dos_path);
  host = drive_root;
  // The host's calls end a path at a zero byte, which would name another file: no such path.
  if (dos_path.find('\0') != std::string_view::npos) return kDosPathNotFound;
  if (s.drive != 'C') {
    for (const auto& p : s.parts) host = JoinHost(host, p);
    return kDosInvalidDrive;
  }
  int code = kDosOk;
  for (std::size_t i = 0; i < s.parts.size(); ++i) {
    const std::string& part = s.parts[i];
    if (code == kDosOk) {
      bool is_dir = false;
      const std::string found = FindNoCase(host, part, is_dir);
      host = JoinHost(host, found.empty() ? part : found);
      if (i + 1 < s.parts.size() && (found.empty() || !is_dir)) code = kDosPathNotFound;
    } else {
      host = JoinHost(host, part);
    }
  }
  return code;
}

std::string DosRealPath(std::string_view dos_path) {
  std::string host;
  if (DosToHostPath(dos_path, host) != kDosOk) return DosFullPath(dos_path);
  std::vector<std::string> parts;
  if (!ComponentsBelowRoot(host, parts)) return DosFullPath(dos_path);
  const std::string unfollowed = DosFromComponents(parts);
  std::string real = HostRealPath(host);
  struct stat st;
  if (real.empty() && lstat(host.c_str(), &st) != 0) {
    // A file still to be made: its directory as the host has it, its name as given.
    const auto slash = host.rfind('/');
    const std::string dir = HostRealPath(slash == 0 ? "/" : host.substr(0, slash));
    if (!dir.empty()) real = JoinHost(dir, host.substr(slash + 1));
  }
  // The drive root may itself lie behind a link.
  const std::string root = drive_root == "/" ? drive_root : HostRealPath(drive_root);
  if (real.empty() || root.empty() || !ComponentsBelow(root, real, parts)) return unfollowed;
  return DosFromComponents(parts);
}

std::string DosRealName(std::string_view dos_path) {
  std::string real = DosRealPath(dos_path);
  if (DosFullPath(real) != DosFullPath(dos_path)) return real;
  const auto sep = dos_path.find_last_of("\\/:");
  const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  return std::string(dos_path.substr(0, start)) + real.substr(real.find_last_of('\\') + 1);
}

std::string HostToDosPath(std::string_view host_path) {
  std::string abs(host_path);
  if (abs.empty() || abs.front() != '/') abs = JoinHost(HostCwd(), abs);
  std::vector<std::string> parts;
  if (!ComponentsBelowRoot(abs, parts)) return {};
  if (parts.empty()) return "C:\\";
  std::string r = "C:";
  for (const auto& p : parts) r += '\\' + p;
  return UpperCaseStr(r);
}

}  // namespace zemp
