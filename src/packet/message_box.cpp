#include "packet/message_box.h"

#include <utility>

#include "platform/program_exit.h"

namespace zemp {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

void ShowMessageBox(std::string_view text, bool fatal) {
  if (Handler()) Handler()(text, fatal);
  if (fatal) throw ProgramExit{0};
}

void ShowFatalMessage(std::string_view text) {
  ShowMessageBox(text, true);
  throw ProgramExit{0};  // not reached
}

}  // namespace zemp
