/*
 * Tests the screen helpers: writing cells with plain, tilde-highlighted and nested attributes,
 * composing attributes, the centre-out text animation, saving and restoring areas and whole
 * screens, and cursor shapes on colour and monochrome adapters. Recording clocks capture the
 * screen at each wait, so each animation step can be checked.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zemp {
namespace {

using ScreenTest = testing::UiTest;

TEST_F(ScreenTest, WriteAtPutsCellsWithoutMovingTheCursor) {
  con.PlaceCursor(7, 9);
  WriteAt(3, 10, 0x1E, "Hello");
  EXPECT_EQ(Text(3, 10, 5), "Hello");
  // Only the five written cells change; cells 9 and 15 keep the default 07.
  EXPECT_EQ(Attrs(3, 9, 7), "071E1E1E1E1E07");
  EXPECT_EQ(con.CursorRow(), 7);
  EXPECT_EQ(con.CursorCol(), 9);
}

TEST_F(ScreenTest, WriteHighlightedTogglesOnTilde) {
  WriteHighlighted(1, 1, 0x4F, 0x07, "ZEMP Path : ~C:\\SNIP");
  EXPECT_EQ(Text(1, 1, 20), "ZEMP Path : C:\\SNIP ");
  EXPECT_EQ(Attrs(1, 12, 2), "074F");
  // Leading "~" starts in the highlight attribute; a trailing one writes nothing more.
  WriteHighlighted(2, 1, 0x4F, 0x07, "~ab~c~");
  EXPECT_EQ(Text(2, 1, 4), "abc ");
  EXPECT_EQ(Attrs(2, 1, 4), "4F4F0707");
}

TEST_F(ScreenTest, WriteFlexSwitchesAndNests) {
  // base 07; byte 1 -> 1E, byte 2 -> 2F; the same byte again returns.
  WriteFlex(1, 1, 0x07, 0x1E, 0x2F, "a\x01" "b\x02" "c\x02" "d\x01" "e\x03");
  EXPECT_EQ(Text(1, 1, 6), "abcde\x03");
  EXPECT_EQ(Attrs(1, 1, 6), "071E2F1E0707");
}

// Worked values: (15, 120) is 0x7F, (0, 0x3F) is 0x30, (15, 0xB8) is 0xBF, and (0, 0) gives 7.
TEST_F(ScreenTest, ComposeAttr) {
  EXPECT_EQ(ComposeAttr(0, 0), 7);
  EXPECT_EQ(ComposeAttr(15, 120), 127);
  EXPECT_EQ(ComposeAttr(0, 0x3F), 0x30);
  EXPECT_EQ(ComposeAttr(15, 0xB8), 0xBF);
}

TEST_F(ScreenTest, ExpandTextGrowsFromTheCentre) {
  std::vector<std::string> steps;
  con.WriteChars(5, 1, 0x07, std::string(20, '.'));
  // Watch each step through the clock: every step waits once.
  const auto before = clock.TotalWaitedMs();
  ExpandText(5, 5, 0x1F, 10, "ABCDEF");
  // Each character costs one 10 ms wait: six characters give 60 ms.
  EXPECT_EQ(clock.TotalWaitedMs() - before, 60u);
  EXPECT_EQ(Text(5, 1, 14), "....ABCDEF....");
  EXPECT_EQ(Attrs(5, 5, 6), "1F1F1F1F1F1F");
  ExpandText(6, 5, 0x1F, 10, "");
  // An empty text still waits once.
  EXPECT_EQ(clock.TotalWaitedMs() - before, 70u);
  EXPECT_EQ(Text(6, 1, 10), std::string(10, ' '));
}

// A clock that notes one screen row at every wait.
class RowRecordingClock final : public Clock {
 public:
  RowRecordingClock(const MemoryConsole& con, int row) : con_(con), row_(row) {}
  std::uint32_t Ticks() override { return 0; }
  // Keeps the first 8 bytes of the watched row at every wait, so each animation step is recorded.
  void WaitMs(std::uint32_t) override { rows.push_back(con_.RowBytes(row_).substr(0, 8)); }
  DateTime Now() override { return {}; }
  std::vector<std::string> rows;

 private:
  const MemoryConsole& con_;
  int row_;
};

TEST_F(ScreenTest, ExpandTextStepsShowBothEndsMovingApart) {
  RowRecordingClock rec(con, 2);
  SetClock(&rec);
  ExpandText(2, 2, 0x07, 5, "ABCDE");  // centre column 4
  // The last character shows first at the centre column 4, then characters are added alternately
  // on the left and right until the text is complete.
  EXPECT_EQ(rec.rows, (std::vector<std::string>{"   E    ", "  AE    ", "  ADE   ",
                                                 " ABDE   ", " ABCDE  "}));
}

TEST_F(ScreenTest, SaveAndRestoreArea) {
  WriteAt(2, 2, 0x1F, "abc");
  WriteAt(3, 2, 0x2F, "def");
  AreaBuffer buf;
  SaveArea(Corners(2, 2, 3, 4), true, buf);
  ASSERT_TRUE(buf.has_value());
  // A 2-row by 3-column area holds 6 cells.
  EXPECT_EQ(buf->size(), 6u);
  WriteAt(2, 1, 0x07, "XXXXX");
  WriteAt(3, 1, 0x07, "XXXXX");
  // false keeps the buffer, so the area can be restored again; true below restores and frees it.
  RestoreArea(Corners(2, 2, 3, 4), false, buf);
  EXPECT_EQ(Text(2, 1, 5), "XabcX");
  EXPECT_EQ(Text(3, 1, 5), "XdefX");
  EXPECT_EQ(Attrs(3, 1, 5), "072F2F2F07");
  ASSERT_TRUE(buf.has_value());
  RestoreArea(Corners(2, 2, 3, 4), true, buf);
  EXPECT_FALSE(buf.has_value());
}

TEST_F(ScreenTest, OutOfMemoryIsReportedAndNothingIsSaved) {
  con.SetTextAttr(0x1F);
  SimulateHeapExhausted(true);
  AreaBuffer buf;
  const auto before = clock.TotalWaitedMs();
  // With the heap exhausted SaveArea leaves the buffer empty, writes a message on row 25 in the
  // current text attribute, rings once and waits 5200 ms.
  SaveArea({1, 1, 10, 10}, true, buf);
  EXPECT_FALSE(buf.has_value());
  EXPECT_EQ(Text(25, 1, 18), " Out Of Memory !! ");
  EXPECT_EQ(Attrs(25, 1, 1), "1F");
  EXPECT_EQ(con.Bells(), 1);
  EXPECT_EQ(clock.TotalWaitedMs() - before, 5200u);
  ScreenSave save;
  SaveScreen(save);
  // SaveScreen fails in the same way, so RestoreScreen has nothing to put back.
  EXPECT_FALSE(save.cells.has_value());
  WriteAt(1, 1, 0x07, "changed");
  RestoreScreen(save);  // nothing comes back
  EXPECT_EQ(Text(1, 1, 7), "changed");
}

TEST_F(ScreenTest, SaveAndRestoreScreen) {
  WriteAt(1, 1, 0x1E, "before");
  con.PlaceCursor(4, 5);
  con.SetTextAttr(0x3F);
  con.SetCursorShape(0x0607);
  ScreenSave save;
  SaveScreen(save);
  WriteAt(1, 1, 0x07, "after!");
  con.PlaceCursor(20, 20);
  con.SetTextAttr(0x07);
  HideCursor();
  RestoreScreen(save);
  EXPECT_EQ(Text(1, 1, 6), "before");
  EXPECT_EQ(Attrs(1, 1, 1), "1E");
  EXPECT_EQ(con.CursorRow(), 4);
  EXPECT_EQ(con.CursorCol(), 5);
  EXPECT_EQ(con.TextAttr(), 0x3F);
  EXPECT_TRUE(con.CursorVisible());
  // Restoring a whole screen always frees its saved cells, unlike RestoreArea with false.
  EXPECT_FALSE(save.cells.has_value());
}

TEST_F(ScreenTest, CursorShapes) {
  ShowCursor();
  EXPECT_EQ(SaveCursorShape(), 0x0607);
  EXPECT_EQ(SaveAndHideCursor(), 0x0607);
  EXPECT_FALSE(con.CursorVisible());
  RestoreCursorShape(0x0607);
  EXPECT_TRUE(con.CursorVisible());
  // In tall mode the normal cursor shape is 0x0507 instead of 0x0607.
  ASSERT_TRUE(con.SetTallMode(true));
  ShowCursor();
  EXPECT_EQ(con.CursorShape(), 0x0507);
  PlaceCursor(3, 4);
  EXPECT_EQ(con.CursorRow(), 3);
  EXPECT_EQ(con.CursorCol(), 4);
}

TEST(ScreenMono, MonochromeCursorAndAdapter) {
  MemoryConsole mono(25, kAdapterMono);
  SetConsole(&mono);
  ShowCursor();
  EXPECT_EQ(mono.CursorShape(), 0x0B0C);
  mono.SetCursorShape(0x0607);
  // On a monochrome console SaveCursorShape reports 0x0C0D even after the shape was set to 0x0607.
  EXPECT_EQ(SaveCursorShape(), 0x0C0D);
  EXPECT_EQ(DetectAdapter(), kAdapterMono);
  // This test has no fixture, so it detaches its console itself before the local console goes out
  // of scope.
  SetConsole(nullptr);
}

TEST_F(ScreenTest, BlinkBitFollowsTheConsole) {
  // The blink bit is 0x80 only while the console has blinking on.
  EXPECT_EQ(BlinkBit(), 0x80);
  con.SetBlinking(false);
  EXPECT_EQ(BlinkBit(), 0x00);
  EXPECT_EQ(ScreenWidth(), 80);
  EXPECT_EQ(ScreenHeight(), 25);
  EXPECT_EQ(DetectAdapter(), kAdapterVgaColour);
}

}  // namespace
}  // namespace zemp
