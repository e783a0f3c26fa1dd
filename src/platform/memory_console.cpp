/*
 * Implements the test console's key script and screen read-back. Keys and actions share one queue.
 * Peeking or reading first runs the actions at the front and turns a leading Ctrl-C into an
 * interrupt request, so callers only ever see plain keys. The read-back methods build rows from
 * the base console's cells, and Dump stacks the glyph plane above the attribute plane.
 */
#include "platform/memory_console.h"

#include <cstdio>

#include "platform/console_keys.h"
#include "platform/cp437.h"
#include "platform/interrupt.h"

namespace zemp {

void MemoryConsole::PushKeys(std::initializer_list<KeyWord> keys) {
  for (KeyWord k : keys) PushKey(k);
}

void MemoryConsole::PushText(std::string_view text) {
  for (char c : text) PushKey(KeyWordForChar(static_cast<std::uint8_t>(c)));
}

std::size_t MemoryConsole::KeysLeft() const {
  std::size_t n = 0;
  // Actions are steps of the script but not keys, so they are not counted.
  for (const auto& step : script_) n += std::holds_alternative<KeyWord>(step) ? 1 : 0;
  return n;
}

void MemoryConsole::RunActions() {
  while (!script_.empty()) {
    if (std::holds_alternative<std::function<void()>>(script_.front())) {
      // The action is moved out and popped before it runs, so an action that pushes steps or reads
      // keys sees the queue without itself.
      auto action = std::move(std::get<std::function<void()>>(script_.front()));
      script_.pop_front();
      action();
    } else if ((std::get<KeyWord>(script_.front()) & 0xFF) == kCtrlCCharacter) {
      // As on the terminal, Ctrl-C is the program's interrupt, not a key.
      script_.pop_front();
      RequestInterrupt();
    } else {
      return;
    }
  }
}

std::optional<KeyWord> MemoryConsole::PeekKey() {
  RunActions();
  if (script_.empty()) return std::nullopt;
  // After RunActions the front, if there is one, is a key word, so this get always finds one.
  return std::get<KeyWord>(script_.front());
}

KeyWord MemoryConsole::ReadKey() {
  RunActions();
  // A Ctrl-C just taken from the script ends the run here, before any key is handed out.
  StopIfInterrupted();
  if (script_.empty()) {
    if (!when_empty_) throw OutOfKeys{};
    // The fallback key counts as read, like a scripted one.
    ++keys_read_;
    return *when_empty_;
  }
  const KeyWord k = std::get<KeyWord>(script_.front());
  script_.pop_front();
  ++keys_read_;
  return k;
}

void MemoryConsole::FlushKeys() {
  // The keys typed so far go: those before the next action, which marks a later moment.
  while (!script_.empty() && std::holds_alternative<KeyWord>(script_.front())) script_.pop_front();
}

std::string MemoryConsole::RowBytes(int row) const {
  std::string out;
  for (int col = 1; col <= Width(); ++col) out += static_cast<char>(GetCell(row, col).ch);
  return out;
}

std::string MemoryConsole::RowText(int row) const { return Cp437ToUtf8(RowBytes(row)); }

std::string MemoryConsole::RowAttrs(int row) const {
  std::string out;
  char hex[3];
  for (int col = 1; col <= Width(); ++col) {
    // Each cell gives two upper-case hex digits, so attribute 7 gives "07".
    std::snprintf(hex, sizeof hex, "%02X", GetCell(row, col).attr);
    out += hex;
  }
  return out;
}

std::string MemoryConsole::GlyphPlane() const {
  std::string out;
  for (int row = 1; row <= Height(); ++row) out += RowText(row) + "\n";
  return out;
}

std::string MemoryConsole::AttrPlane() const {
  std::string out;
  for (int row = 1; row <= Height(); ++row) out += RowAttrs(row) + "\n";
  return out;
}

std::string MemoryConsole::Dump() const { return GlyphPlane() + "\n" + AttrPlane(); }

}  // namespace zemp
