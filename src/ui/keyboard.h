#pragma once
// Keys as one-byte key codes: a key that gives a character gives that character, any other key
// its scan code + 128 (F1 187 .. F10 196, Home 199, Up 200, PgUp 201, Left 203, Right 205,
// End 207, Down 208, PgDn 209, Ins 210, Del 211, Ctrl-Left 243, Ctrl-Right 244).
#include <cstdint>

#include "platform/console.h"

namespace zemp {

inline constexpr std::uint8_t kCodeEnter = 13;
inline constexpr std::uint8_t kCodeEscape = 27;
inline constexpr std::uint8_t kCodeF1 = 187;
inline constexpr std::uint8_t kCodeF2 = 188;
inline constexpr std::uint8_t kCodeHome = 199;
inline constexpr std::uint8_t kCodeUp = 200;
inline constexpr std::uint8_t kCodePageUp = 201;
inline constexpr std::uint8_t kCodeLeft = 203;
inline constexpr std::uint8_t kCodeRight = 205;
inline constexpr std::uint8_t kCodeEnd = 207;
inline constexpr std::uint8_t kCodeDown = 208;
inline constexpr std::uint8_t kCodePageDown = 209;
inline constexpr std::uint8_t kCodeInsert = 210;
inline constexpr std::uint8_t kCodeDelete = 211;
inline constexpr std::uint8_t kCodeCtrlLeft = 243;
inline constexpr std::uint8_t kCodeCtrlRight = 244;

// Every key look below ends the run with ProgramExit{130} once Ctrl-C or SIGINT was requested
// (platform/interrupt.h): the programs look at keys only where stopping is safe.

// Waits for a key and removes it; gives its key code.
std::uint8_t ReadKeyCode();
// True when a key is waiting; nothing is removed.
bool KeyPressed();
// When a key is waiting: removes it, stores its raw key word (scan code high, character low) and
// returns true; otherwise false at once.
bool PollKey(KeyWord& key);
// Discards every waiting key.
void FlushKeyboard();
// When the first waiting key has the key code code, removes it and returns true; otherwise the
// keys stay as they are and the answer is false (also with no key waiting).
bool TakeKeyIf(std::uint8_t code);

// The key reading routine through which the prompts and the error box read keys.
using KeyRoutine = std::uint8_t (*)();
KeyRoutine KeyReadingRoutine();
// Reads one key through the key reading routine.
std::uint8_t ReadKeyViaRoutine();

}  // namespace zemp
