#pragma once
// Start-up of the screen and keyboard layer. Its state is process-wide, one owner each, because it
// stands for the one terminal the program runs on: the screen's cells and cursor (screen.h, over
// the console), the window stack with its working frame set (windows.h, drawing.h), the keyboard's
// key routine (keyboard.h), the speaker's sound switch (sound.h) and the program's printer
// (printer.h). StartUserInterface is their one start-up entry, in the order the programs need:
// screen writing, windows (InitWindows(7, false)), tones, keyboard, printer. Run again, it starts
// every one of them afresh.
namespace zemp {

void StartUserInterface();

}  // namespace zemp
