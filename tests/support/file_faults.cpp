// The C library's file-changing calls are taken over by this test program: each one counts, may end
// the process, and may find the disk full, then goes on to the real call.
#include "file_faults.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace zemp::testing {
namespace {

// One state is shared by every wrapper. faults.free_bytes is used up as writes extend files, calls
// counts changing calls since arming, and added sums the bytes written past file ends.
struct State {
  bool armed = false;
  FileFaults faults;
  long calls = 0;
  std::int64_t added = 0;
};
State state;

// RTLD_NEXT finds the next definition after this program, the C library's, so each wrapper calls
// the real function instead of itself.
template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Counts a changing call; true when the process is to be killed at it.
bool KillHere() {
  if (!state.armed) return false;
  ++state.calls;
  // calls is raised before the test, so with kill_at 3 the third changing call kills, and kill_at
  // 0 never does.
  return state.faults.kill_at > 0 && state.calls == state.faults.kill_at;
}

// 137 is 128 plus SIGKILL's 9, the status a shell reports for the kill, used only if raise
// returns.
[[noreturn]] void Kill() {
  raise(SIGKILL);
  _exit(137);
}

void CountAndMaybeKill() {
  if (KillHere()) Kill();
}

// Only opens that create or truncate count as changing calls.
bool Creates(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

}  // namespace

void ArmFileFaults(const FileFaults& faults) {
  // Arming again starts a fresh count and a fresh byte total.
  state = State{true, faults, 0, 0};
}
void DisarmFileFaults() { state.armed = false; }
long ChangingCalls() { return state.calls; }
std::int64_t BytesAdded() { return state.added; }

}  // namespace zemp::testing

using zemp::testing::state;

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  using Fn = ssize_t (*)(int, const void*, size_t);
  static const Fn real = zemp::testing::Real<Fn>("write");
  // Descriptors 0 to 2 are never counted or limited, so test output still gets through.
  if (!state.armed || fd <= 2) return real(fd, buf, n);
  if (zemp::testing::KillHere()) {
    real(fd, buf, n / 2);
    zemp::testing::Kill();
  }
  // Only bytes beyond the file's end take space.
  struct stat st;
  const off_t pos = lseek(fd, 0, SEEK_CUR);
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= 0) {
    // Example: at position 90 of a 100-byte file, a 20-byte write has 10 bytes beyond the end;
    // with free_bytes 4, fits is 4 and allowed is 14.
    const std::int64_t beyond = std::max<std::int64_t>(0, pos + static_cast<std::int64_t>(n) - st.st_size);
    const std::int64_t fits =
        state.faults.free_bytes < 0 ? beyond : std::min(beyond, state.faults.free_bytes);
    if (state.faults.free_bytes >= 0) state.faults.free_bytes -= fits;
    state.added += fits;
    if (fits < beyond) {
      const size_t allowed = n - static_cast<size_t>(beyond - fits);
      // Nothing of the write fits, so it fails with ENOSPC without writing.
      if (allowed == 0) {
        errno = ENOSPC;
        return -1;
      }
      return real(fd, buf, allowed);
    }
  }
  return real(fd, buf, n);
}

int open(const char* path, int flags, ...) {
  using Fn = int (*)(const char*, int, ...);
  static const Fn real = zemp::testing::Real<Fn>("open");
  mode_t mode = 0;
  // The mode argument is present only with O_CREAT or O_TMPFILE, so it is read only then.
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  if (zemp::testing::Creates(flags)) zemp::testing::CountAndMaybeKill();
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  using Fn = int (*)(const char*, int, ...);
  static const Fn real = zemp::testing::Real<Fn>("open64");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  if (zemp::testing::Creates(flags)) zemp::testing::CountAndMaybeKill();
  return real(path, flags, mode);
}

// Truncations, erases, renames and new directories always count while armed, whatever their
// arguments.
int ftruncate(int fd, off_t length) {
  using Fn = int (*)(int, off_t);
  static const Fn real = zemp::testing::Real<Fn>("ftruncate");
  zemp::testing::CountAndMaybeKill();
  return real(fd, length);
}

int unlink(const char* path) {
  using Fn = int (*)(const char*);
  static const Fn real = zemp::testing::Real<Fn>("unlink");
  zemp::testing::CountAndMaybeKill();
  return real(path);
}

int rename(const char* from, const char* to) {
  using Fn = int (*)(const char*, const char*);
  static const Fn real = zemp::testing::Real<Fn>("rename");
  zemp::testing::CountAndMaybeKill();
  return real(from, to);
}

int renameat2(int olddirfd, const char* from, int newdirfd, const char* to, unsigned int flags) {
  using Fn = int (*)(int, const char*, int, const char*, unsigned int);
  static const Fn real = zemp::testing::Real<Fn>("renameat2");
  zemp::testing::CountAndMaybeKill();
  return real(olddirfd, from, newdirfd, to, flags);
}

int mkdir(const char* path, mode_t mode) {
  using Fn = int (*)(const char*, mode_t);
  static const Fn real = zemp::testing::Real<Fn>("mkdir");
  zemp::testing::CountAndMaybeKill();
  return real(path, mode);
}

}  // extern "C"
