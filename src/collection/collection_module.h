#pragma once
// The collection module's one-line message box, through which packet and collection code reports
// (drawn here, routed by the packet layer; the program shell installs it at start-up).
#include <string_view>

namespace zemp {

// The message box: the error tone, then the text as a button message in the middle of the screen
// in scheme colour 8, waiting for a key. Fatal: ends the program (ProgramExit{kFailureExitCode},
// the text kept as an exit note for standard error); otherwise it returns once the key is read.
void ShowCollectionMessage(std::string_view text, bool fatal);

}  // namespace zemp
