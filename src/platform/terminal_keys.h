#pragma once
// Terminal keys as PC key words: the curses key codes of function and cursor keys, the extra
// escape sequences bound to them (Ctrl-arrows and the variants terminals send besides their
// terminfo entry), and typed characters (Unicode) as code page 437 key words.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace zemp {

struct KeySequence {
  std::string_view sequence;
  int curses_code;
};

// Sequences to bind with define_key when the terminal is opened.
const std::vector<KeySequence>& ExtraKeySequences();

// The key word of a curses key code (get_wch answered KEY_CODE_YES); nothing for keys the
// programs do not know (F11, mouse, resize, ...).
std::optional<KeyWord> KeyWordForCursesKey(int code);

// The key word of a typed character: ASCII and control characters with their scan codes
// (Delete 127 and Ctrl-H as Backspace, line feed as Enter), other characters by their code page
// 437 byte; nothing for characters code page 437 does not have.
std::optional<KeyWord> KeyWordForTypedChar(char32_t ch);

}  // namespace zemp
