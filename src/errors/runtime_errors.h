#pragma once
// The run-time error hook as a top-level handler around the programs' main body. An exception that
// escapes the body is a run-time error: it gets the code it maps to (203 out of memory, 201 range
// check, the DOS code of an input/output error, 204 otherwise) and is shown in the error box
// through the registered handler; the program then ends with kFailureExitCode (1) after its exit
// processing. Without a hook or handler (or when the box itself fails) the run time's own
// termination follows: the exit processing, "Runtime error N at SSSS:OOOO." as an exit note (for
// standard error once the terminal is restored, platform/program_exit.h) and exit code 1.
//
// The hook's setting and handler are process-wide, as the run time's are, kept with the error
// context (error_context.h); their owner is the error reporting's start-up (StartErrorReporting,
// error_reporting.h), which enables the hook without a handler. A program's run
// (shell/program_run.h) registers the handler that shows the box (collection/error_box.h).
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "errors/error_context.h"

namespace zemp {

// A handler (RuntimeHandler, error_context.h) answers true to resume, false to let the run time
// end the program. After an exception there is nothing to resume, so both answers end the program.

// With enable, run-time errors go through the hook and the handler is registered; without, the run
// time's own termination comes back.
void InstallRuntimeErrorHook(bool enable, RuntimeHandler handler);
bool RuntimeErrorHookEnabled();

// What an escaping exception amounts to.
struct RuntimeFailure {
  std::uint16_t code = 204;
  bool io = false;          // an input/output error: code is its DOS code
  std::string description;  // the exception's own text
};
RuntimeFailure RuntimeFailureFor(std::exception_ptr error);

// Runs the programs' main body and then exit_processing (at every end, normal or not); returns the
// exit code: ProgramExit's code, kFailureExitCode after an error box or a run-time error.
int RunMainBody(const std::function<void()>& body, const std::function<void()>& exit_processing);

}  // namespace zemp
