#pragma once
// The in-memory console of the tests: a key script instead of a keyboard, a bell counter instead
// of a speaker, and the screen read back as text (code page 437 shown as UTF-8) and attributes.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/console.h"

namespace zemp {

class MemoryConsole final : public Console {
 public:
  // Thrown by ReadKey when the script is used up (and no fallback key is set), so that a test
  // that feeds too few keys fails instead of hanging.
  struct OutOfKeys {};

  explicit MemoryConsole(int rows = 25, std::uint8_t adapter = kAdapterVgaColour,
                         int display_rows = 50)
      : Console(rows), adapter_(adapter), display_rows_(display_rows) {}

  // --- Key script.
  void PushKey(KeyWord key) { script_.emplace_back(key); }
  void PushKeys(std::initializer_list<KeyWord> keys);
  // Ctrl-C in the script (a key word with character 3) is not delivered: it requests the
  // interrupt (interrupt.h) as on the terminal, and ReadKey then ends the run.
  // Each byte of text as the key that types it (code page 437 characters).
  void PushText(std::string_view text);
  // A step of the script run when reading (or peeking) reaches it, before the keys behind it, for
  // example a look at the screen while a prompt waits. It also marks a later moment: keys pushed
  // after it count as typed later, so FlushKeys discards only the keys before it.
  void PushAction(std::function<void()> action) { script_.emplace_back(std::move(action)); }
  void PushPause() { PushAction([] {}); }
  // A key given whenever the script is used up; nothing restores throwing OutOfKeys.
  void SetKeyWhenEmpty(std::optional<KeyWord> key) { when_empty_ = key; }
  std::size_t KeysLeft() const;
  std::size_t KeysRead() const { return keys_read_; }

  // --- What was heard.
  int Bells() const { return bells_; }

  // --- Screen read-back.
  // One row as raw code page 437 bytes, as UTF-8 glyphs, and as attributes (two hex digits a cell).
  std::string RowBytes(int row) const;
  std::string RowText(int row) const;
  std::string RowAttrs(int row) const;
  // The glyph plane (one line per row) and the attribute plane, each line ended by "\n".
  std::string GlyphPlane() const;
  std::string AttrPlane() const;
  // Glyph plane, an empty line, attribute plane: the screen dump of the golden files.
  std::string Dump() const;

  // --- Console.
  std::uint8_t Adapter() const override { return adapter_; }
  std::optional<KeyWord> PeekKey() override;
  KeyWord ReadKey() override;
  void FlushKeys() override;
  void Bell() override { ++bells_; }

 protected:
  int DisplayRows() const override { return display_rows_; }

 private:
  void RunActions();

  std::uint8_t adapter_;
  int display_rows_;
  std::deque<std::variant<KeyWord, std::function<void()>>> script_;
  std::optional<KeyWord> when_empty_;
  std::size_t keys_read_ = 0;
  int bells_ = 0;
};

}  // namespace zemp
