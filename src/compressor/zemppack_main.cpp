// ZEMPPACK on the terminal: the command line, then the program on the terminal console and its
// summary once the terminal is restored.
#include <iostream>

#include "collection/command_line.h"
#include "compressor/compressor.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{"ZEMPPACK",
                         "Compresses the packet files (*.ZMP) of a ZEMP snippet collection.",
                         kCompressorVersion};
  if (const auto code = HandleCommandLine(info, argc, argv, std::cout, std::cerr)) return *code;
  return RunOnTerminal("ZEMPPACK", RunCompressor, CompressorSummary);
}
