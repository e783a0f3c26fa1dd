#include "shell/path_dialog.h"

#include "collection/colour_scheme.h"
#include "packet/message_box.h"
#include "platform/dos_path.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"

namespace zemp {
namespace {

// The longest path shown whole; with the words around it the text stays within the 74 columns a
// message box can show.
constexpr std::size_t kMaxShownPath = 46;
constexpr std::string_view kLabel = " ZEMP Files Path : ";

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

void SearchCollectionDir(std::string& dir) {
  ShowStatusWindow(SchemeColour(ColourRole::kWindow), SchemeColour(ColourRole::kStatusFrame),
                   SchemeColour(ColourRole::kHighlight), ".. Finding ZEMP path ");
  FindCollectionDir(dir);
  CloseWindow();
}

std::string NotADirectoryText(std::string_view path, std::string_view source) {
  std::string shown(path);
  if (shown.size() > kMaxShownPath) shown = "..." + shown.substr(shown.size() - (kMaxShownPath - 3));
  std::string text = source.empty() ? std::string() : std::string(source) + ": ";
  return text + "\"" + shown + "\" is not a directory";
}

bool AskCollectionDir(std::string& dir, std::string_view title, std::uint8_t attr,
                      std::uint8_t field_attr, std::uint8_t title_attr) {
  for (;;) {
    std::uint8_t exit_key = 0;
    InputDialog(dir, title, kLabel, attr, field_attr, title_attr, 2, exit_key);
    if (exit_key != kCodeEnter) return false;
    if (IsDirectory(dir)) return true;
    ShowMessageBox(NotADirectoryText(dir), false);
  }
}

}  // namespace zemp
