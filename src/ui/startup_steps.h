#pragma once
// The start-up steps of the screen layer's modules, run by StartUserInterface (ui/startup.h) and
// by nothing else.
namespace zemp {

// Forgets any simulated memory shortage (screen.h).
void InitScreen();
// The working frame set becomes the single-line set (drawing.h).
void InitDrawing();
// The working frame set reset and InitWindows(7, false) (windows.h).
void StartWindows();
// The sound switch on (sound.h).
void InitSound();
// The key reading routine is ReadKeyCode, waiting keys are discarded (keyboard.h).
void InitKeyboard();
// The program's printer on port 0 ("LPT1"), empty buffer, host ports closed (printer.h).
void InitPrinter();

}  // namespace zemp
