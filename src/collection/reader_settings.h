#pragma once
// The collection reader's settings file READER.INI: lines "KEY=VALUE" for the colour scheme, the
// 43/50-line mode, the message list's sort key, the text-file extension, the extract and
// collection directories, the printer port and two flags. The file is read and written only when
// the running program is the reader (its own path contains "READ").
#include <string>
#include <string_view>

#include "collection/colour_scheme.h"

namespace zemp {

inline constexpr std::string_view kReaderSettingsName = "READER.INI";

struct ReaderSettings {
  // COLOR: the colour scheme every screen of the run uses (also in the installer and ZEMPPACK,
  // which keep the "LIGHTGRAY" start or the monochrome table).
  ColourScheme colours;
  std::string collection_dir;  // ZEMPDIR
  std::string extract_dir;     // EXTRACTDIR
  char sort_key = 'n';         // SORT: c, f, n, s or t
  bool added_snippets = true;  // ZEMPADDS
  bool use_unpacker = false;   // USEPKUNZIP (not written back)
  std::string text_ext = "PAS";  // TEXTEXT, at most 8 characters
  std::string printer = "LPT1";  // PRINTER, at most 4 characters
  // EXTRACTCRLF: extracted texts keep their original bytes with CR LF line ends (written only
  // when on, so that the file of a reader that never sets it keeps its eight lines).
  bool extract_crlf = false;
  // The settings file found by ReadReaderSettings, fully qualified; empty before.
  std::string file_name;
};

// The defaults, the directories being the current one.
ReaderSettings DefaultReaderSettings();

// The settings of the run in progress: the program shell's run owns them and puts them in use for
// its life (ProgramRun, shell/program_run.h). Outside a run, a set of defaults.
ReaderSettings& Settings();

// Puts settings in use (nullptr: the defaults outside a run); answers those in use before.
ReaderSettings* UseReaderSettings(ReaderSettings* settings);

// True when the running program is the reader: "READ" occurs in its own path.
bool IsReaderProgram();

// Reads READER.INI into settings from the current directory, or from the directory where
// READER.EXE is found (showing "..Searching for ZEMP .." on the last row while it searches). A
// missing or unreadable file leaves the defaults.
void ReadReaderSettings(ReaderSettings& settings);

// The settings file to use instead of searching for READER.EXE when the current directory holds no
// READER.INI (a fully qualified DOS path; empty, the default, searches). Set by the reader
// (RunReader) before its run; it holds for the process.
void SetReaderSettingsFallback(std::string dos_path);

// Applies one line of the settings file to settings.
void ApplySettingLine(ReaderSettings& settings, std::string_view line);

// Rewrites the settings file of settings (the one read, or READER.INI in the current directory) as
// a whole, lines ended by CR LF. Returns 0, or the DOS code when it cannot be written; the file is
// then left as it was.
int WriteReaderSettings(const ReaderSettings& settings);

}  // namespace zemp
