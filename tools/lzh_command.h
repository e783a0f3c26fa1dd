#pragma once
// "zemptool lzh": add files to a new LZH archive, extract members, list members.
#include <string>
#include <vector>

namespace zemp {

// Runs "lzh a|x|l ..." with the arguments after "lzh"; returns the exit code (0 on success).
int RunLzhCommand(const std::vector<std::string>& args);
// One line of usage per subcommand, for the tool's help text.
extern const char* const kLzhCommandUsage;

}  // namespace zemp
