#include "collection/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "packet/records.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kPacketExtension = "ZMP";

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         UpperCaseStr(text.substr(text.size() - tail.size())) == UpperCaseStr(tail);
}

// The name without a twin mark ("~" and hex digits) at its end: the temporaries of a packet with
// a case twin carry one, so that the twins' temporaries differ in more than case.
std::string_view WithoutTwinMark(std::string_view name) {
  const std::size_t tilde = name.rfind('~');
  if (tilde == std::string_view::npos || tilde == 0 || tilde + 1 == name.size()) return name;
  const std::string_view digits = name.substr(tilde + 1);
  return digits.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos
             ? name.substr(0, tilde)
             : name;
}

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

LeftoverKind ClassifyLeftover(std::string_view host_name, std::string& stem) {
  if (EndsWithNoCase(host_name, kWorkingCopySuffix)) {
    const std::string_view packet =
        WithoutTwinMark(host_name.substr(0, host_name.size() - kWorkingCopySuffix.size()));
    const std::size_t dot = packet.rfind('.');
    if (dot == std::string_view::npos || dot == 0 ||
        UpperCaseStr(packet.substr(dot + 1)) != kPacketExtension) {
      return LeftoverKind::kNone;
    }
    stem = std::string(packet.substr(0, dot));
    return LeftoverKind::kWorkingCopy;
  }
  const std::size_t dot = host_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return LeftoverKind::kNone;
  const std::string_view ext = host_name.substr(dot + 1);
  for (std::string_view temporary : kTemporaryExtensions) {
    if (UpperCaseStr(ext) != UpperCaseStr(temporary)) continue;
    stem = std::string(WithoutTwinMark(host_name.substr(0, dot)));
    return temporary == kTemporaryExtensions[0] ? LeftoverKind::kPlainCopy : LeftoverKind::kTemporary;
  }
  return LeftoverKind::kNone;
}

LeftoverSweep RemoveLeftovers(int dir_fd) {
  LeftoverSweep sweep;
  if (dir_fd < 0) return sweep;
  const std::vector<std::string> names = EntryNames(dir_fd);
  // The packets present, by their upper-cased names.
  std::set<std::string> packets;
  for (const std::string& name : names) packets.insert(UpperCaseStr(name));

  for (const std::string& name : names) {
    std::string stem;
    const LeftoverKind kind = ClassifyLeftover(name, stem);
    if (kind == LeftoverKind::kNone) continue;
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) {
      continue;
    }
    const std::string packet = stem + "." + std::string(kPacketExtension);
    if (kind == LeftoverKind::kPlainCopy && packets.count(UpperCaseStr(packet)) == 0) {
      // The only copy of a packet that is gone: it becomes the packet again. A twin's copy (its
      // name carries a mark) is left alone: which twin it was is not for this sweep to guess.
      const bool marked = name.size() != stem.size() + 1 + kTemporaryExtensions[0].size();
      if (!marked && IsPlainPacket(dir_fd, name) && RestorePacket(dir_fd, name, packet)) {
        sweep.restored.push_back(name);
        packets.insert(UpperCaseStr(packet));
      } else {
        sweep.kept.push_back(name);
      }
      continue;
    }
    (unlinkat(dir_fd, name.c_str(), 0) == 0 ? sweep.removed : sweep.kept).push_back(name);
  }
  return sweep;
}

}  // namespace zemp
