/*
 * Runs a program's body on a terminal console that it opens and closes itself. Exit notes and the
 * summary are written only after that console is gone. The summary is skipped when the body's code
 * says the terminal was lost.
 */
#include "shell/terminal_program.h"

#include <cstdio>
#include <iostream>

#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/terminal_console.h"

namespace zemp {

int RunOnTerminal(std::string_view program, const std::function<int()>& run,
                  const std::function<std::string()>& summary) {
  std::string why;
  auto console = TerminalConsole::Open(&why);
  if (!console) return ReportNoTerminal(program, why);
  SetConsole(console.get());
  const int code = run();
  // The current console is unset before the console object is destroyed, so nothing is left
  // pointing at it.
  SetConsole(nullptr);
  console.reset();  // the terminal is itself again
  for (const std::string& note : TakeExitNotes()) WriteErrorLine(program, note);
  // An exit code of kNoTerminalExitCode means the terminal went away, so no summary is printed.
  if (code != kNoTerminalExitCode && summary) {
    const std::string text = summary();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  return code;
}

int ProgramMain(const ProgramInfo& info, int argc, const char* const* argv,
                const std::function<int()>& run, const std::function<std::string()>& summary) {
  // A code from HandleCommandLine (help, version, bad argument) ends the program before any
  // terminal is opened.
  if (const auto code = HandleCommandLine(info, argc, argv, std::cout, std::cerr)) return *code;
  return RunOnTerminal(info.name, run, summary);
}

}  // namespace zemp
