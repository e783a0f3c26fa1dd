#pragma once
// The error box: the one way both programs report a failure they cannot handle themselves. A
// checked file operation reports a typed FileFailure (errors/file_failure.h), which this module
// shows through ShowFileFailure; a run-time error comes through the top-level handler
// (errors/runtime_errors.h) to RuntimeErrorHandler. A program's run (shell/program_run.h)
// installs both at its start, as it installs the message box. ShowError reads the context a failure describes itself in
// (errors/error_context.h), draws the box, sounds the warning, waits for a key, optionally logs the
// error to LAST.ERR, and then ends the program (ProgramExit with kFailureExitCode, what the box
// said kept as an exit note for standard error) or returns for a retry.
#include <cstddef>
#include <string>
#include <string_view>

#include "errors/error_context.h"

namespace zemp {

struct FileFailure;

// Shows the box for the context. Ends the program by throwing ProgramExit{1} after the key unless
// a retry was allowed and the key was not "a" or "A"; then it returns with the shown code still
// in PendingErrorCode, so that the caller's loop repeats the operation. Without an extended error
// for an operating-system code (below 98) it returns at once, no box, the code left pending.
void ShowError(const ErrorContext& context = CurrentErrorContext());

// The error box for a failed checked file operation: the source, action and code the failure
// carries, no retry. Ends the program (ProgramExit) as ShowError does.
void ShowFileFailure(const FileFailure& failure);

// The run-time error handler: the pending input/output result becomes the context's code,
// PendingErrorCode 0, the failure's description (or the error address) the source, then
// ShowError. Answers false.
bool RuntimeErrorHandler();

// The box is w + 25 columns wide for the longest value of w characters and stands centred, so a
// value of more than 53 characters would push its left frame off the screen. A longer text keeps
// its first 25 and its last 25 characters with "..." between them: a long path still shows its
// file name.
inline constexpr std::size_t kErrorBoxTextWidth = 53;
std::string FitErrorBoxText(std::string_view text);

}  // namespace zemp
