#pragma once
// A whole program run on the in-memory console with its answers typed ahead.
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/memory_console.h"

namespace zemp::testing {

// Runs the program with the keys typed one after another once it runs, and the key when_empty
// for every read after them (message boxes and other questions); keys left unread are dropped.
// Gives the program's exit code.
inline int RunTyping(MemoryConsole& console, std::initializer_list<KeyWord> keys,
                     KeyWord when_empty, const std::function<int()>& program) {
  for (KeyWord k : keys) {
    console.PushPause();
    console.PushKey(k);
  }
  console.SetKeyWhenEmpty(when_empty);
  const int code = program();
  console.SetKeyWhenEmpty(std::nullopt);
  while (console.KeysLeft() > 0) console.ReadKey();
  return code;
}

}  // namespace zemp::testing
