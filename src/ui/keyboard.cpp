/*
 * Reads keys from the current console as one-byte codes and checks for a requested stop after each
 * non-blocking look. ReadKeyViaRoutine calls through key_routine; InitKeyboard resets it to
 * ReadKeyCode and also empties the key queue.
 */
#include "ui/keyboard.h"

#include "platform/console_keys.h"
#include "platform/interrupt.h"
#include "ui/startup_steps.h"

namespace zemp {

namespace {
KeyRoutine key_routine = &ReadKeyCode;
}  // namespace

std::uint8_t ReadKeyCode() {
  Console& con = CurrentConsole();
  con.Present();
  return KeyCodeOf(con.ReadKey());
}

bool KeyPressed() {
  const bool waiting = CurrentConsole().KeyWaiting();
  StopIfInterrupted();
  return waiting;
}

bool PollKey(KeyWord& key) {
  Console& con = CurrentConsole();
  // The stop check comes before the key is removed, so a stop never uses up the waiting key.
  const bool waiting = con.KeyWaiting();
  StopIfInterrupted();
  if (!waiting) return false;
  key = con.ReadKey();
  return true;
}

void FlushKeyboard() { CurrentConsole().FlushKeys(); }

bool TakeKeyIf(std::uint8_t code) {
  Console& con = CurrentConsole();
  // Peeking leaves a key with another code queued for the next read.
  const auto waiting = con.PeekKey();
  StopIfInterrupted();  // Esc is tested here: a safe point to stop at
  if (!waiting || KeyCodeOf(*waiting) != code) return false;
  con.ReadKey();
  return true;
}

KeyRoutine KeyReadingRoutine() { return key_routine; }

std::uint8_t ReadKeyViaRoutine() { return key_routine(); }

void InitKeyboard() {
  key_routine = &ReadKeyCode;
  FlushKeyboard();
}

}  // namespace zemp
