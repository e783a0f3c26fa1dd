#pragma once
// A fresh in-memory console, fake clock, temporary working directory and printer for every viewer
// test, with the modules the viewer uses started.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "platform/clock.h"
#include "platform/console_keys.h"
#include "platform/cp437.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "ui/keyboard.h"
#include "ui/printer.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "viewer/file_viewer.h"

namespace zemp::testing {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsole(&con);
    SetClock(&clock);
    StartUserInterface();
  }
  void TearDown() override {
    SetPrinterService({});
    SelectPrinter(1);  // closes the host port file
    SetConsole(nullptr);
    SetClock(nullptr);
  }

  // The 100-line test file: numbered lines, a tab, WordStar bytes, a long line and a word to find.
  static std::string HundredLines() {
    std::string text;
    for (int n = 1; n <= 100; ++n) {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", n);
      std::string line = std::string("Line ") + number + " ";
      if (n == 3) {
        line += "\tafter a tab";
      } else if (n == 5) {
        line += "Word\x8D" "Star\x01 soft\xA0marks";
      } else if (n == 7) {
        for (int i = 0; i < 12; ++i) line += "0123456789";
      } else if (n == 42) {
        line += "the Needle in the haystack";
      } else if (n == 60) {
        line += "another needle";
      } else {
        line += "The quick brown fox jumps over the lazy dog.";
      }
      text += line + "\r\n";
    }
    return text;
  }

  // Text of count cells of row from col, as code page 437 bytes.
  std::string Text(int row, int col, int count) const {
    return con.RowBytes(row).substr(static_cast<std::size_t>(col - 1),
                                    static_cast<std::size_t>(count));
  }
  std::string Attrs(int row, int col, int count) const {
    return con.RowAttrs(row).substr(static_cast<std::size_t>(2 * (col - 1)),
                                    static_cast<std::size_t>(2 * count));
  }
  // A look at the screen while the viewer waits for the next key.
  void CaptureScreen(std::string& into) {
    con.PushAction([this, &into] { into = con.Dump(); });
  }

  // The same look as raw code page 437 rows (index 0 is row 1).
  void CaptureRows(std::vector<std::string>& into) {
    con.PushAction([this, &into] {
      into.clear();
      for (int r = 1; r <= con.Height(); ++r) into.push_back(con.RowBytes(r));
    });
  }

  // The installer's call.
  void ViewNote() { ViewFile("newfor.290", "", 15, 7, 14, 14, 15); }

  MemoryConsole con;
  FakeClock clock;
  BrowserMemory memory;
  TempDir dir;
  ProcessOverrides process_overrides;
};

}  // namespace zemp::testing
