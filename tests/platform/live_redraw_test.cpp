// The live display: a change of the buffer reaches the display once a clock tick has passed since
// the last drawing, through the next change or through file work, and never more than once a tick.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "temp_dir.h"

namespace zemp {
namespace {

// A display that counts its drawings and remembers what the last one showed.
class CountingDisplay final : public Console {
 public:
  std::uint8_t Adapter() const override { return kAdapterVgaColour; }
  std::optional<KeyWord> PeekKey() override { return std::nullopt; }
  KeyWord ReadKey() override { return 0; }
  void FlushKeys() override {}
  void Bell() override {}
  void Present() override {
    ++drawings;
    shown = GetCell(1, 1);
    MarkPresented();
  }
  int drawings = 0;
  Cell shown;

 protected:
  int DisplayRows() const override { return 25; }
};

class LiveRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock);
    SetConsole(&display);
    display.SetLiveRedraw(true);
    display.Present();  // the display starts out current
    display.drawings = 0;
  }
  void TearDown() override {
    SetConsole(nullptr);
    SetClock(nullptr);
    SetDriveRoot("");
  }
  FakeClock clock;
  CountingDisplay display;
};

TEST_F(LiveRedrawTest, EveryKindOfChangeIsDrawnOnceATickHasPassed) {
  struct Case {
    const char* what;
    void (*change)(Console&);
  } cases[] = {
      {"cells", [](Console& c) { c.WriteChars(1, 1, 0x1F, "A"); }},
      {"one cell", [](Console& c) { c.SetCell(1, 1, Cell{'B', 0x2F}); }},
      {"attributes", [](Console& c) { c.SetAttrs(1, 1, 3, 0x4E); }},
      {"a run of cells", [](Console& c) {
         const Cell cells[2] = {{'C', 0x1F}, {'D', 0x1F}};
         c.WriteCells(1, 1, cells, 2);
       }},
      {"scrolling", [](Console& c) { c.ScrollUp({1, 1, 3, 80}, 0x07); }},
      {"text output", [](Console& c) { c.Write("E"); }},
      {"the cursor", [](Console& c) { c.PlaceCursor(5, 5); }},
      {"the cursor shape", [](Console& c) { c.SetCursorShape(kCursorHidden); }},
      {"blinking", [](Console& c) { c.SetBlinking(false); }},
  };
  for (const auto& c : cases) {
    display.drawings = 0;
    c.change(display);
    EXPECT_EQ(display.drawings, 0) << c.what << ": drawn within the tick of the last drawing";
    clock.AdvanceTicks(1);
    c.change(display);
    EXPECT_EQ(display.drawings, 1) << c.what;
  }
}

TEST_F(LiveRedrawTest, ManyChangesInOneTickAreOneDrawingAndTheLastOneShows) {
  for (int tick = 0; tick < 3; ++tick) {
    clock.AdvanceTicks(1);
    for (int i = 0; i < 500; ++i) display.WriteChars(1, 1, 0x07, std::string(1, static_cast<char>('a' + i % 26)));
  }
  EXPECT_EQ(display.drawings, 3);
  // A change left over from before the tick is drawn by file work, with no further change.
  display.WriteChars(1, 1, 0x07, "Z");
  EXPECT_EQ(display.shown.ch, 'a');  // the first change of the last tick
  clock.AdvanceTicks(1);
  testing::TempDir tmp;
  SetDriveRoot(tmp.path());
  tmp.WriteFile("F.DAT", "data");
  DosFile file;
  ASSERT_EQ(file.Open("C:\\F.DAT", DosFile::Mode::kRead), 0);
  char buf[4];
  std::size_t got = 0;
  ASSERT_EQ(file.Read(buf, sizeof buf, got), 0);
  EXPECT_EQ(display.drawings, 4);
  EXPECT_EQ(display.shown.ch, 'Z');
  // Nothing changed since: more file work and ticks draw nothing.
  clock.AdvanceTicks(5);
  ASSERT_EQ(file.Seek(0), 0);
  ASSERT_EQ(file.Read(buf, sizeof buf, got), 0);
  RefreshDisplayIfDue();
  EXPECT_EQ(display.drawings, 4);
}

TEST_F(LiveRedrawTest, WithLiveRedrawOffOnlyAnExplicitDrawingShows) {
  display.SetLiveRedraw(false);
  clock.AdvanceTicks(10);
  display.WriteChars(1, 1, 0x07, "X");
  RefreshDisplayIfDue();
  EXPECT_EQ(display.drawings, 0);
  display.Present();
  EXPECT_EQ(display.shown.ch, 'X');
}

}  // namespace
}  // namespace zemp
