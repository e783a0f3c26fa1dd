#pragma once
// Every way the programs end below main (a fatal message, the error box, the normal end, Ctrl-C)
// throws ProgramExit; main catches it, runs the exit processing and returns the code.
#include <string>
#include <vector>

namespace zemp {
struct ProgramExit {
  int code = 0;
};

// Exit codes of both programs (the terminal's own, 2, is in terminal_console.h):
// 0 a normal end or a cancel by the user, 1 a fatal message, the error box or a run-time error,
// 130 Ctrl-C or SIGINT (128 + the signal number).
inline constexpr int kSuccessExitCode = 0;
inline constexpr int kFailureExitCode = 1;
inline constexpr int kInterruptExitCode = 130;

// What the last screen said before a failure ended the run, kept for standard error: restoring the
// terminal takes the screen away. main writes the notes once the terminal is restored.
void AddExitNote(std::string line);
// The notes so far, in order; the list is empty afterwards.
std::vector<std::string> TakeExitNotes();
}  // namespace zemp
