#pragma once
// The start-up steps of error reporting's parts, run by StartErrorReporting (error_reporting.h)
// and by nothing else.
namespace zemp {

// Empty context, PendingErrorCode 0, the initial action text, the log off, no run-time error
// (error_context.h).
void StartErrorContext();
// The hook enabled, no handler registered (runtime_errors.h).
void StartRuntimeErrorHook();
// Closes what an earlier run left open (without a box), count 0, limit 50, the spare entry ready,
// no failure handler (open_files.h).
void StartOpenFiles();

}  // namespace zemp
