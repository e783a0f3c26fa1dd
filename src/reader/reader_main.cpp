/*
 * Starts the reader inside the program shell. A settings fallback path is registered first. The
 * run clears its record, picks the collection directory and stores it in the settings. It then
 * runs the topic list in a session whose counts reach the caller's record even when an exception
 * escapes. Afterwards the windows are closed and the screen is left blank in attribute 7 with the
 * cursor shown.
 */
#include "reader/reader_main.h"

#include <filesystem>

#include "collection/colour_scheme.h"
#include "collection/reader_settings.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "reader/topic_list.h"
#include "shell/path_dialog.h"
#include "shell/program_run.h"
#include "shell/program_screen.h"
#include "ui/drawing.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"

namespace zemp {
namespace {

// The collection directory: "ZEMP" when it names a directory, else "ZEMPDIR" of a settings file
// that was read, else the proposal of FindCollectionDir.
std::string ChooseCollectionDir(const ReaderSettings& settings, bool settings_read) {
  // The ZEMP environment variable wins over any saved setting.
  const std::string env = GetEnvVar("ZEMP");
  if (DirExists(env)) return AddBackslash(DosFullPath(env));
  const std::string& saved = settings.collection_dir;
  // The saved directory is trusted only when a settings file existed to supply it.
  if (settings_read && DirExists(saved)) return AddBackslash(DosFullPath(saved));
  std::string dir;
  // The search result is used without a DirExists check.
  SearchCollectionDir(dir);
  return AddBackslash(dir);
}

}  // namespace

std::string ReaderSettingsFallback() {
  // The order is XDG_CONFIG_HOME, then HOME plus "/.config", then READER.INI in the current
  // directory.
  std::string config = GetEnv("XDG_CONFIG_HOME");
  if (config.empty() && !GetEnv("HOME").empty()) config = GetEnv("HOME") + "/.config";
  if (config.empty()) return DosFullPath(kReaderSettingsName);
  // Made on the host, so that its name keeps its case; the file itself is written at the end.
  std::error_code ec;
  std::filesystem::create_directories(config + "/zemp", ec);
  // A failed create or a directory with no DOS path both fall back to the current directory.
  const std::string dos = ec ? std::string() : HostToDosPath(config + "/zemp");
  return dos.empty() ? DosFullPath(kReaderSettingsName) : JoinPath(dos, kReaderSettingsName);
}

std::string ReaderSummary(const ReaderRunInfo& run) {
  const ReaderCounts& c = run.counts;
  std::string host;
  // When the DOS path cannot be turned into a host path, the DOS path is shown instead.
  if (DosToHostPath(run.collection_dir, host) != 0) host = run.collection_dir;
  return std::string(kReaderName) + ": " + host + ": " +
         std::to_string(c.messages_viewed) + " viewed, " + std::to_string(c.messages_extracted) +
         " extracted, " + std::to_string(c.messages_printed) + " printed, " +
         std::to_string(c.searches) + " searches";
}

void ReaderMain(ProgramRun& run, ReaderRunInfo& result) {
  // result is reset first, so a failed run never carries counts from an earlier one.
  result = ReaderRunInfo{};
  Console& con = CurrentConsole();
  FillProgramScreen(' ');
  ReaderSettings& settings = run.Settings();
  // Whether settings were read is judged by the file existing.
  const bool settings_read = FileExists(settings.file_name);
  const std::string dir = ChooseCollectionDir(settings, settings_read);
  settings.collection_dir = dir;
  result.collection_dir = dir;
  {
    // The block ends the session before the windows are closed.
    ReaderSession session(dir, settings);
    try {
      RunTopicList(session);
    } catch (...) {
      // The counts are copied before rethrowing, so the caller's summary reflects the work done up
      // to the failure.
      result.counts = session.Counts();
      throw;
    }
    result.counts = session.Counts();
    // The directory is taken from the session at the end, replacing the one chosen at the start.
    result.collection_dir = session.Dir();
  }
  CloseAllWindows();
  con.SetTextAttr(7);
  FillArea(ScreenArea(), 7, ' ');
  ShowCursor();
}

int RunReader(ReaderRunInfo& result) {
  // The fallback is registered before RunProgram, which receives the settings through ProgramRun.
  SetReaderSettingsFallback(ReaderSettingsFallback());
  return RunProgram([&result](ProgramRun& run) { ReaderMain(run, result); });
}

}  // namespace zemp
