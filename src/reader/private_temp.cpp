/*
 * Keeps a private temporary directory for one reader process. The constructor first removes
 * leftover directories whose owning process is gone, then makes its own with mkdtemp. The name
 * carries the process id between the prefix and a dot. The destructor removes the directory tree,
 * and DosFile turns the host path into a DOS path for callers.
 */
#include "reader/private_temp.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos_path.h"
#include "platform/process.h"
#include "util/paths.h"

namespace zemp {
namespace {
namespace fs = std::filesystem;

// The process id in a private directory's name, or 0 when the name is not one of ours.
long OwnerPid(const std::string& name) {
  // Example: "zempread.123.ab12cd" gives 123. "zempread..x" and "zempread.12a.x" give 0.
  if (name.compare(0, kPrivateTempPrefix.size(), kPrivateTempPrefix) != 0) return 0;
  const std::size_t start = kPrivateTempPrefix.size();
  const std::size_t dot = name.find('.', start);
  if (dot == std::string::npos || dot == start) return 0;
  long pid = 0;
  for (std::size_t i = start; i < dot; ++i) {
    // The cap is checked before each multiply, so the value stays below 1000000010 and fits a
    // 32-bit long.
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Signal 0 only probes for the process. EPERM means the process exists but belongs to another
// user, so it counts as running.
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::string TempParentDir() {
  const std::string dir = GetEnv("TMPDIR");
  return dir.empty() ? std::string("/tmp") : dir;
}

int RemoveStaleTempDirs(const std::string& parent) {
  int removed = 0;
  std::error_code ec;
  // If the parent cannot be listed, ec is set, the loop body never runs and 0 is returned.
  for (const auto& e : fs::directory_iterator(parent, ec)) {
    const long pid = OwnerPid(e.path().filename().string());
    struct stat st;
    // Only real directories of this user, never followed through a link.
    if (pid == 0 || ::lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || ProcessRuns(pid)) {
      continue;
    }
    std::error_code rm;
    fs::remove_all(e.path(), rm);
    // Only a removal without an error is counted.
    if (!rm) ++removed;
  }
  return removed;
}

PrivateTempDir::PrivateTempDir() {
  const std::string parent = TempParentDir();
  RemoveStaleTempDirs(parent);
  std::string templ = parent + "/" + std::string(kPrivateTempPrefix) +
                      std::to_string(::getpid()) + ".XXXXXX";
  // On failure host_ stays empty; DosFile then gives empty names and the destructor removes
  // nothing.
  if (::mkdtemp(templ.data()) != nullptr) host_ = templ;
}

PrivateTempDir::~PrivateTempDir() {
  std::error_code ec;
  if (!host_.empty()) fs::remove_all(host_, ec);
}

std::string PrivateTempDir::DosFile(std::string_view name) const {
  if (host_.empty()) return {};
  const std::string dir = HostToDosPath(host_);
  // HostToDosPath gives an empty string for a path outside the drive.
  return dir.empty() ? std::string() : JoinPath(dir, name);
}

}  // namespace zemp
