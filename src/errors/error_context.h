#pragma once
// Where a failure describes itself before the error box shows it: the module-wide ErrorContext
// (where it failed, what the user should do, whether a retry makes sense), PendingErrorCode, the
// action text the checked file operations pass, the log switch, the run time's last fatal error
// and the run-time error hook's setting. The box that reads them is drawn by the collection module (collection/error_box.h).
//
// Process-wide state, as the run time's own error state is; its one owner is the error
// reporting's start-up (StartErrorReporting, errors/error_reporting.h), which the program's
// start-up runs.
#include <cstddef>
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

// The action text the checked file operations pass: "Print Screen And Call Supervisor" at start,
// replaced at the start of a program's run (shell/program_run.h).
const std::string& ActionText();
void SetActionText(std::string_view text);

// Whether each box is logged to LAST.ERR: off in both programs.
bool WriteErrorLog();
void SetWriteErrorLog(bool on);

// The run time's last fatal error as the error box reads it: its exit code, its pending
// input/output result, the error address (segment and offset; zero without a run-time error) and
// the failure's own description (empty when it has none).
struct RunTimeStatus {
  std::uint16_t exit_code = 0;
  std::uint16_t io_result = 0;
  std::uint16_t error_segment = 0;
  std::uint16_t error_offset = 0;
  std::string description;
};
RunTimeStatus& RunTime();
// The error address as "SSSS:OOOO" in upper-case hexadecimal ("0000:0000" without an error).
std::string ErrorAddressText();

// A run-time error handler (runtime_errors.h) answers true to resume, false to let the run time
// end the program.
using RuntimeHandler = bool (*)();
// The run-time error hook's setting: whether run-time errors go through it, and the handler it
// calls (InstallRuntimeErrorHook, runtime_errors.h).
struct RuntimeHookSetting {
  bool enabled = false;
  RuntimeHandler handler = nullptr;
};
RuntimeHookSetting& RuntimeHook();

}  // namespace zemp
