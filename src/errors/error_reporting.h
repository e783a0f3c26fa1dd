#pragma once
// The one start-up of error reporting. Its state is process-wide, as the operating system's and
// the run time's error state is, and this start-up is the owner of each part: the last DOS error
// (platform/dos_error.h), the error context with the run time's last error (error_context.h), the
// run-time error hook (runtime_errors.h) and the open-file table (open_files.h). A program's run
// (shell/program_run.h) runs it at its start and then installs the error box
// (collection/error_box.h) as the handler of file failures and run-time errors.
namespace zemp {

// Starts every part afresh: no DOS error recorded, an empty context without retry and no code
// pending, the initial action text, the log off, no run-time error, the run-time hook enabled
// without a handler, the open-file table empty (what an earlier run left open closed without a
// box) with its limit of 50, and no file failure handler.
void StartErrorReporting();

// Error reporting for the life of the object, for work that runs without the program start-up (a
// test, a tool): started afresh at construction; at the end the files still open are closed
// without a box and the installed handlers are removed.
class ErrorReportingScope {
 public:
  ErrorReportingScope();
  ~ErrorReportingScope();
  ErrorReportingScope(const ErrorReportingScope&) = delete;
  ErrorReportingScope& operator=(const ErrorReportingScope&) = delete;
};

}  // namespace zemp
