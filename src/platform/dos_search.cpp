#include "platform/dos_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/console.h"
#include "platform/text_case.h"

namespace zemp {
namespace {

// Splits a name at its first "." into name part and extension part (the dot in neither), as DOS
// paths are split: "X.Y.Z" has the name X and the extension Y.Z. Leading dots (a hidden host name)
// belong to the name.
void SplitAtFirstDot(std::string_view s, std::string_view& name, std::string_view& ext) {
  const auto start = s.find_first_not_of('.');
  const auto dot = start == std::string_view::npos ? start : s.find('.', start);
  if (dot == std::string_view::npos) {
    name = s;
    ext = {};
  } else {
    name = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

// One part (name or extension) against its pattern; both upper-cased already.
bool PartMatches(std::string_view pattern, std::string_view part) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;
      continue;
    }
    if (p != '?' && p != part[i]) return false;
  }
  return part.size() <= pattern.size();
}

void SetCurrent(DosSearch& s, DosSearch::Entry& e) {
  s.name = std::move(e.name);
  s.attr = e.attr;
  s.time = e.time;
  s.size = e.size;
}

struct Mount {
  std::string point;
  std::string type;
};

// Octal escapes of the mount table ("\040" for a blank) turned back into bytes.
std::string Unescape(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
      r += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      r += s[i];
    }
  }
  return r;
}

const std::vector<Mount>& MountTable() {
  static const std::vector<Mount> table = [] {
    std::vector<Mount> mounts;
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string device, point, type;
      if (fields >> device >> point >> type) mounts.push_back({Unescape(point), type});
    }
    return mounts;
  }();
  return table;
}

bool IsVirtualType(std::string_view type) {
  static constexpr std::string_view kVirtual[] = {
      "proc",     "sysfs",      "devtmpfs",   "devpts",    "cgroup",      "cgroup2",
      "securityfs", "debugfs",  "tracefs",    "pstore",    "bpf",         "mqueue",
      "hugetlbfs", "configfs",  "fusectl",    "binfmt_misc", "autofs",    "efivarfs",
      "rpc_pipefs", "nsfs",     "selinuxfs"};
  return std::find(std::begin(kVirtual), std::end(kVirtual), type) != std::end(kVirtual);
}

}  // namespace

bool IsVirtualFileSystem(std::string_view dos_dir) {
  std::string host;
  DosToHostPath(dos_dir, host);
  // The mount whose point is the longest prefix of the path (at a component boundary) holds it;
  // later entries of the table mount over earlier ones at the same point.
  const Mount* best = nullptr;
  for (const auto& m : MountTable()) {
    const bool covers = m.point == "/" ||
                        (host.compare(0, m.point.size(), m.point) == 0 &&
                         (host.size() == m.point.size() || host[m.point.size()] == '/'));
    if (covers && (best == nullptr || m.point.size() >= best->point.size())) best = &m;
  }
  return best != nullptr && IsVirtualType(best->type);
}

bool DosNameMatches(std::string_view pattern, std::string_view host_name) {
  const std::string p = UpperCaseStr(pattern);
  const std::string n = UpperCaseStr(host_name);
  std::string_view pn, pe, nn, ne;
  SplitAtFirstDot(p, pn, pe);
  SplitAtFirstDot(n, nn, ne);
  return PartMatches(pn, nn) && PartMatches(pe, ne);
}

int DosFindFirst(std::string_view pattern, std::uint8_t attr_mask, DosSearch& search) {
  RefreshDisplayIfDue();  // a walk over many directories keeps the display current
  search = DosSearch{};
  const auto sep = pattern.find_last_of("\\/:");
  const std::string_view dir = sep == std::string_view::npos ? "." : pattern.substr(0, sep + 1);
  const std::string_view mask = sep == std::string_view::npos ? pattern : pattern.substr(sep + 1);
  std::string host_dir;
  if (int code = DosToHostPath(dir, host_dir); code != 0) return RecordDosError(code);
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return RecordDosError(kDosPathNotFound);
  }
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(host_dir.c_str()), closedir);
  if (!d) return RecordErrno(errno);
  const bool volume_only = attr_mask == kAttrVolume;
  const std::uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
  while (const dirent* e = readdir(d.get())) {
    const std::string_view name = e->d_name;
    if (volume_only || mask.empty() || name == "." || name == "..") continue;
    if (!DosNameMatches(mask, name)) continue;
    // Entries are looked at relative to the open directory, without walking the whole path again.
    if (fstatat(dirfd(d.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode) &&
        (fstatat(dirfd(d.get()), e->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))) {
      continue;
    }
    const bool is_dir = S_ISDIR(st.st_mode);
    const std::uint8_t attr = DosAttributesFor(name, is_dir, (st.st_mode & S_IWUSR) != 0);
    if ((attr & special & ~attr_mask) != 0) continue;
    search.entries.push_back(
        {std::string(name), attr, DosDateTimeFromHost(st.st_mtime), is_dir ? 0 : st.st_size});
  }
  if (search.entries.empty()) return RecordDosError(kDosFileNotFound);
  std::sort(search.entries.begin(), search.entries.end(),
            [](const DosSearch::Entry& a, const DosSearch::Entry& b) { return a.name < b.name; });
  return DosFindNext(search);
}

int DosFindNext(DosSearch& search) {
  if (search.next >= search.entries.size()) {
    search.entries.clear();
    search.next = 0;
    return RecordDosError(kDosNoMoreFiles);
  }
  SetCurrent(search, search.entries[search.next++]);
  return kDosOk;
}

}  // namespace zemp
