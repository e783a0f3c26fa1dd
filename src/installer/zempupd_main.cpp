// ZEMPUPD: the update installer on the terminal, with its summary once the terminal is restored.
#include "installer/installer_main.h"
#include "installer/update_run.h"
#include "shell/terminal_program.h"

int main(int argc, char** argv) {
  using namespace zemp;
  const ProgramInfo info{kInstallerName,
                         "Installs the snippets of the update it carries into the snippet "
                         "collection's topic packets, never adding one twice.",
                         kInstallerVersion};
  InstallerRun result;
  return ProgramMain(info, argc, argv, [&result] { return RunInstaller(result); },
                     [&result] { return UpdateSummary(result.update); });
}
