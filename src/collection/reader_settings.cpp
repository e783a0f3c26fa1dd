/*
 * Holds the reader's settings and their file. Settings() answers the set a run put in use through
 * UseReaderSettings, or a static default set outside a run. ReadReaderSettings finds READER.INI
 * and, only when it exists, resets the defaults and applies each line through ApplySettingLine,
 * which ignores unknown keys and bad values. WriteReaderSettings rebuilds the whole file from the
 * fields and puts it in place through a work file.
 */
#include "collection/reader_settings.h"

#include <vector>

#include "collection/colour_scheme.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "platform/process.h"
#include "ui/screen.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kMaxTextExt = 8;
constexpr std::size_t kMaxPrinter = 4;

std::string g_fallback;  // set by the reader before its run
// Not owned: whoever puts settings in use must put the earlier ones back before those settings
// die.
ReaderSettings* g_in_use = nullptr;  // the run's, put in use by the program shell

// Values reach these already upper-cased, so "yes" and "True" count too.
bool IsYes(const std::string& v) { return v == "YES" || v == "TRUE"; }
bool IsNo(const std::string& v) { return v == "NO" || v == "FALSE"; }

// A directory setting: the value when it names an existing drive or directory, else the current
// directory.
std::string DirSetting(const std::string& value) {
  // For example, ZEMPDIR naming a missing directory gives the current directory, not the value
  // read earlier.
  return DriveOrDirExists(value) ? value : DosCurrentDir();
}

// The lines of a text file as a reader of short strings sees them: ended by CR LF, LF or CR,
// each cut to 255 characters, the file ending at the first Ctrl-Z.
std::vector<std::string> TextLines(const std::string& content) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      // CR LF ends one line, so "A\r\n\nB" gives "A", "" and "B".
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      pending = false;
      continue;
    }
    // Characters past 255 are dropped, but the line still runs on to its end character.
    if (line.size() < kMaxLine) line.push_back(c);
    pending = true;
  }
  // A last line without an ending still counts; an ending at the very end adds no empty line.
  if (pending) lines.push_back(line);
  return lines;
}

bool ReadWholeFile(const std::string& name, std::string& content) {
  DosFile file;
  if (file.Open(name, DosFile::Mode::kRead) != 0) return false;
  char block[4096];
  for (;;) {
    std::size_t got = 0;
    if (file.Read(block, sizeof block, got) != 0) return false;
    if (got == 0) return true;
    content.append(block, got);
  }
}

}  // namespace

void SetReaderSettingsFallback(std::string dos_path) { g_fallback = std::move(dos_path); }

ReaderSettings& Settings() {
  // Default-constructed, so its directories are empty, unlike those of DefaultReaderSettings.
  static ReaderSettings outside_a_run;
  return g_in_use != nullptr ? *g_in_use : outside_a_run;
}

ReaderSettings* UseReaderSettings(ReaderSettings* settings) {
  ReaderSettings* const before = g_in_use;
  g_in_use = settings;
  return before;
}

ReaderSettings DefaultReaderSettings() {
  ReaderSettings settings;
  settings.collection_dir = DosCurrentDir();
  settings.extract_dir = DosCurrentDir();
  return settings;
}

bool IsReaderProgram() { return ContainsNoCase("READ", OwnDosPath()); }

void ApplySettingLine(ReaderSettings& r, std::string_view line) {
  SettingLine s = ParseSettingLine(line);
  if (s.key.empty()) return;
  const std::string& key = s.key;
  // Only the value is upper-cased here; keys must match exactly as ParseSettingLine gives them.
  const std::string value = UpperCaseStr(s.value);
  if (key == "COLOR") {
    if (const ColourTable* table = ColourTableNamed(value)) r.colours.Set(*table);
  } else if (key == "43/50") {
    // Can only switch the tall mode on; "NO" leaves it as it is.
    if (IsYes(value) && DetectAdapter() >= kAdapterEgaMono) CurrentConsole().SetTallMode(true);
  } else if (key == "ZEMPADDS") {
    if (IsNo(value)) r.added_snippets = false;
  } else if (key == "USEPKUNZIP") {
    if (IsNo(value)) r.use_unpacker = false;
  } else if (key == "SORT") {
    if (!value.empty()) {
      const char c = value[0];
      // SORT=Title stores 't'; any other first letter leaves the key unchanged.
      if (c == 'C' || c == 'F' || c == 'N' || c == 'S' || c == 'T') r.sort_key = LowerCaseChar(c);
    }
  } else if (key == "TEXTEXT") {
    if (!value.empty() && value.size() <= kMaxTextExt) r.text_ext = value;
  } else if (key == "PRINTER") {
    if (!value.empty() && value.size() <= kMaxPrinter) r.printer = value;
  } else if (key == "ZEMPDIR") {
    r.collection_dir = DirSetting(value);
  } else if (key == "EXTRACTDIR") {
    r.extract_dir = DirSetting(value);
  } else if (key == "EXTRACTCRLF") {
    // Any value other than YES or TRUE turns it off.
    r.extract_crlf = IsYes(value);
  }
}

void ReadReaderSettings(ReaderSettings& r) {
  r.collection_dir = DosCurrentDir();
  r.extract_dir = DosCurrentDir();
  std::string name = DosFullPath(kReaderSettingsName);
  if (!FileExists(kReaderSettingsName) && !g_fallback.empty()) {
    name = g_fallback;
  } else if (!FileExists(kReaderSettingsName)) {
    WriteAt(ScreenHeight(), 1, 15, "..Searching for ZEMP ..");
    name = DosFullPath(JoinPath(FindFile("READER.EXE"), kReaderSettingsName));
  }
  r.file_name = name;
  // Without a file, the directories are the current one and the other fields keep whatever they
  // held.
  if (!FileExists(name)) return;

  // The defaults are set only once a file is found, so an unreadable file still leaves them in
  // place.
  r.colours.Set(*ColourTableNamed("CYAN"));
  r.added_snippets = true;
  r.use_unpacker = false;
  r.text_ext = "PAS";
  r.printer = "LPT1";
  r.sort_key = 'n';

  std::string content;
  if (!ReadWholeFile(name, content)) return;
  for (const std::string& line : TextLines(content)) ApplySettingLine(r, line);
}

int WriteReaderSettings(const ReaderSettings& r) {
  const std::string name =
      r.file_name.empty() ? DosFullPath(kReaderSettingsName) : r.file_name;
  std::string text;
  auto line = [&text](std::string_view key, std::string_view value) {
    text.append(key).append("=").append(value).append("\r\n");
  };
  // USEPKUNZIP is never written, so a USEPKUNZIP line in the file is lost on rewrite.
  line("COLOR", r.colours.Name());
  line("43/50", CurrentConsole().TallMode() ? "YES" : "NO");
  line("SORT", std::string(1, r.sort_key));
  line("TEXTEXT", r.text_ext);
  line("EXTRACTDIR", AddBackslash(r.extract_dir));
  line("PRINTER", r.printer);
  line("ZEMPDIR", AddBackslash(r.collection_dir));
  line("ZEMPADDS", r.added_snippets ? "YES" : "NO");
  if (r.extract_crlf) line("EXTRACTCRLF", "YES");

  // Written whole under a temporary name, then put in place in one step.
  const std::string work = ForceExtension(name, "$$$");
  DosFile file;
  int code = file.Create(work);
  if (code != 0) return code;
  std::size_t put = 0;
  code = file.Write(text.data(), text.size(), put);
  // Synced before the replace, so the file on disk is either the old one or the complete new one.
  if (code == 0) code = file.Sync();
  const int close_code = file.Close();
  if (code == 0) code = close_code;
  if (code == 0) code = DosReplace(work, name);
  // Any failure removes the work file and leaves the settings file untouched; the first failing
  // code is returned.
  if (code != 0) DosErase(work);
  return code;
}

}  // namespace zemp
