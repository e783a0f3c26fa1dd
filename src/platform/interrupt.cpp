/*
 * Keeps one flag for a pending Ctrl-C. It is set by RequestInterrupt, tested and cleared by the
 * program, and turned into a ProgramExit by StopIfInterrupted.
 */
#include "platform/interrupt.h"

#include <csignal>

#include "platform/program_exit.h"

namespace zemp {
namespace {
volatile std::sig_atomic_t interrupt_requested = 0;
}  // namespace

void RequestInterrupt() { interrupt_requested = 1; }
bool InterruptRequested() { return interrupt_requested != 0; }
void ClearInterrupt() { interrupt_requested = 0; }

void StopIfInterrupted() {
  if (interrupt_requested) throw ProgramExit{kInterruptExitCode};
}

}  // namespace zemp
