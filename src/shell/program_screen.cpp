#include "shell/program_screen.h"

#include "collection/colour_scheme.h"
#include "platform/console.h"
#include "shell/path_dialog.h"
#include "shell/program_run.h"
#include "ui/drawing.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/strings.h"

namespace zemp {

void FillProgramScreen(std::uint8_t fill) {
  HideCursor();
  CurrentConsole().SetTextAttr(7);
  FillArea(1, 1, ScreenHeight(), ScreenWidth(), 7, fill);
}

void ShowIntroPanel(const ProgramTexts& texts) {
  OpenPanelWindow(1, 1, ScreenHeight(), ScreenWidth(), ScreenHeight(), SchemeColour(1),
                  kShadowNone, kEffectExplode);
  WriteTitleShifted(kTitleTop, kTitleCentre, 1, SchemeColour(4), texts.intro_title);
  for (std::size_t i = 0; i < texts.intro_lines.size(); ++i) {
    if (texts.intro_lines[i].empty()) continue;
    WriteHighlighted(4 + static_cast<int>(i), 5, SchemeColour(3), SchemeColour(1),
                     texts.intro_lines[i]);
  }
}

bool ChooseCollection(ProgramRun& run, const ProgramTexts& texts, std::string& dir) {
  SearchCollectionDir(dir);
  if (!AskCollectionDir(dir, texts.dialog_title, SchemeColour(1), SchemeColour(7),
                        SchemeColour(5))) {
    return false;
  }
  run.ClaimCollection(dir);
  return true;
}

void WriteCollectionPathLine(std::string_view dir) {
  WriteHighlighted(22, 4, SchemeColour(5), SchemeColour(1),
                   CenterText("ZEMP Path : ~" + std::string(dir), 75));
}

}  // namespace zemp
