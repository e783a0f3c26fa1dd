#pragma once
// The running program as the DOS programs see it: its own path (command-line parameter 0, fully
// qualified) and its environment. Tests override both while they hold a ProcessOverrides.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zemp {

// Host path of the program's own executable (/proc/self/exe resolved), or the override.
std::string OwnHostPath();
// The same path in DOS form (upper case, "C:\..."); empty when it lies outside the drive root.
std::string OwnDosPath();

// The value of an environment variable, empty when it is not set. The exact name wins; otherwise
// the first variable whose name matches without regard to case (DOS names are upper case).
std::string GetEnv(std::string_view name);

// The user's home directory ($HOME, symbolic links resolved) in DOS form; empty when the variable
// is not set, names no directory or lies outside the drive root.
std::string HomeDosDir();

// Test hooks: the own executable's host path, and an environment that replaces the host's. They
// hold until the innermost live ProcessOverrides ends; without one they throw std::logic_error, so
// no override outlives the test that made it.
void OverrideOwnHostPath(std::string host_path);
void OverrideEnvironment(std::map<std::string, std::string> variables);

// The owner of the overrides: while one lives, the hooks above may be used; its end puts back the
// overrides that were in force when it was made (none for the outermost: /proc/self/exe and the
// host environment). Held by a test fixture, or in a block of a test.
class ProcessOverrides {
 public:
  ProcessOverrides();
  ~ProcessOverrides();
  ProcessOverrides(const ProcessOverrides&) = delete;
  ProcessOverrides& operator=(const ProcessOverrides&) = delete;

 private:
  std::optional<std::string> own_path_;
  std::optional<std::map<std::string, std::string>> environment_;
};

}  // namespace zemp
