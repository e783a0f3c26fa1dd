#pragma once
// The command line of the programs: "--help" (or "-h") and "--version" print a short text and
// end the program before the screen is touched; nothing else is accepted. The help text lists the
// exit codes, and its lines fit an 80-column terminal.
#include <optional>
#include <ostream>
#include <string_view>

namespace zemp {

struct ProgramInfo {
  std::string_view name;     // "ZEMPPACK"
  std::string_view purpose;  // one line
  std::string_view version;
  // How the program comes to its collection directory, for the help; empty: the words of the
  // programs that ask for it in their path dialog.
  std::string_view directory_help = {};
};

// Handles the arguments after the program name. Returns the exit code when the program should end
// at once (0 after -h, --help or --version, 2 for anything else, with a message on err), or nothing
// when it should run.
std::optional<int> HandleCommandLine(const ProgramInfo& info, int argc, const char* const* argv,
                                     std::ostream& out, std::ostream& err);

}  // namespace zemp
