#include "errors/runtime_errors.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "errors/error_context.h"
#include "errors/error_reporting_steps.h"
#include "platform/dos_error.h"
#include "platform/program_exit.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::uint16_t kRangeCheckError = 201;
constexpr std::uint16_t kHeapOverflowError = 203;
constexpr std::uint16_t kInvalidPointerOperation = 204;

// The run time's own message of a run-time error, for standard error once the terminal is
// restored.
void NoteRuntimeErrorMessage(std::uint16_t code) {
  AddExitNote("Runtime error " + NumberText(code, 0, false) + " at " + ErrorAddressText() + ".");
}

// Runs the exit processing; a failure inside it cannot be reported any more and is dropped.
void RunExitProcessing(const std::function<void()>& exit_processing) {
  if (!exit_processing) return;
  try {
    exit_processing();
  } catch (...) {
  }
}

// Records the failure as the run time would and hands it to the handler. Returns the exit code
// when the handler ended the program through the error box; otherwise nothing, and the run time's
// own termination follows.
std::optional<int> HandleRuntimeError(const RuntimeFailure& failure) {
  RunTimeStatus& rt = RunTime();
  rt.exit_code = failure.code;
  rt.io_result = failure.io ? failure.code : 0;
  // An input/output error is an operating-system failure: it is the one the box reads back.
  if (failure.io) RecordDosError(failure.code);
  rt.description = failure.description;
  const RuntimeHookSetting hook = RuntimeHook();
  if (!hook.enabled || hook.handler == nullptr) return std::nullopt;
  try {
    hook.handler();
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (...) {
    // The box itself failed: the run time's own termination reports the original error.
  }
  return std::nullopt;
}

}  // namespace

void InstallRuntimeErrorHook(bool enable, RuntimeHandler handler) {
  RuntimeHookSetting& hook = RuntimeHook();
  hook.enabled = enable;
  if (enable) hook.handler = handler;
}

bool RuntimeErrorHookEnabled() { return RuntimeHook().enabled; }

RuntimeFailure RuntimeFailureFor(std::exception_ptr error) {
  RuntimeFailure failure;
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc& e) {
    failure = {kHeapOverflowError, false, e.what()};
  } catch (const std::out_of_range& e) {
    failure = {kRangeCheckError, false, e.what()};
  } catch (const std::system_error& e) {
    const std::error_category& category = e.code().category();
    const bool host_error =
        category == std::generic_category() || category == std::system_category();
    if (host_error && e.code().value() != 0) {
      failure = {static_cast<std::uint16_t>(DosCodeFromErrno(e.code().value())), true, e.what()};
    } else {
      failure = {kInvalidPointerOperation, false, e.what()};
    }
  } catch (const std::exception& e) {
    failure = {kInvalidPointerOperation, false, e.what()};
  } catch (...) {
    failure = {kInvalidPointerOperation, false, ""};
  }
  return failure;
}

int RunMainBody(const std::function<void()>& body, const std::function<void()>& exit_processing) {
  int exit_code = 0;
  std::optional<std::uint16_t> runtime_error;
  try {
    body();
  } catch (const ProgramExit& exit) {
    exit_code = exit.code;
  } catch (...) {
    const RuntimeFailure failure = RuntimeFailureFor(std::current_exception());
    if (const auto boxed = HandleRuntimeError(failure)) {
      exit_code = *boxed;
    } else {
      runtime_error = failure.code;
      exit_code = kFailureExitCode;
    }
  }
  RunExitProcessing(exit_processing);
  if (runtime_error) NoteRuntimeErrorMessage(*runtime_error);
  return exit_code;
}

void StartRuntimeErrorHook() {
  RuntimeHook() = RuntimeHookSetting{.enabled = true, .handler = nullptr};
}

}  // namespace zemp
