#pragma once
// A temporary host directory for file system tests: made with mkdtemp under /tmp, made the working
// directory, and removed with everything in it at the end (the old working directory and drive
// root come back).
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "../support/host_files.h"
#include "platform/dos_path.h"

namespace zemp::testing {

class TempDir {
 public:
  TempDir() {
    char templ[] = "/tmp/zemp_test_XXXXXX";
    const char* made = mkdtemp(templ);
    if (made == nullptr) std::abort();
    path_ = made;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) old_cwd_ = cwd;
    old_root_ = DriveRoot();
    if (chdir(path_.c_str()) != 0) std::abort();
  }
  ~TempDir() {
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) std::abort();
    SetDriveRoot(old_root_);
    std::error_code ec;
    // Give write permission back so read-only entries can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add |
                                       std::filesystem::perm_options::nofollow,
                                   ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Host path of the directory, and of a name inside it.
  const std::string& path() const { return path_; }
  std::string Host(const std::string& rel) const { return path_ + "/" + rel; }
  // The DOS path of the directory (upper case) and of a name inside it.
  std::string Dos() const { return HostToDosPath(path_); }
  std::string Dos(const std::string& rel) const { return Dos() + "\\" + rel; }

  // Writes a host file with the given content (directories on the way are made).
  void WriteFile(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
    WriteHostFile(Host(rel), content);
  }
  std::string ReadFile(const std::string& rel) const {
    return ReadHostFile(Host(rel));
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Host(rel), ec));
  }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(Host(rel)); }

 private:
  std::string path_;
  std::string old_cwd_;
  std::string old_root_;
};

}  // namespace zemp::testing
