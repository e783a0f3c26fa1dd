#pragma once
// A fresh in-memory console and fake clock for every UI test, with the UI modules started.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/memory_console.h"
#include "ui/screen.h"
#include "ui/sound.h"

namespace zemp::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsole(&con);
    SetClock(&clock);
    InitScreen();
    InitSound();
  }
  void TearDown() override {
    SetConsole(nullptr);
    SetClock(nullptr);
  }
  // Characters of row from col, count cells, as code page 437 bytes.
  std::string Text(int row, int col, int count) const {
    return con.RowBytes(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  // Attributes of count cells from col as hex pairs.
  std::string Attrs(int row, int col, int count) const {
    return con.RowAttrs(row).substr(static_cast<std::size_t>(2 * (col - 1)), static_cast<std::size_t>(2 * count));
  }

  MemoryConsole con;
  FakeClock clock;
};

}  // namespace zemp::testing
