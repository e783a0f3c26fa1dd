#pragma once
// Runs a shell command as the tests' outside judge (lhasa, tmux, the built programs).
#include <string>
#include <utility>

namespace zemp::testing {

struct CommandResult {
  int status = -1;      // as the shell's wait gives it; -1 when the command could not be run
  std::string output;   // standard output (add "2>&1" to the command for standard error too)
  // The exit code, or -1 when the command did not end normally.
  int ExitCode() const;
};

CommandResult RunCommand(const std::string& command);

// Runs the command with standard error joined to standard output; gives the exit status the
// shell reports for it ($?, 128 + n for a command ended by signal n) and the output.
std::pair<int, std::string> RunWithStatus(const std::string& command);

// The command's name is found on PATH.
bool HaveCommand(const std::string& name);

}  // namespace zemp::testing
