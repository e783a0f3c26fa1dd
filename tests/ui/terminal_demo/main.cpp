// A small full-screen program for the terminal tests: draws a framed window and a progress bar, a
// row of attribute samples and a row of glyph samples, then shows the key code of every key until
// "q" (or a signal, or the loss of the terminal) ends it.
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/terminal_console.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/startup.h"
#include "ui/windows.h"

namespace {
// Attributes of the monochrome colour scheme and of typical colour screens.
constexpr std::uint8_t kSampleAttrs[] = {0x07, 0x70, 0x7F, 0x7E, 0x0F, 0x1F, 0x1E, 0x17, 0x4F, 0x08};
// Arrows, shades, blocks, half blocks, an accented letter, pi, the degree sign.
constexpr char kSampleGlyphs[] = "\x18\x19\x1A\x1B\xB0\xB1\xB2\xDB\xDC\xDF\x82\xE3\xF8";

std::string Hex(std::uint8_t value) {
  const char* digits = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 15]};
}

int Run() {
  using namespace zemp;
  FillArea(ScreenArea(), 0x17, 177);
  OpenFramedWindow({3, 5, 8, 50},
                   {.attr = 0x1F,
                    .frame_attr = 0x1F,
                    .frame_style = 4,
                    .shadow_style = kShadowRight,
                    .effect = kEffectExplode},
                   kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, 0x1E, " Demo ");
  ShowProgress(5, 8, 40, 0x1E, 0, 8);
  ShowProgress(5, 8, 40, 0x1E, 4, 8);
  int col = 2;
  for (const std::uint8_t attr : kSampleAttrs) {
    WriteAt(14, col, attr, Hex(attr));
    WriteAt(14, col + 2, 0x07, " ");
    col += 3;
  }
  WriteAt(16, 2, 0x07, kSampleGlyphs);
  WriteAt(18, 2, 0x07, DetectAdapter() == kAdapterVgaColour ? "DISPLAY COLOUR" : "DISPLAY MONO");
  WriteAt(20, 2, 0x1F, "READY PID " + std::to_string(::getpid()) + " ");
  std::string codes = "KEYS:";
  while (true) {
    const std::uint8_t code = ReadKeyCode();
    if (code == 'q') break;
    codes += " " + std::to_string(code);
    WriteAt(22, 2, 0x1F, codes);
  }
  return 0;
}
}  // namespace

int main() {
  using namespace zemp;
  std::string why;
  auto console = TerminalConsole::Open(&why);
  if (!console) return ReportNoTerminal("terminal_demo", why);
  SetConsole(console.get());
  StartUserInterface();
  int code = 0;
  try {
    code = Run();
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  SetConsole(nullptr);
  return code;
}
