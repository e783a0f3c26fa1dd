#pragma once
// Start-up of the screen and keyboard layer, in the order the programs need it: screen writing,
// windows (InitWindows(7, false)), tones, keyboard. The printer is started by its own
// InitPrinter (the collection module prepares it). Run again, it resets every module's state.
namespace zemp {

void StartUserInterface();

}  // namespace zemp
