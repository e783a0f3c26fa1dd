#pragma once
// Ctrl-C: typed on the terminal (the key never reaches the program) or SIGINT from outside. Either
// only records the request; the programs end at the next safe point: a key read or an Esc test
// (StopIfInterrupted there), or between two files of their work. Waits end early.
namespace zemp {

// The character Ctrl-C types.
inline constexpr unsigned kCtrlCCharacter = 3;

// Records the request (async-signal-safe).
void RequestInterrupt();
bool InterruptRequested();
// Forgets a request (at every program start).
void ClearInterrupt();
// Ends the run with ProgramExit{kInterruptExitCode} when a request is pending.
void StopIfInterrupted();

}  // namespace zemp
