#include "collection/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "collection/compressed_packet.h"
#include "packet/records.h"
#include "util/strings.h"
#include "util/temp_names.h"

namespace zemp {
namespace {

// The names of the directory's entries, in byte order.
std::vector<std::string> EntryNames(int dir_fd) {
  std::vector<std::string> names;
  const int fd = dup(dir_fd);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return names;
  }
  rewinddir(dir);
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The stem of a plain copy's name ("X" of "X.___"); empty for any other name.
std::string PlainCopyStem(const std::string& name) {
  const std::string tail = "." + std::string(kPacketTempExtension);
  if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return {};
  }
  return name.substr(0, name.size() - tail.size());
}

// True when the stem ends in a twin mark ("~" and hex digits).
bool HasTwinMark(std::string_view stem) {
  const std::size_t tilde = stem.rfind('~');
  return tilde != std::string_view::npos && tilde > 0 && tilde + 1 < stem.size() &&
         stem.find_first_not_of("0123456789ABCDEFabcdef", tilde + 1) == std::string_view::npos;
}

std::string WithoutTwinMark(const std::string& stem) {
  return HasTwinMark(stem) ? stem.substr(0, stem.rfind('~')) : stem;
}

// True when the entry is a regular file (not followed through a link) whose first record is a
// packet header record.
bool IsPlainPacket(int dir_fd, const std::string& name) {
  const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  PacketRecord record{};
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool read_whole =
      regular && read(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  close(fd);
  return read_whole && HasMakerWord(record);
}

// Puts the copy under the packet's name, never over an entry of that name.
bool RestorePacket(int dir_fd, const std::string& name, const std::string& packet) {
  return renameat2(dir_fd, name.c_str(), dir_fd, packet.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

LeftoverSweep RemoveLeftovers(int dir_fd) {
  LeftoverSweep sweep;
  if (dir_fd < 0) return sweep;
  const std::vector<std::string> names = EntryNames(dir_fd);
  // The entries present, by their upper-cased names.
  std::set<std::string> present;
  for (const std::string& name : names) present.insert(UpperCaseStr(name));

  for (const std::string& name : names) {
    if (!IsTemporaryName(name)) continue;
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) {
      continue;
    }
    if (const std::string stem = PlainCopyStem(name); !stem.empty()) {
      const std::string packet = WithoutTwinMark(stem) + ".ZMP";
      if (present.count(UpperCaseStr(packet)) == 0) {
        // The only copy of a packet that is gone: it becomes the packet again. A twin's copy is
        // left alone: which twin it was is not for this sweep to guess.
        if (!HasTwinMark(stem) && IsPlainPacket(dir_fd, name) && RestorePacket(dir_fd, name, packet)) {
          sweep.restored.push_back(name);
          present.insert(UpperCaseStr(packet));
        } else {
          sweep.kept.push_back(name);
        }
        continue;
      }
    }
    (unlinkat(dir_fd, name.c_str(), 0) == 0 ? sweep.removed : sweep.kept).push_back(name);
  }
  return sweep;
}

}  // namespace zemp
