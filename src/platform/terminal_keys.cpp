/*
 * Turns terminal input into PC key words. ExtraKeySequences lists escape sequences that the
 * console binds with define_key when it opens. Curses then reports them as key codes, either its
 * own named codes or the private ones past KEY_MAX declared here. KeyWordForCursesKey maps those
 * codes together with the standard terminfo keys, and KeyWordForTypedChar handles input that
 * arrives as plain characters. An input with no mapping gives nothing, and the console's key pump
 * drops it instead of queuing it.
 */
#include "platform/terminal_keys.h"

#include <curses.h>

#include "platform/console_keys.h"
#include "platform/cp437.h"

namespace zemp {

namespace {
// Key codes of our own for sequences terminfo has no name for.
constexpr int kCodeCtrlLeft = KEY_MAX + 1;
// These codes lie above KEY_MAX, so they cannot collide with any curses key, and the switch in
// KeyWordForCursesKey can test them beside the named codes.
constexpr int kCodeCtrlRight = KEY_MAX + 2;
constexpr int kCodeCtrlHome = KEY_MAX + 3;
constexpr int kCodeCtrlEnd = KEY_MAX + 4;
constexpr int kCodeCtrlPageDown = KEY_MAX + 5;
}  // namespace

// The list is built once on the first call and returned by reference. Several sequences share one
// code because terminals send different variants for the same key; for example, both "\033[A" and
// "\033OA" become KEY_UP.
const std::vector<KeySequence>& ExtraKeySequences() {
  static const std::vector<KeySequence> sequences = {
      {"\033[1;5D", kCodeCtrlLeft},   {"\033[5D", kCodeCtrlLeft},     {"\033Od", kCodeCtrlLeft},
      {"\033O5D", kCodeCtrlLeft},     {"\033[1;5C", kCodeCtrlRight},  {"\033[5C", kCodeCtrlRight},
      {"\033Oc", kCodeCtrlRight},     {"\033O5C", kCodeCtrlRight},    {"\033[1;5H", kCodeCtrlHome},
      {"\033[7^", kCodeCtrlHome},     {"\033[1;5F", kCodeCtrlEnd},    {"\033[8^", kCodeCtrlEnd},
      {"\033[6;5~", kCodeCtrlPageDown}, {"\033[6^", kCodeCtrlPageDown},
      {"\033[A", KEY_UP},     {"\033OA", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033OB", KEY_DOWN},
      {"\033[C", KEY_RIGHT},  {"\033OC", KEY_RIGHT},  {"\033[D", KEY_LEFT},   {"\033OD", KEY_LEFT},
      {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},   {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},
      {"\033[F", KEY_END},    {"\033OF", KEY_END},    {"\033[4~", KEY_END},   {"\033[8~", KEY_END},
      {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
      {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
      {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
      {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},  {"\033[[C", KEY_F(3)},  {"\033[[D", KEY_F(4)},
      {"\033[[E", KEY_F(5)},  {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)},
      {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
  };
  return sequences;
}

std::optional<KeyWord> KeyWordForCursesKey(int code) {
  // F1..F10 are counted from KEY_F(0), so KEY_F(3) gives FunctionKey(3). F11 and F12 match no case
  // below and give nothing.
  if (code >= KEY_F(1) && code <= KEY_F(10)) return FunctionKey(code - KEY_F(0));
  // Shifted F1-F10 as xterm reports them (F13-F22): scan codes 84-93.
  if (code >= KEY_F(13) && code <= KEY_F(22)) return static_cast<KeyWord>((84 + code - KEY_F(13)) << 8);
  // The keypad corner codes KEY_A1, KEY_A3, KEY_C1 and KEY_C3 share the results of Home, Page Up,
  // End and Page Down.
  switch (code) {
    case KEY_HOME:
    case KEY_A1:
      return kKeyHome;
    case KEY_UP:
      return kKeyUp;
    case KEY_PPAGE:
    case KEY_A3:
      return kKeyPageUp;
    case KEY_LEFT:
      return kKeyLeft;
    case KEY_RIGHT:
      return kKeyRight;
    case KEY_END:
    case KEY_C1:
      return kKeyEnd;
    case KEY_DOWN:
      return kKeyDown;
    case KEY_NPAGE:
    case KEY_C3:
      return kKeyPageDown;
    case KEY_IC:
      return kKeyInsert;
    case KEY_DC:
      return kKeyDelete;
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_ENTER:
      return kKeyEnter;
    // Back-tab carries scan code 15 in the high byte and no character.
    case KEY_BTAB:
      return KeyWord{0x0F00};
    case kCodeCtrlLeft:
      return kKeyCtrlLeft;
    case kCodeCtrlRight:
      return kKeyCtrlRight;
    case kCodeCtrlHome:
      return kKeyCtrlHome;
    case kCodeCtrlEnd:
      return kKeyCtrlEnd;
    case kCodeCtrlPageDown:
      return kKeyCtrlPageDown;
    default:
      return std::nullopt;
  }
}

std::optional<KeyWord> KeyWordForTypedChar(char32_t ch) {
  // Delete (127) and Ctrl-H (8) both count as Backspace, and a carriage return counts as Enter
  // just like a line feed.
  if (ch == 127 || ch == 8) return kKeyBackspace;
  if (ch == '\n' || ch == '\r') return kKeyEnter;
  // Any other ASCII value, control characters included, maps byte for byte. Anything above 127 is
  // looked up through its code page 437 byte.
  if (ch < 128) return KeyWordForChar(static_cast<std::uint8_t>(ch));
  const auto byte = Cp437FromCodePoint(ch);
  // A code point whose byte is below 128 is refused, so typing such a picture can never produce a
  // control key.
  if (!byte || *byte < 128) return std::nullopt;  // not the pictures of control bytes
  return KeyWordForChar(*byte);
}

}  // namespace zemp
