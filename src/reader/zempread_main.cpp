// ZEMPREAD on the terminal: the command line, then the program on the terminal console and its
// summary line once the terminal is restored.
#include <iostream>

#include "collection/command_line.h"
#include "platform/terminal_console.h"
#include "reader/reader_main.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{kReaderName,
                         "Reads a ZEMP snippet collection; it never changes a packet.",
                         kReaderVersion,
                         "The collection directory is taken from the environment variable ZEMP, "
                         "else from ZEMPDIR of the settings file (READER.INI in the current "
                         "directory, else in $XDG_CONFIG_HOME/zemp), else found on the disk; D in "
                         "the topic list changes it. A terminal of at least 80x25 is needed."};
  if (const auto code = HandleCommandLine(info, argc, argv, std::cout, std::cerr)) return *code;
  return RunOnTerminal(kReaderName, RunReader,
                       [] { return ReaderSummary(LastReaderRun()) + "\n"; });
}
