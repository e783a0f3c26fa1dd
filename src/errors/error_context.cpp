/*
 * Keeps the error state as one ErrorState value, adding the run-time hook's setting, so
 * StartErrorContext can restore every field with a single assignment. The accessors read or write
 * that value's fields.
 */
#include "errors/error_context.h"

#include "errors/error_reporting_steps.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr char kInitialActionText[] = "Print Screen And Call Supervisor";

// Everything a failure leaves for the error box, started afresh by StartErrorContext.
struct ErrorState {
  ErrorContext context;
  std::uint16_t pending_code = 0;
  std::string action_text = kInitialActionText;
  bool write_error_log = false;
  RunTimeStatus run_time;
  RuntimeHookSetting hook;
};
// The only instance; every accessor below works on it.
ErrorState state;

std::string Cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

}  // namespace

ErrorContext& CurrentErrorContext() { return state.context; }

std::uint16_t PendingErrorCode() { return state.pending_code; }
void SetPendingErrorCode(std::uint16_t code) { state.pending_code = code; }

void SetErrorContext(std::string_view source, std::string_view action, bool retry_allowed) {
  state.context.source = Cut(source, kMaxErrorSource);
  state.context.action = Cut(action, kMaxErrorAction);
  state.context.retry_allowed = retry_allowed;
  state.context.code = 0;
}

const std::string& ActionText() { return state.action_text; }
// The action text is cut to kMaxShortString characters.
void SetActionText(std::string_view text) { state.action_text = Cut(text, kMaxShortString); }

bool WriteErrorLog() { return state.write_error_log; }
void SetWriteErrorLog(bool on) { state.write_error_log = on; }

RunTimeStatus& RunTime() { return state.run_time; }

std::string ErrorAddressText() {
  return HexText(state.run_time.error_segment, 4) + ":" + HexText(state.run_time.error_offset, 4);
}

RuntimeHookSetting& RuntimeHook() { return state.hook; }

// Also resets the hook to disabled with no handler; StartErrorReporting runs StartRuntimeErrorHook
// next, which enables it again.
void StartErrorContext() { state = ErrorState{}; }

}  // namespace zemp
