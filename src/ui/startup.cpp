/*
 * Runs the screen layer's start-up steps in order, screen first, printer last.
 */
#include "ui/startup.h"

#include "ui/startup_steps.h"

namespace zemp {

void StartUserInterface() {
  InitScreen();
  StartWindows();
  InitSound();
  InitKeyboard();
  InitPrinter();
}

}  // namespace zemp
