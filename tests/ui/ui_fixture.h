#pragma once
// A fresh in-memory console and fake clock for every UI test, with the UI modules started.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/memory_console.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/startup.h"
#include "ui/windows.h"

namespace zemp::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsole(&con);
    SetClock(&clock);
    StartUserInterface();
  }
  void TearDown() override {
    SetConsole(nullptr);
    SetClock(nullptr);
  }
  // Characters of row from col, count cells, as code page 437 bytes.
  std::string Text(int row, int col, int count) const {
    return con.RowBytes(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  // The same cells as UTF-8 glyphs.
  std::string Glyphs(int row, int col, int count) const { return Cp437ToUtf8(Text(row, col, count)); }
  // Attributes of count cells from col as hex pairs.
  std::string Attrs(int row, int col, int count) const {
    return con.RowAttrs(row).substr(static_cast<std::size_t>(2 * (col - 1)), static_cast<std::size_t>(2 * count));
  }

  // Fills the screen with a pattern (letters in changing attributes) so that saved and restored
  // cells and shadows are visible.
  void FillPattern() {
    for (int r = 1; r <= con.Height(); ++r)
      for (int c = 1; c <= con.Width(); ++c)
        con.SetCell(r, c, Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), static_cast<std::uint8_t>(0x10 + r % 7)});
  }

  MemoryConsole con;
  FakeClock clock;
};

}  // namespace zemp::testing
