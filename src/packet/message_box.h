#pragma once
// The one-line message box through which the packet and collection code reports errors. The box
// itself is screen code, so it is drawn by a handler installed at start-up by the collection
// module; this layer only routes the report and guarantees that a fatal report ends the run.
#include <functional>
#include <string_view>

namespace zemp {

// Shows the text (and waits for a key). For a fatal report the handler is expected to end the
// run by throwing ProgramExit; when it returns all the same, ShowMessageBox throws
// ProgramExit{kFailureExitCode}.
using MessageBoxHandler = std::function<void(std::string_view text, bool fatal)>;

// Installs the handler; an empty one restores the default, which shows nothing.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Reports text. When fatal, never returns: throws ProgramExit{kFailureExitCode}
// (platform/program_exit.h).
void ShowMessageBox(std::string_view text, bool fatal);
// ShowMessageBox(text, true), for callers that rely on it not returning.
[[noreturn]] void ShowFatalMessage(std::string_view text);

}  // namespace zemp
