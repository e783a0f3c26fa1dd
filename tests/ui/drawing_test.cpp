#include "ui/drawing.h"

#include <gtest/gtest.h>

#include "../golden/golden.h"
#include "platform/cp437.h"
#include "ui_fixture.h"

namespace zemp {
namespace {

using DrawingTest = testing::UiTest;

TEST_F(DrawingTest, FillAndShadeAreas) {
  FillArea(Corners(2, 78, 3, 85), 0x1E, '*');  // right edge cut at the screen width
  EXPECT_EQ(Text(2, 77, 4), " ***");
  EXPECT_EQ(Attrs(3, 77, 4), "071E1E1E");
  FillArea(Corners(5, 1, 4, 3), 0x1E, '*');  // bottom above top: nothing
  EXPECT_EQ(Text(4, 1, 3), "   ");
  ShadeArea(Corners(2, 79, 2, 200), 0x08);
  EXPECT_EQ(Text(2, 78, 3), "***");
  EXPECT_EQ(Attrs(2, 78, 3), "1E0808");
}

TEST_F(DrawingTest, FrameSetsAndTitle) {
  SelectFrameSet(4);
  DrawFrame(Corners(1, 1, 3, 10), 0x1F, 0x1E, "TITLE TOO LONG");
  EXPECT_EQ(Glyphs(1, 1, 11), "╔TITLE TO╗ ");
  EXPECT_EQ(Glyphs(2, 1, 11), "║        ║ ");
  EXPECT_EQ(Glyphs(3, 1, 11), "╚════════╝ ");
  EXPECT_EQ(Attrs(1, 1, 3), "1F1E1E");
  SelectFrameSet(7);
  DrawFrame(Corners(5, 1, 6, 6), 0x1F, 0x1F, "");
  EXPECT_EQ(Glyphs(5, 1, 7), "╔╠╠╠╠╗ ");
  EXPECT_EQ(Glyphs(6, 1, 7), "╚════╝ ");
  SelectFrameSet(13);  // unknown sets leave the working set alone
  EXPECT_EQ(WorkingFrameSet(), "\xC9\xC8\xBB\xBC\xCC\xCD\xB7\xBA");
}

TEST_F(DrawingTest, DrawBoxNeedsTwoByTwo) {
  DrawBox({1, 1, 1, 10}, 0x1F, 0x1F, 3);
  DrawBox({1, 1, 10, 1}, 0x1F, 0x1F, 3);
  EXPECT_EQ(Attrs(1, 1, 1), "07");
  DrawBox({1, 1, 2, 2}, 0x1F, 0x1E, 5);
  EXPECT_EQ(Glyphs(1, 1, 3), "╒╕ ");
  DrawBox({4, 1, 2, 3}, 0x2F, 0x1E, 0);
  EXPECT_EQ(Attrs(5, 1, 4), "2F2F2F07");
}

TEST_F(DrawingTest, EdgedBoxRaisedAndSunken) {
  DrawEdgedBox({1, 1, 3, 5}, 0x3F, 3, kEffectPlain, kEdgeRaised);
  // Frame black on cyan, top row (but its last cell) and left column white on cyan.
  EXPECT_EQ(Attrs(1, 1, 5), "3F3F3F3F30");
  EXPECT_EQ(Attrs(2, 1, 5), "3F3F3F3F30");
  EXPECT_EQ(Attrs(3, 1, 5), "3F30303030");
  DrawEdgedBox({5, 1, 3, 5}, 0x3F, 3, kEffectPlain, kEdgeSunken);
  EXPECT_EQ(Attrs(5, 1, 5), "303030303F");
  EXPECT_EQ(Attrs(6, 1, 5), "303F3F3F3F");
  EXPECT_EQ(Attrs(7, 1, 5), "303F3F3F3F");
}

// A clock that keeps a copy of the screen at every wait.
class ScreenRecordingClock final : public Clock {
 public:
  explicit ScreenRecordingClock(const MemoryConsole& con) : con_(con) {}
  std::uint32_t Ticks() override { return 0; }
  void WaitMs(std::uint32_t ms) override {
    screens.push_back(con_.GlyphPlane());
    waited += ms;
  }
  DateTime Now() override { return {}; }
  std::vector<std::string> screens;
  std::uint32_t waited = 0;

 private:
  const MemoryConsole& con_;
};

TEST_F(DrawingTest, ExplodeStepsGrowFourColumnsForWideBoxes) {
  ScreenRecordingClock rec(con);
  SetClock(&rec);
  ExplodeBox({10, 5, 3, 65}, 0x1F, 0x1F, 3);  // step 4: 8 steps of 10 ms
  EXPECT_EQ(rec.screens.size(), 8u);
  EXPECT_EQ(rec.waited, 80u);
  // The first box spans columns 33 to 41 (centre 37..38 widened by 4 each side), rows 10 to 12.
  const auto rows = testing::SplitLines(rec.screens[0]);
  EXPECT_EQ(Utf8ToCp437(rows[9]).substr(31, 11), " \xDA" + std::string(7, '\xC4') + "\xBF ");
  EXPECT_EQ(Utf8ToCp437(rows[11]).substr(31, 11), " \xC0" + std::string(7, '\xC4') + "\xD9 ");
  EXPECT_EQ(Text(10, 5, 65), "\xDA" + std::string(63, '\xC4') + "\xBF");
}

TEST_F(DrawingTest, ExplodeStepsOfASquareBoxAreTwoColumns) {
  ScreenRecordingClock rec(con);
  SetClock(&rec);
  ExplodeBox({1, 1, 5, 5}, 0x1F, 0x1F, 3);  // centre 3..4, step 2
  ASSERT_EQ(rec.screens.size(), 2u);
  const auto first = testing::SplitLines(rec.screens[0]);
  EXPECT_EQ(first[1].substr(0, 5 * 3), "┌───┐");  // rows 2 to 4, columns 1 to 5 at once
  EXPECT_EQ(Text(1, 1, 5), "\xDA\xC4\xC4\xC4\xBF");
}

TEST_F(DrawingTest, CgaExplodesSlower) {
  MemoryConsole cga(25, kAdapterCga);
  SetConsole(&cga);
  EXPECT_EQ(ExplodeStepMs(), 20);
  SetConsole(&con);
  EXPECT_EQ(ExplodeStepMs(), 10);
}

std::string Dark(int cells) {
  std::string out;
  for (int i = 0; i < cells; ++i) out += "08";
  return out;
}

TEST_F(DrawingTest, ShadowRightIsOneColumnAtTheScreenEdge) {
  FillPattern();
  const std::string before = con.GlyphPlane();
  DrawShadow({2, 10, 4, 10}, 8, kShadowRight);  // left + width = 20: two columns
  EXPECT_EQ(Attrs(2, 20, 2), "1212");          // nothing beside the top row
  EXPECT_EQ(Attrs(3, 19, 4), "13" + Dark(2) + "13");
  EXPECT_EQ(Attrs(5, 20, 2), Dark(2));
  EXPECT_EQ(Attrs(6, 11, 12), "16" + Dark(10) + "16");  // bottom strip starts two columns in
  DrawShadow({10, 60, 4, 19}, 8, kShadowRight);         // left + width = 79: one column
  EXPECT_EQ(Attrs(11, 78, 3), "14" + Dark(1) + "14");
  EXPECT_EQ(Attrs(14, 61, 20), "10" + Dark(18) + "10");
  EXPECT_EQ(con.GlyphPlane(), before);  // only colours change
}

TEST_F(DrawingTest, ShadowLeftIsOneColumnNearTheLeftEdge) {
  FillPattern();
  DrawShadow({2, 3, 4, 10}, 8, kShadowLeft);  // left 3: one column
  EXPECT_EQ(Attrs(3, 1, 3), "13" + Dark(1) + "13");
  EXPECT_EQ(Attrs(6, 1, 12), "16" + Dark(10) + "16");  // to left + width - 2
  DrawShadow({10, 20, 4, 10}, 8, kShadowLeft);         // left 20: two columns
  EXPECT_EQ(Attrs(11, 17, 4), "14" + Dark(2) + "14");
  EXPECT_EQ(Attrs(14, 17, 13), "10" + Dark(11) + "10");
}

TEST_F(DrawingTest, ShadowOverDarkGreyUsesLightGrey) {
  // Two rows under the window the screen already has attribute 8.
  con.SetAttrs(7, 10, 1, 0x08);
  DrawShadow({2, 10, 4, 10}, 8, kShadowRight);
  EXPECT_EQ(Attrs(3, 20, 2), "0707");
  // A window whose probe row is below the screen keeps 8.
  DrawShadow({20, 30, 4, 10}, 8, kShadowRight);
  EXPECT_EQ(Attrs(21, 40, 2), "0808");
}

TEST_F(DrawingTest, ProgressPercentages) {
  struct Case {
    int current, total, percent;
  } cases[] = {{0, 0, 100}, {0, 100, 1}, {1, 8, 13}, {9, 8, 100}, {4, 8, 50}, {-3, 8, 13},
               {2, 3, 67},  {1, 200, 1}, {1, 201, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShowProgress(5, 1, 64, 0x1E, c.current, c.total), c.percent)
        << c.current << " of " << c.total;
  }
}

TEST_F(DrawingTest, ProgressBarAndScale) {
  EXPECT_EQ(ShowProgress(3, 5, 61, 0x1E, 1, 8), 13);
  EXPECT_EQ(Text(4, 5, 61), "0%" + std::string(27, '.') + "50%" + std::string(25, '.') + "100%");
  // 13 % of 61 cells is 7 cells done.
  EXPECT_EQ(Text(3, 5, 8), std::string(7, '\xB1') + "\xDB");
  EXPECT_EQ(Attrs(3, 11, 2), "1E1F");
  EXPECT_EQ(Text(3, 65, 2), "\xDB ");
  // From current 2 on the scale is not written again.
  WriteAt(4, 5, 0x07, "xx");
  ShowProgress(3, 5, 61, 0x1E, 2, 8);
  EXPECT_EQ(Text(4, 5, 2), "xx");
  ShowProgress(3, 5, 61, 0x1E, 0, 8);
  EXPECT_EQ(Text(4, 5, 2), "0%");
}

TEST_F(DrawingTest, ProgressScaleOfWidth64) {
  ShowProgress(1, 1, 64, 0x1E, 0, 10);
  const std::string scale = Text(2, 1, 64);
  EXPECT_EQ(scale.substr(0, 2), "0%");
  EXPECT_EQ(scale.substr(31, 3), "50%");
  EXPECT_EQ(scale.substr(60, 4), "100%");
}

TEST_F(DrawingTest, ShadowedLabelOfTheErrorBox) {
  FillArea({1, 1, 5, 40}, 0xB6, ' ');
  WriteShadowedLabel(2, 10, 0x7E, 0xB6, 0x7F, "\x01R\x01" "etry");
  EXPECT_EQ(Text(2, 10, 6), "Retry\xDF");
  EXPECT_EQ(Attrs(2, 10, 6), "7F7E7E7E7E0B");
  EXPECT_EQ(Text(3, 10, 7), " \xDC\xDC\xDC\xDC\xDC ");
  EXPECT_EQ(Attrs(3, 10, 7), "B60B0B0B0B0BB6");
}

TEST_F(DrawingTest, ProgressGolden) {
  FillArea({1, 1, 25, 80}, 0x70, ' ');
  WriteAt(4, 8, 0x70, "0 of 100");
  ShowProgress(5, 8, 64, 0x7E, 0, 100);
  WriteAt(9, 8, 0x70, "1 of 8");
  ShowProgress(10, 8, 64, 0x7E, 0, 8);
  ShowProgress(10, 8, 64, 0x7E, 1, 8);
  WriteAt(14, 8, 0x70, "8 of 8");
  ShowProgress(15, 8, 64, 0x7E, 0, 8);
  ShowProgress(15, 8, 64, 0x7E, 8, 8);
  EXPECT_TRUE(testing::ScreenMatchesGolden("progress", con));
}

}  // namespace
}  // namespace zemp
