#pragma once
// Runs a piece of a test in a child process as an ordinary user, so that file permissions hold as
// they do for a user (root passes them all). Run as root, the child takes the user and group
// "nobody" (65534); otherwise it keeps the test's own user. The directories the child works in
// must let that user in (see OpenToOtherUsers).
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace zemp::testing {

inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 65534;

// The child's answer (0..255), or -1 when it did not end normally or could not change its user.
inline int InChildAsOtherUser(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kOtherGroup) != 0 ||
                           setuid(kOtherUser) != 0)) {
      _exit(255);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// Lets every user into a directory (read, write, search), as a shared directory would.
inline void OpenToOtherUsers(const std::string& host_dir) { chmod(host_dir.c_str(), 0777); }

}  // namespace zemp::testing
