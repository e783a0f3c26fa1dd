#include "collection/collection_module.h"

#include <sys/stat.h>

#include "collection/collection_lock.h"
#include "collection/colour_scheme.h"
#include "collection/compressed_packet.h"
#include "collection/leftovers.h"
#include "collection/path_dialog.h"
#include "collection/reader_settings.h"
#include "collection/error_box.h"
#include "errors/error_context.h"
#include "errors/error_reporting.h"
#include "errors/open_files.h"
#include "errors/runtime_errors.h"
#include "packet/message_box.h"
#include "packet/store.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "ui/printer.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kCollectionActionText = "Print Screen And Notify TULMEX";

struct CollectionModule {
  bool running = false;  // armed by the start-up, disarmed by the first exit
  bool tall_at_start = false;
  std::string start_dir;
  Stopwatch watch;
  CollectionLock lock;  // from Enter in the path dialog to the end of the exit processing
};
CollectionModule g;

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
void PreparePrinter() {
  std::string& printer = Settings().printer;
  const int printers = HostPrinterCount();
  if (printer.size() == 4 && UpperCaseStr(printer.substr(0, 3)) == "LPT") {
    const int n = printer[3] - '0';
    if (n >= 2 && n <= 3 && n <= printers && printers >= 2) SelectPrinter(n);
  }
  printer = PrinterName();
}

}  // namespace

void FindCollectionDir(std::string& dir) {
  const std::string env = GetEnvVar("ZEMP");
  if (IsDirectory(env)) {
    dir = AddBackslash(DosFullPath(env));
  } else if (!env.empty()) {
    // Said once, so that a user is never sent to another directory without knowing why.
    ShowMessageBox(NotADirectoryText(env, "ZEMP"), false);
  }
  if (dir.empty()) {
    for (const char* name : {"*.ZMP", "CRT.ZMP", "DOS.ZMP"}) {
      dir = FindFile(name);
      if (!dir.empty()) break;
    }
  }
  dir = dir.empty() ? DosCurrentDir() : DirPart(dir);
}

void ShowCollectionMessage(std::string_view text, bool fatal) {
  ErrorTone();
  std::uint8_t key = 0;
  const int col = ScreenWidth() / 2 - static_cast<int>(text.size()) / 2;
  ShowButtonMessage(ScreenHeight() / 2, col, SchemeColour(ColourRole::kMessageBox), text, key);
  if (fatal) {
    AddExitNote(std::string(text));  // still to be read once the terminal is restored
    throw ProgramExit{kFailureExitCode};
  }
}

void ClaimCollection(std::string_view dir) {
  switch (g.lock.Take(dir)) {
    case CollectionLock::Outcome::kTaken:
      RemoveLeftovers(g.lock.DirectoryFd());
      break;
    case CollectionLock::Outcome::kInUse:
      ShowMessageBox(kCollectionInUseMessage, false);
      throw ProgramExit{kExitCollectionInUse};
    case CollectionLock::Outcome::kUnavailable:
      break;
  }
}

void CollectionStartup() {
  g = CollectionModule{};
  g.running = true;
  SetMessageBoxHandler(ShowCollectionMessage);
  SetFileFailureHandler(ShowFileFailure);
  InstallRuntimeErrorHook(true, RuntimeErrorHandler);
  SetActionText(kCollectionActionText);
  g.tall_at_start = CurrentConsole().TallMode();
  ResetReaderSettings();
  if (IsReaderProgram()) ReadReaderSettings();
  g.start_dir = DosCurrentDir();
  PreparePrinter();
  if (IsMonochromeDisplay()) SetColourScheme(kMonochromeColours);
  StartTimer(g.watch);
}

void CollectionExit(PacketStore* store) {
  if (!g.running) return;
  g.running = false;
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
  step([store] {
    if (store != nullptr) store->Copies().CommitAllPackets();
  });
  step([] {
    if (IsReaderProgram()) WriteReaderSettings();
  });
  Console& console = CurrentConsole();
  if (console.TallMode() && !g.tall_at_start) console.SetTallMode(false);
  ShowCursor();
  DosChangeDir(g.start_dir);
  // Every write of the run is done: another program may have the collection now.
  g.lock.Release();
}

void StartProgramModules() {
  StartUserInterface();
  StartErrorReporting();
  CollectionStartup();
}

int RunCollectionProgram(const std::function<void()>& main_body, PacketStore* store) {
  ClearInterrupt();
  const int code = RunMainBody(
      [&main_body] {
        StartProgramModules();
        main_body();
      },
      [store] { CollectionExit(store); });
  // Ctrl-C after the last point that looks for it still ends the run as stopped.
  return code == kSuccessExitCode && InterruptRequested() ? kInterruptExitCode : code;
}

bool CollectionRunning() { return g.running; }
const std::string& CollectionStartDir() { return g.start_dir; }
Stopwatch& CollectionStopwatch() { return g.watch; }

}  // namespace zemp
