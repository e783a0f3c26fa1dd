// ZEMPREAD on the terminal: the command line, then the program on the terminal console and its
// summary line once the terminal is restored.
#include "reader/reader_main.h"
#include "shell/terminal_program.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{kReaderName,
                         "Reads a ZEMP snippet collection; it never changes a packet.",
                         kReaderVersion,
                         "The collection directory is taken from the environment variable ZEMP, "
                         "else from ZEMPDIR of the settings file (READER.INI in the current "
                         "directory, else in $XDG_CONFIG_HOME/zemp), else found on the disk; D in "
                         "the topic list changes it. A terminal of at least 80x25 is needed."};
  ReaderRunInfo result;
  return ProgramMain(info, argc, argv, [&result] { return RunReader(result); },
                     [&result] { return ReaderSummary(result) + "\n"; });
}
