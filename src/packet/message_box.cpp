/*
 * Routes each report to one stored handler, shows nothing when none is installed, and throws
 * ProgramExit when a fatal report's handler returns.
 */
#include "packet/message_box.h"

#include <utility>

#include "platform/program_exit.h"

namespace zemp {
namespace {

// A function-local static, so the handler exists on first use.
MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

void ShowMessageBox(std::string_view text, bool fatal) {
  if (Handler()) Handler()(text, fatal);
  if (fatal) throw ProgramExit{kFailureExitCode};
}

void ShowFatalMessage(std::string_view text) {
  ShowMessageBox(text, true);
  throw ProgramExit{kFailureExitCode};  // not reached
}

}  // namespace zemp
