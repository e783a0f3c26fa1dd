#pragma once
// PC key words of the keys the programs know, and the key word a character key gives on a US
// keyboard (the scan code of its key in the high byte).
#include <cstdint>

#include "platform/console.h"

namespace zemp {

inline constexpr KeyWord kKeyEscape = 0x011B;
inline constexpr KeyWord kKeyBackspace = 0x0E08;
inline constexpr KeyWord kKeyTab = 0x0F09;
inline constexpr KeyWord kKeyEnter = 0x1C0D;
inline constexpr KeyWord kKeySpace = 0x3920;
inline constexpr KeyWord kKeyF1 = 0x3B00;  // F1..F10: scan codes 59..68
inline constexpr KeyWord kKeyF10 = 0x4400;
inline constexpr KeyWord kKeyHome = 0x4700;
inline constexpr KeyWord kKeyUp = 0x4800;
inline constexpr KeyWord kKeyPageUp = 0x4900;
inline constexpr KeyWord kKeyLeft = 0x4B00;
inline constexpr KeyWord kKeyRight = 0x4D00;
inline constexpr KeyWord kKeyEnd = 0x4F00;
inline constexpr KeyWord kKeyDown = 0x5000;
inline constexpr KeyWord kKeyPageDown = 0x5100;
inline constexpr KeyWord kKeyInsert = 0x5200;
inline constexpr KeyWord kKeyDelete = 0x5300;
inline constexpr KeyWord kKeyCtrlLeft = 0x7300;
inline constexpr KeyWord kKeyCtrlRight = 0x7400;
inline constexpr KeyWord kKeyCtrlEnd = 0x7500;
inline constexpr KeyWord kKeyCtrlPageDown = 0x7600;
inline constexpr KeyWord kKeyCtrlHome = 0x7700;
inline constexpr KeyWord kKeyPadMinus = 0x4A2D;
inline constexpr KeyWord kKeyPadPlus = 0x4E2B;

constexpr KeyWord FunctionKey(int n) { return static_cast<KeyWord>((58 + n) << 8); }  // F1..F10

// The key word of a typed character: its key's scan code (US layout) and the character.
// Control characters 1-26 are Ctrl with a letter; characters above 127 come with scan code 0.
KeyWord KeyWordForChar(std::uint8_t ch);

// The one-byte key code of a key word: the character when it is not 0, else the scan code + 128
// taken modulo 256.
constexpr std::uint8_t KeyCodeOf(KeyWord key) {
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  if (ch != 0) return ch;
  const int scan = key >> 8;
  return scan == 0 ? 0 : static_cast<std::uint8_t>((scan + 128) & 0xFF);
}

}  // namespace zemp
