/*
 * Shows a centred one-line message after the error tone and waits for a key; the fatal form keeps
 * the text as an exit note and ends the program.
 */
#include "collection/collection_module.h"

#include <cstdint>
#include <string>

#include "collection/colour_scheme.h"
#include "platform/program_exit.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/sound.h"

namespace zemp {

void ShowCollectionMessage(std::string_view text, bool fatal) {
  ErrorTone();
  std::uint8_t key = 0;
  // Centres the text: width 80 and 20 characters give column 30.
  const int col = ScreenWidth() / 2 - static_cast<int>(text.size()) / 2;
  ShowButtonMessage(ScreenHeight() / 2, col, SchemeColour(ColourRole::kMessageBox), text, key);
  if (fatal) {
    AddExitNote(std::string(text));  // still to be read once the terminal is restored
    throw ProgramExit{kFailureExitCode};
  }
}

}  // namespace zemp
