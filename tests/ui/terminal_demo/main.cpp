// A small full-screen program for the terminal tests: draws a framed window and a progress bar,
// then shows the key code of every key until "q" (or a signal) ends it.
#include <unistd.h>

#include <string>

#include "platform/terminal_console.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/startup.h"
#include "ui/windows.h"

int main() {
  using namespace zemp;
  std::string why;
  auto console = TerminalConsole::Open(&why);
  if (!console) return ReportNoTerminal("terminal_demo", why);
  SetConsole(console.get());
  StartUserInterface();
  FillArea(1, 1, ScreenHeight(), ScreenWidth(), 0x17, 177);
  OpenFramedWindow(3, 5, 8, 50, 0x1F, 0x1F, 4, kShadowRight, kEffectExplode, kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, 0x1E, " Demo ");
  ShowProgress(5, 8, 40, 0x1E, 0, 8);
  ShowProgress(5, 8, 40, 0x1E, 4, 8);
  WriteAt(20, 2, 0x1F, "READY PID " + std::to_string(::getpid()) + " ");
  std::string codes = "KEYS:";
  while (true) {
    const std::uint8_t code = ReadKeyCode();
    if (code == 'q') break;
    codes += " " + std::to_string(code);
    WriteAt(22, 2, 0x1F, codes);
  }
  SetConsole(nullptr);
  return 0;
}
