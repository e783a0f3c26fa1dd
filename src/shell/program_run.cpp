#include "shell/program_run.h"

#include <sys/stat.h>

#include <optional>

#include "collection/collection_module.h"
#include "collection/colour_scheme.h"
#include "collection/leftovers.h"
#include "collection/reader_settings.h"
#include "collection/error_box.h"
#include "errors/error_context.h"
#include "errors/error_reporting.h"
#include "errors/open_files.h"
#include "errors/runtime_errors.h"
#include "packet/message_box.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "ui/printer.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kCollectionActionText = "Print Screen And Notify TULMEX";

// The number of printer ports the host has: LPTn set in the environment, or /dev/lp(n-1) present.
int HostPrinterCount() {
  int count = 0;
  for (int n = 1; n <= 3; ++n) {
    struct stat st;
    const std::string dev = "/dev/lp" + std::to_string(n - 1);
    if (!GetEnv("LPT" + std::to_string(n)).empty() || stat(dev.c_str(), &st) == 0) ++count;
  }
  return count;
}

// Selects the port the printer setting names when the host has it, and writes the port in use
// back into the setting.
void PreparePrinter(std::string& printer) {
  const int printers = HostPrinterCount();
  if (printer.size() == 4 && UpperCaseStr(printer.substr(0, 3)) == "LPT") {
    const int n = printer[3] - '0';
    if (n >= 2 && n <= 3 && n <= printers && printers >= 2) SelectPrinter(n);
  }
  printer = PrinterName();
}

}  // namespace

ProgramRun::ProgramRun(PacketStore* store)
    : store_(store != nullptr ? *store : own_store_),
      settings_before_(UseReaderSettings(&settings_)) {
  try {
    StartUserInterface();
    StartErrorReporting();
    // The collection module's start-up, last of all; from here on the exit processing is due.
    running_ = true;
    SetMessageBoxHandler(ShowCollectionMessage);
    SetFileFailureHandler(ShowFileFailure);
    InstallRuntimeErrorHook(true, RuntimeErrorHandler);
    SetActionText(kCollectionActionText);
    tall_at_start_ = CurrentConsole().TallMode();
    settings_ = DefaultReaderSettings();
    if (IsReaderProgram()) ReadReaderSettings(settings_);
    start_dir_ = DosCurrentDir();
    PreparePrinter(settings_.printer);
    if (IsMonochromeDisplay()) SetColourScheme(kMonochromeColours);
    StartTimer(watch_);
  } catch (...) {
    End();
    UseReaderSettings(settings_before_);
    throw;
  }
}

ProgramRun::~ProgramRun() {
  End();
  UseReaderSettings(settings_before_);
}

void ProgramRun::End() {
  if (!running_) return;
  running_ = false;
  // Each step runs even when one before it ended in an error box.
  auto step = [](auto&& action) {
    try {
      action();
    } catch (const ProgramExit&) {
    }
  };
  step([] { CloseAllWindows(); });
  step([] { CloseAllFiles(); });
  // A run that ended early keeps the messages it appended whole.
  step([this] { store_.Copies().CommitAllPackets(); });
  step([this] {
    if (IsReaderProgram()) WriteReaderSettings(settings_);
  });
  Console& console = CurrentConsole();
  if (console.TallMode() && !tall_at_start_) console.SetTallMode(false);
  ShowCursor();
  DosChangeDir(start_dir_);
  // Every write of the run is done: another program may have the collection now.
  lock_.Release();
}

void ProgramRun::ClaimCollection(std::string_view dir) {
  switch (lock_.Take(dir)) {
    case CollectionLock::Outcome::kTaken:
      RemoveLeftovers(lock_.DirectoryFd());
      break;
    case CollectionLock::Outcome::kInUse:
      ShowMessageBox(kCollectionInUseMessage, false);
      throw ProgramExit{kExitCollectionInUse};
    case CollectionLock::Outcome::kUnavailable:
      break;
  }
}

int RunProgram(const ProgramBody& body, PacketStore* store) {
  ClearInterrupt();
  std::optional<ProgramRun> run;
  const int code = RunMainBody(
      [&] {
        run.emplace(store);
        body(*run);
      },
      [&] {
        if (run) run->End();
      });
  // Ctrl-C after the last point that looks for it still ends the run as stopped.
  return code == kSuccessExitCode && InterruptRequested() ? kInterruptExitCode : code;
}

}  // namespace zemp
