#pragma once
// A program of the collection on the real terminal: its command line, then its run on the terminal
// console, then its exit notes and its summary once the terminal is itself again. The programs'
// main functions are this call.
#include <functional>
#include <string>
#include <string_view>

#include "shell/command_line.h"

namespace zemp {

// A whole program on the terminal: the console opened (without a usable terminal: the reason on
// standard error and kNoTerminalExitCode, nothing run), run with it as the current console, and
// the terminal restored. Then the exit notes (program_exit.h) go to standard error as
// "<program>: <note>" lines, and the text of summary (its lines, each ended by "\n") to standard
// output, unless the terminal went away during the run. Returns run's exit code.
int RunOnTerminal(std::string_view program, const std::function<int()>& run,
                  const std::function<std::string()>& summary);

// main of a program: the command line handled (HandleCommandLine: help, version or a bad
// argument end it at once with their code), else RunOnTerminal under the program's name.
int ProgramMain(const ProgramInfo& info, int argc, const char* const* argv,
                const std::function<int()>& run, const std::function<std::string()>& summary);

}  // namespace zemp
