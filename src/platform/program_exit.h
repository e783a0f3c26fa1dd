#pragma once
// Every way the programs end below main (a fatal message, the error box, the normal end) throws
// ProgramExit; main catches it, runs the exit processing and returns the code.
namespace zemp {
struct ProgramExit {
  int code = 0;
};
}  // namespace zemp
