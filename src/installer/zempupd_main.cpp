// ZEMPUPD: the update installer on the terminal, with its summary once the terminal is restored.
#include <iostream>

#include "collection/command_line.h"
#include "installer/installer_main.h"
#include "installer/update_run.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{kInstallerName,
                         "Installs the snippets of the update it carries into the snippet "
                         "collection's topic packets, never adding one twice.",
                         kInstallerVersion};
  if (const auto code = HandleCommandLine(info, argc, argv, std::cout, std::cerr)) return *code;
  return RunOnTerminal(kInstallerName, RunInstaller, UpdateSummary);
}
