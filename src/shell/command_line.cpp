/*
 * Decides from the arguments whether the program runs or ends at once. A lone help or version
 * switch prints its text to out, and any other argument gets a message on err. The help text wraps
 * the purpose and the directory text to 79 columns with WrapWords.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <string>

namespace zemp {
namespace {

constexpr std::size_t kHelpWidth = 79;  // columns of a help line, so it fits an 80-column terminal

constexpr std::string_view kExitStatusHelp =
    "Exit status:\n"
    "  0    normal end, or cancelled with Esc\n"
    "  1    the run ended with an error message\n"
    "  2    no usable terminal (at least 80x25), or a bad argument\n"
    "  3    the collection is in use by another ZEMP program\n"
    "  130  interrupted by Ctrl-C (another signal: 128 + its number)\n";

// The words of text in lines of at most width columns, each ended by "\n" (a longer word stands
// on a line of its own).
std::string WrapWords(std::string_view text, std::size_t width) {
  std::string out, line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Runs of spaces between words are skipped, and a text made only of spaces gives nothing.
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // A word moves to a new line when it and a space no longer fit. With width 10, "aaaa bbbb cc"
    // gives "aaaa bbbb" and "cc". The first word of a line is never moved, so a longer word stands
    // on its own line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    pos = end;
  }
  if (!line.empty()) out += line + "\n";
  return out;
}

}  // namespace

std::optional<int> HandleCommandLine(const ProgramInfo& info, int argc, const char* const* argv,
                                     std::ostream& out, std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view arg = argv[1];
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    out << "Usage: " << info.name << " [-h | --help | --version]\n"
        << WrapWords(info.purpose, kHelpWidth)
        << WrapWords(!info.directory_help.empty()
                         ? info.directory_help
                         : "The collection directory is taken from the environment variable ZEMP, "
                           "or found on the disk (the home directory first), and can be changed in "
                           "the dialog before anything is done. A terminal of at least 80x25 is "
                           "needed.",
                     kHelpWidth)
        << "\n"
        << kExitStatusHelp;
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    out << info.name << " " << info.version << "\n";
    return 0;
  }
  // Also reached for --help followed by more arguments, since only a lone switch is accepted.
  err << info.name << ": unknown argument '" << arg << "' (try --help)\n";
  return 2;
}

}  // namespace zemp
