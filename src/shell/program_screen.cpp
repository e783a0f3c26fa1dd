/*
 * Builds the screens the collection's programs share, all in colours of the current scheme. The
 * intro panel covers the whole screen and lays its lines out by their index. ChooseCollection runs
 * the directory search and the path dialog first and claims the collection through the run only
 * after the dialog confirms an existing directory. The path line is centred on row 22.
 */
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
  FillArea(ScreenArea(), 7, fill);
}

void ShowIntroPanel(const ProgramTexts& texts) {
  OpenPanelWindow(ScreenArea(), ScreenHeight(), SchemeColour(ColourRole::kWindow), kShadowNone,
                  kEffectExplode);
  WriteTitleShifted(kTitleTop, kTitleCentre, 1, SchemeColour(ColourRole::kTitle),
                    texts.intro_title);
  for (std::size_t i = 0; i < texts.intro_lines.size(); ++i) {
    if (texts.intro_lines[i].empty()) continue;
    WriteHighlighted(4 + static_cast<int>(i), 5, SchemeColour(ColourRole::kText),
                     SchemeColour(ColourRole::kWindow), texts.intro_lines[i]);
  }
}

bool ChooseCollection(ProgramRun& run, const ProgramTexts& texts, std::string& dir) {
  SearchCollectionDir(dir);
  if (!AskCollectionDir(dir, texts.dialog_title, SchemeColour(ColourRole::kWindow),
                        SchemeColour(ColourRole::kInputField),
                        SchemeColour(ColourRole::kHighlight))) {
    // On this path no claim is made, so the collection stays unlocked and dir keeps whatever the
    // user typed.
    return false;
  }
  // ClaimCollection can end the run with ProgramExit when another program holds the lock, so true
  // is reached only after a successful claim or on a file system without locking.
  run.ClaimCollection(dir);
  return true;
}

void WriteCollectionPathLine(std::string_view dir) {
  // The text is centred within 75 columns from column 4. The "~" switches to the highlight
  // attribute, so the directory is shown highlighted.
  WriteHighlighted(22, 4, SchemeColour(ColourRole::kHighlight), SchemeColour(ColourRole::kWindow),
                   CenterText("ZEMP Path : ~" + std::string(dir), 75));
}

}  // namespace zemp
