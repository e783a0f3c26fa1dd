#pragma once
// ZEMPREAD's entry: the settings file chosen (READER.INI in the current directory, else
// $XDG_CONFIG_HOME/zemp/READER.INI), the collection directory chosen without a dialog ("ZEMP", else
// the settings' "ZEMPDIR", else the search of FindCollectionDir), then the topic list.
#include <string>
#include <string_view>

#include "reader/reader_session.h"

namespace zemp {

class ProgramRun;

inline constexpr std::string_view kReaderName = "ZEMPREAD";
inline constexpr std::string_view kReaderVersion = "1.0";

// The settings file used when the current directory has no READER.INI: READER.INI in
// $XDG_CONFIG_HOME/zemp (default ~/.config/zemp) as a DOS path; READER.INI in the current
// directory when that lies outside the drive.
std::string ReaderSettingsFallback();

// What a run did, filled as it goes; the caller holds it and may read it after the run however it
// ended.
struct ReaderRunInfo {
  std::string collection_dir;
  ReaderCounts counts;
};

// The one-line summary printed after the terminal is restored.
std::string ReaderSummary(const ReaderRunInfo& run);

// The program's work in the run: result starts afresh and records the run.
void ReaderMain(ProgramRun& run, ReaderRunInfo& result);

// The whole program on the console and clock in force, in a run of the program shell, recorded in
// result. Returns the exit code.
int RunReader(ReaderRunInfo& result);

}  // namespace zemp
