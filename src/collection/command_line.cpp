/*
 * Decides what the command line asks before any work is done: no arguments gives no exit code, so
 * the program runs; a sole --help or --version prints to out and gives 0; anything else is
 * reported on err and gives 2.
 */
#include "collection/command_line.h"

#include <string>

namespace zemp {

std::optional<int> HandleCommandLine(const ProgramInfo& info, int argc, const char* const* argv,
                                     std::ostream& out, std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    out << "Usage: " << info.name << " [--help | --version]\n"
        << info.purpose << "\n"
        << "The collection directory is taken from the environment variable ZEMP, or found on\n"
        << "the disk, and can be changed in the dialog before anything is done.\n";
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    out << info.name << " " << info.version << "\n";
    return 0;
  }
  // Also reached by --help or --version followed by more arguments, since only argc 2 matches
  // them.
  err << info.name << ": unknown argument '" << arg << "' (try --help)\n";
  return 2;
}

}  // namespace zemp
