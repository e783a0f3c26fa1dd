/*
 * Runs shell commands through popen, keeping their standard output and wait status. RunWithStatus
 * appends an echo of $? to the command and splits it off the end; HaveCommand asks the shell
 * whether a name resolves.
 */
#include "command.h"

#include <sys/wait.h>

#include <cstdio>

namespace zemp::testing {

int CommandResult::ExitCode() const {
  // A status of -1 means popen or pclose failed.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
  r.status = ::pclose(pipe);
  return r;
}

std::pair<int, std::string> RunWithStatus(const std::string& command) {
  // The braces make 2>&1 cover both the command and the echo. The STATUS line comes last and is
  // found with rfind, so "hi\nSTATUS=3\n" gives {3, "hi\n"}.
  const std::string out = RunCommand("{ " + command + "; echo \"STATUS=$?\"; } 2>&1").output;
  const auto at = out.rfind("STATUS=");
  return {at == std::string::npos ? -1 : std::stoi(out.substr(at + 7)), out.substr(0, at)};
}

bool HaveCommand(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null 2>&1").ExitCode() == 0;
}

}  // namespace zemp::testing
