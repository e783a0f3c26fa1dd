// ZEMPPACK on the terminal: the command line, the terminal console, then the program.
#include <iostream>
#include <string>

#include "collection/command_line.h"
#include "compressor/compressor.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{"ZEMPPACK",
                         "Compresses the packet files (*.ZMP) of a ZEMP snippet collection.",
                         kCompressorVersion};
  if (const auto code = HandleCommandLine(info, argc, argv, std::cout, std::cerr)) return *code;
  std::string why;
  auto console = TerminalConsole::Open(&why);
  if (!console) return ReportNoTerminal("ZEMPPACK", why);
  SetConsole(console.get());
  const int code = RunCompressor();
  SetConsole(nullptr);
  return code;
}
