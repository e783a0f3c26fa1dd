// ZEMPUPD: the update installer on the terminal.
#include <iostream>

#include "collection/command_line.h"
#include "installer/installer_main.h"
#include "platform/console.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{kInstallerName,
                         "Installs the snippets of the update it carries into the snippet "
                         "collection's topic packets, never adding one twice.",
                         kInstallerVersion};
  if (const auto code = HandleCommandLine(info, argc, argv, std::cout, std::cerr)) return *code;

  std::string why;
  auto console = TerminalConsole::Open(&why);
  if (!console) return ReportNoTerminal(kInstallerName, why);
  SetConsole(console.get());
  const int code = RunInstaller();
  SetConsole(nullptr);
  return code;
}
