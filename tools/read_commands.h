#pragma once
// The reading commands of zemptool, the scriptable twin of the collection reader:
//   show PACKET NUMBER             a message as a snippet file (header lines, empty line, text)
//   grep [-i] TEXT DIR-OR-PACKET...  one line per matching line: packet:number:subject:line
//   export PACKET-OR-DIR OUTDIR    every message as a snippet file, one folder per topic packet
// Packets are read plain or compressed and never changed; output is UTF-8 with LF line ends.
// Each takes the arguments after its name and returns the exit code (0 done, 1 failed or, for
// grep, nothing found, 2 misuse), with messages on standard error.
#include <string>
#include <vector>

namespace zemp {

int ShowCommand(const std::vector<std::string>& args);
int GrepCommand(const std::vector<std::string>& args);
int ExportCommand(const std::vector<std::string>& args);

extern const char* const kReadCommandsUsage;

}  // namespace zemp
