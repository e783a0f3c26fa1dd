/*
 * Draws small interactive prompts over the screen, each saving the cursor shape and restoring it
 * before returning. ShowButtonMessage also saves the whole screen around its button. InputDialog
 * opens a framed window, lets EditField edit the text in it, and closes it afterwards.
 */
#include "ui/prompts.h"

#include <algorithm>
#include <array>

#include "platform/console.h"
#include "ui/edit_field.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/windows.h"
#include "util/strings.h"

namespace zemp {

bool AskYesNo(int row, int col, std::uint8_t attr, std::string_view prompt, char default_char,
              std::uint8_t& answer) {
  answer = static_cast<std::uint8_t>(default_char);
  const std::uint16_t shape = SaveCursorShape();
  ShowCursor();
  // Blanks one cell more than the prompt and default character, then leaves the cursor on the
  // default character.
  WriteAt(row, col, attr, std::string(prompt.size() + 2, ' '));
  WriteAt(row, col, attr, std::string(prompt) + default_char);
  PlaceCursor(row, col + static_cast<int>(prompt.size()));
  constexpr std::string_view kAnswers = "\r\x1b NYny";
  do {
    answer = ReadKeyViaRoutine();
  } while (kAnswers.find(static_cast<char>(answer)) == std::string_view::npos);
  // Only a "Y" or "y" default turns Enter into 'Y'. With any other default, answer keeps 13 and
  // the result is false, as it is for Escape and space.
  if (UpperCaseChar(default_char) == 'Y' && answer == 13) answer = 'Y';
  RestoreCursorShape(shape);
  return answer == 'Y' || answer == 'y';
}

void ShowButtonMessage(int row, int col, std::uint8_t attr, std::string_view text,
                       std::uint8_t& key) {
  const std::uint16_t shape = SaveAndHideCursor();
  ScreenSave save;
  SaveScreen(save);
  const int length = static_cast<int>(text.size());
  while (length + col + 2 > 78) --col;
  const int visible = length - static_cast<int>(std::count(text.begin(), text.end(), '~'));
  const auto blinking = static_cast<std::uint8_t>(attr | BlinkBit());
  DrawEdgedBox({row, col, 3, visible + 4}, attr, 3, kEffectPlain, kEdgeRaised);
  // The normal attribute here is the blinking one, so text between "~" marks shows steady in attr.
  WriteHighlighted(row + 1, col + 2, attr, blinking, text);
  key = ReadKeyViaRoutine();
  // The button is pressed: drawn sunken for a moment.
  AreaBuffer rows;
  SaveArea({row, 1, 3, ScreenWidth()}, true, rows);
  DrawEdgedBox({row, col, 3, visible + 4}, attr, 3, kEffectPlain, kEdgeSunken);
  WriteHighlighted(row + 1, col + 2, attr, blinking, text);
  WaitMs(250);
  // Restoring the rows puts back the raised button; the whole-screen restore then removes it,
  // unless that save had failed.
  RestoreArea({row, 1, 3, ScreenWidth()}, true, rows);
  RestoreScreen(save);
  RestoreCursorShape(shape);
}

std::string PairWord(bool flag, int pair) {
  static constexpr std::array<std::array<std::string_view, 2>, 8> kPairs = {{
      {"ON", "OFF"},
      {"YES", "NO"},
      {"TRUE", "FALSE"},
      {"UP", "DOWN"},
      {"START", "STOP"},
      {"RETRY", "ABORT"},
      {"CONTINUE", "STOP"},
      {"~R~ight", "~L~eft"},
  }};
  if (pair < 0 || pair >= static_cast<int>(kPairs.size())) return {};
  return std::string(kPairs[static_cast<std::size_t>(pair)][flag ? 0 : 1]);
}

void InputDialog(std::string& text, std::string_view title, std::string_view label,
                 std::uint8_t attr, std::uint8_t field_attr, std::uint8_t title_attr,
                 int conversion, std::uint8_t& exit_key) {
  if (text.size() > kMaxShortString) text.resize(kMaxShortString);
  const int row = ScreenHeight() / 2 + 2;
  // On an 80 by 25 screen the window's top-left cell is row 14, column 9.
  const int col = ScreenWidth() / 2 - ScreenWidth() / 3 - 5;
  AttentionTone();
  const bool opened = OpenFramedWindow({row, col, 3, 65},
                                       {.attr = attr,
                                        .frame_attr = attr,
                                        .frame_style = kFrameSingle,
                                        .shadow_style = kShadowLeft,
                                        .effect = kEffectExplode},
                                       kEdgeSunken);
  WriteTitle(kTitleTop, kTitleCentre, title_attr, title);
  WriteAt(row + 1, col + 2, attr, label);
  ShowCursor();
  // The label and the field share 62 cells inside the 65-wide window, so a 6-character label gives
  // a 56-placeholder mask. A label of 62 or more characters gives an empty mask, and EditField
  // then shapes the field from the text.
  const int mask_length = std::max(62 - static_cast<int>(label.size()), 0);
  const std::string mask = MaskTemplate().substr(0, static_cast<std::size_t>(mask_length));
  EditField(text, row + 1, col + static_cast<int>(label.size()) + 2, DialogAllowedChars(),
            DialogExitKeys(), field_attr, mask, conversion, exit_key);
  HideCursor();
  if (opened) CloseWindowAnimated();  // never the caller's window
}

}  // namespace zemp
