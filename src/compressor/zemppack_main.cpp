// ZEMPPACK on the terminal: the command line, then the program on the terminal console and its
// summary once the terminal is restored.
#include "compressor/compressor.h"
#include "shell/terminal_program.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{"ZEMPPACK",
                         "Compresses the packet files (*.ZMP) of a ZEMP snippet collection.",
                         kCompressorVersion};
  CompressorState state;
  return ProgramMain(info, argc, argv, [&state] { return RunCompressor(state); },
                     [&state] { return CompressorSummary(state); });
}
