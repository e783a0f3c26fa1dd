#include "ui/startup.h"

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/windows.h"

namespace zemp {

void StartUserInterface() {
  InitScreen();
  StartWindows();
  InitSound();
  InitKeyboard();
}

}  // namespace zemp
