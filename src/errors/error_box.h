#pragma once
// The error box: the one way both programs report a failure they cannot handle themselves. A
// checked file operation reports a typed FileFailure (file_failure.h), which the handler the
// program's run installs shows through ShowFileFailure; a run-time error comes through the
// top-level handler (runtime_errors.h). Either describes itself in the module-wide ErrorContext
// (where it failed, what the user should do, whether a retry makes sense), stores its status in
// PendingErrorCode and calls ShowError, which draws the box, sounds the warning, waits for a key, optionally logs the error
// to LAST.ERR, and then ends the program (ProgramExit with kFailureExitCode, what the box said kept
// as an exit note for standard error) or returns for a retry.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

struct ErrorContext {
  std::string source;  // "Error Source"; up to kMaxErrorSource characters
  std::string action;  // "Action To Take"; empty leaves the line out (up to 79 characters)
  bool retry_allowed = false;
  std::uint16_t code = 0;  // 0: PendingErrorCode is shown
};

// The source holds a label and a file name, and file names are host paths here: it keeps up to
// 255 characters. The action keeps 79.
inline constexpr std::size_t kMaxErrorSource = 255;
inline constexpr std::size_t kMaxErrorAction = 79;

// The module-wide context, the one every caller fills.
ErrorContext& CurrentErrorContext();

// The status the caller stores before ShowError; ShowError sets it to 0 after the key.
std::uint16_t PendingErrorCode();
void SetPendingErrorCode(std::uint16_t code);

// Copies source and action into the module-wide context (cut to their lengths), sets the retry
// flag and the context's code to 0.
void SetErrorContext(std::string_view source, std::string_view action, bool retry_allowed);

// Shows the box for the context. Ends the program by throwing ProgramExit{1} after the key unless
// a retry was allowed and the key was not "a" or "A"; then it returns with the shown code still
// in PendingErrorCode, so that the caller's loop repeats the operation. Without an extended error
// for an operating-system code (below 98) it returns at once, no box, the code left pending.
void ShowError(const ErrorContext& context = CurrentErrorContext());

// The error box for a failed checked file operation: its source and action, no retry, its code.
// Ends the program (ProgramExit) as ShowError does; the program's run installs it as the
// file failure handler (open_files.h).
struct FileFailure;
void ShowFileFailure(const FileFailure& failure);

// The action text the checked file operations pass: "Print Screen And Call Supervisor" at start,
// replaced at the start of a program's run (shell/program_run.h).
const std::string& ActionText();
void SetActionText(std::string_view text);

// Whether each box is logged to LAST.ERR: off in both programs.
bool WriteErrorLog();
void SetWriteErrorLog(bool on);

// The run time's last fatal error as the error box reads it: its exit code, its pending
// input/output result and the error address (segment and offset; zero without a run-time error).
struct RunTimeStatus {
  std::uint16_t exit_code = 0;
  std::uint16_t io_result = 0;
  std::uint16_t error_segment = 0;
  std::uint16_t error_offset = 0;
};
RunTimeStatus& RunTime();
// The error address as "SSSS:OOOO" in upper-case hexadecimal ("0000:0000" without an error).
std::string ErrorAddressText();

// The box is w + 25 columns wide for the longest value of w characters and stands centred, so a
// value of more than 53 characters would push its left frame off the screen. A longer text keeps
// its first 25 and its last 25 characters with "..." between them: a long path still shows its
// file name.
inline constexpr std::size_t kErrorBoxTextWidth = 53;
std::string FitErrorBoxText(std::string_view text);

// Start-up state of the module: empty context, PendingErrorCode 0, the initial action text, the
// log off, no run-time error recorded.
void ResetErrorBox();

}  // namespace zemp
