#pragma once
// Prompts: the one-line yes/no question, the push-button message, the input dialog, and the
// words of on/off style settings.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

// Writes prompt followed by the default character and waits for Enter, Escape, space, Y or N
// (either case); answer receives the last key. Enter takes a "Y" default. True for Y.
bool AskYesNo(int row, int col, std::uint8_t attr, std::string_view prompt, char default_char,
              std::uint8_t& answer);

// A raised button with the (blinking) text, pressed by any key; the screen comes back afterwards.
// The button moves left until it ends by column 78.
void ShowButtonMessage(int row, int col, std::uint8_t attr, std::string_view text,
                       std::uint8_t& key);

// The word of a pair for the flag: 0 ON/OFF, 1 YES/NO, 2 TRUE/FALSE, 3 UP/DOWN, 4 START/STOP,
// 5 RETRY/ABORT, 6 CONTINUE/STOP, 7 ~R~ight/~L~eft; other pairs give an empty word.
std::string PairWord(bool flag, int pair);

// A framed dialog under the middle of the screen with a title and a label, in which text (at most
// 255 characters) is edited; exit_key receives the key that ended the editing (13 for Enter).
void InputDialog(std::string& text, std::string_view title, std::string_view label,
                 std::uint8_t attr, std::uint8_t field_attr, std::uint8_t title_attr,
                 int conversion, std::uint8_t& exit_key);

}  // namespace zemp
