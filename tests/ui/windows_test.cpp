/*
 * Checks the window stack, where record 0 always describes the whole screen and every open pushes
 * a record that saves the covered cells and the cursor, while a close pops it and restores cells,
 * cursor and the console's output window. Each test drives the windows through the fixture's
 * memory console and fake clock, reading cells as code page 437 bytes and attributes as hex pairs,
 * and some compare the whole screen with golden files. Calls keep stack order: titles and closes
 * act on the top window, so opens must come first.
 */
#include "ui/windows.h"

#include <gtest/gtest.h>

#include "../golden/golden.h"
#include "ui_fixture.h"

namespace zemp {
namespace {

using WindowsTest = testing::UiTest;

// Record 0 holds the cursor placed before InitWindows and the given attribute, which also becomes
// the console's text attribute and shows in the bottom-right cell 25,80, while the count of opened
// windows stays 0.
TEST_F(WindowsTest, InitWindowsMakesRecordZeroTheScreen) {
  con.PlaceCursor(5, 7);
  con.SetTextAttr(0x1E);
  InitWindows(0x3F, true);
  const WindowRecord& r0 = Windows().records[0];
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(r0.top, 1);
  EXPECT_EQ(r0.height, 25);
  EXPECT_EQ(r0.width, 80);
  EXPECT_EQ(r0.attr, 0x3F);
  EXPECT_EQ(r0.shadow_style, kShadowNone);
  EXPECT_EQ(r0.open_effect, kEffectPlain);
  EXPECT_EQ(r0.cursor_row, 5);
  EXPECT_EQ(r0.cursor_col, 7);
  EXPECT_EQ(con.TextAttr(), 0x3F);
  EXPECT_EQ(Attrs(25, 80, 1), "3F");
  EXPECT_EQ(con.OutputWindow(), (ScreenRect{1, 1, 25, 80}));
}

TEST_F(WindowsTest, OpenAndCloseRestoresTheScreen) {
  FillPattern();
  con.PlaceCursor(4, 6);
  const std::string before = con.Dump();
  // The rectangle is top, left, height, width, with the frame on the outer cells, so the inside
  // runs over rows 6 to 5 + 8 - 2 = 11 and columns 11 to 10 + 30 - 2 = 38.
  ASSERT_TRUE(OpenWindow(
      {5, 10, 8, 30},
      {.attr = 0x1F, .frame_attr = 0x1E, .frame_style = 4, .shadow_style = kShadowRight}));
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(Glyphs(5, 10, 2), "╔═");
  EXPECT_EQ(Attrs(5, 10, 2), "1E1E");
  EXPECT_EQ(Attrs(6, 11, 1), "1F");
  EXPECT_EQ(con.OutputWindow(), (ScreenRect{6, 11, 11, 38}));
  // Opening stores the cursor of the window underneath in that window's record, which is what the
  // close later puts back.
  EXPECT_EQ(Windows().records[0].cursor_row, 4);
  EXPECT_EQ(Windows().records[0].cursor_col, 6);
  // The right shadow falls one row below the frame, 5 + 8 = 13, starting two columns in from the
  // frame's left edge.
  EXPECT_EQ(Attrs(13, 12, 1), "08");  // shadow under the window
  CloseWindow();
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(con.Dump(), before);
  EXPECT_EQ(con.CursorRow(), 4);
  EXPECT_EQ(con.CursorCol(), 6);
  EXPECT_EQ(con.OutputWindow(), (ScreenRect{1, 1, 25, 80}));
  CloseWindow();  // only record 0 left: nothing changes
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(con.Dump(), before);
}

TEST_F(WindowsTest, ClosingPutsTheCursorBackWithoutWindowOffset) {
  ASSERT_TRUE(OpenWindow({5, 10, 8, 30}, {.attr = 0x1F, .frame_attr = 0x1E, .frame_style = 3}));
  // The inside starts at 6,11, so screen cell 8,15 is window row 8 - 6 + 1 = 3, column 15 - 11 + 1
  // = 5.
  con.PlaceCursor(8, 15);  // row 3, column 5 of the window's inside
  ASSERT_TRUE(OpenWindow({2, 2, 3, 10}, {.attr = 0x1F, .frame_attr = 0x1E, .frame_style = 3}));
  EXPECT_EQ(Windows().records[1].cursor_row, 3);
  EXPECT_EQ(Windows().records[1].cursor_col, 5);
  CloseWindow();
  // After the close the output window is again the first window's inside, but the saved 3,5 is
  // placed as given, with no offset for that window.
  EXPECT_EQ(con.OutputWindow(), (ScreenRect{6, 11, 11, 38}));
  EXPECT_EQ(con.CursorRow(), 3);  // counted from the screen's corner
  EXPECT_EQ(con.CursorCol(), 5);
}

// Once kMaxWindows windows are open, each kind of open is refused: three refusals ring six bells,
// the stack stays as it was, and a "Too Many W" message is written as text into the top window.
TEST_F(WindowsTest, ThirtyOneWindowsAreRefused) {
  FillPattern();
  for (int i = 0; i < kMaxWindows; ++i) {
    // Each window sits one column further right and its top cycles over ten rows, so all thirty
    // overlap on screen.
    ASSERT_TRUE(OpenWindow(
        {1 + i % 10, 1 + i, 5, 20},
        {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 3, .shadow_style = kShadowRight}));
  }
  ASSERT_EQ(WindowCount(), 30);
  const WindowStack stack_before = Windows();
  const std::string screen_before = con.GlyphPlane();
  const int bells = con.Bells();
  con.PlaceCursor(1, 1);
  EXPECT_FALSE(OpenWindow(
      {3, 3, 5, 20},
      {.attr = 0x2F, .frame_attr = 0x2F, .frame_style = 4, .shadow_style = kShadowRight}));
  EXPECT_FALSE(OpenPanelWindow({3, 3, 5, 20}, 7, 0x2F, kShadowNone, kEffectPlain));
  EXPECT_FALSE(OpenFramedWindow({3, 3, 5, 20}, {.attr = 0x2F, .frame_attr = 0x2F, .frame_style = 3},
                                kEdgeRaised));
  EXPECT_EQ(con.Bells(), bells + 6);
  EXPECT_EQ(WindowCount(), 30);
  // Comparing whole records shows a refused open does not even store the cursor in the top record.
  EXPECT_EQ(Windows().records, stack_before.records);
  // The message went through console text output into the top window's inside.
  const ScreenRect inside = con.OutputWindow();
  bool found = false;
  for (int r = inside.top; r <= inside.bottom; ++r) {
    found = found || con.RowBytes(r).find("Too Many W") != std::string::npos;
  }
  EXPECT_TRUE(found) << con.GlyphPlane();
  // A close closes the previous (30th) window.
  CloseWindow();
  EXPECT_EQ(WindowCount(), 29);
}

TEST_F(WindowsTest, TooManyWindowsGolden) {
  for (int i = 0; i < kMaxWindows; ++i) {
    // The inside attribute cycles its background through 1 to 7 with white text: i = 0 gives 0x1F,
    // i = 6 gives 0x7F.
    ASSERT_TRUE(OpenWindow({2 + i % 6, 2 + 2 * i, 12, 20},
                           {.attr = static_cast<std::uint8_t>(0x10 * (1 + i % 7) + 15),
                            .frame_attr = 0x1F,
                            .frame_style = 3,
                            .shadow_style = kShadowRight}));
  }
  EXPECT_FALSE(OpenWindow(
      {3, 3, 5, 20},
      {.attr = 0x2F, .frame_attr = 0x2F, .frame_style = 4, .shadow_style = kShadowRight}));
  EXPECT_TRUE(testing::ScreenMatchesGolden("too_many_windows", con));
}

TEST_F(WindowsTest, PanelWindowOfThePrograms) {
  FillArea({1, 1, 25, 80}, 0x07, 177);
  // The panel's frame starts one row down and two columns in from the given rectangle, 76 columns
  // wide, and its height is the outer height 25 minus 2; the inside is rows 3 to 2 + 23 - 2 = 23
  // and columns 4 to 3 + 76 - 2 = 77.
  ASSERT_TRUE(OpenPanelWindow({1, 1, 25, 80}, 25, 0x78, kShadowNone, kEffectPlain));
  const WindowRecord& r = Windows().records[1];
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.height, 23);
  EXPECT_EQ(r.width, 76);
  EXPECT_EQ(r.outer_height, 25);
  EXPECT_EQ(r.frame_style, kFramePanel);
  EXPECT_EQ(con.OutputWindow(), (ScreenRect{3, 4, 23, 77}));
  EXPECT_TRUE(testing::ScreenMatchesGolden("panel_window", con));
  // A centred title starts at left + 1 + (width - length - 1) div 2, here 3 + 1 + (76 - 26 - 1)
  // div 2 = 28, and ends at column 53.
  WriteTitle(kTitleTop, kTitleCentre, 0x7F, std::string(26, 'T'));
  EXPECT_EQ(Text(2, 27, 3), "\xC4TT");  // a 26-character title starts at column 28
  EXPECT_EQ(Text(2, 53, 2), "T\xC4");
  // The close gives back the shade characters (177) filled in at the start on the rows outside the
  // panel's frame.
  CloseWindow();
  EXPECT_EQ(Text(1, 1, 80), std::string(80, '\xB1'));
  EXPECT_EQ(Text(25, 1, 80), std::string(80, '\xB1'));
}

TEST_F(WindowsTest, PanelLimits) {
  // Outer height not above the height grows to height + 2, then shrinks to fit the screen.
  ASSERT_TRUE(OpenPanelWindow({20, 1, 8, 90}, 3, 0x78, kShadowNone, kEffectPlain));
  const WindowRecord& r = Windows().records[1];
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.width, 76);
  EXPECT_EQ(r.outer_height, 7);  // 20 + 7 - 2 = 25
  EXPECT_EQ(r.height, 5);
}

TEST_F(WindowsTest, FramedWindowsWithShadowsAtTheScreenEdges) {
  FillPattern();
  // Shadow to the right at the right edge (left + width = 80: one column), raised edges.
  ASSERT_TRUE(OpenFramedWindow(
      {3, 60, 7, 20},
      {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 4, .shadow_style = kShadowRight},
      kEdgeRaised));
  WriteTitle(kTitleTop, kTitleCentre, 0x1E, " Right ");
  // Shadow to the left at the left edge (left 2: one column), sunken, exploding.
  ASSERT_TRUE(OpenFramedWindow({14, 2, 6, 24},
                               {.attr = 0x3F,
                                .frame_attr = 0x3F,
                                .frame_style = 3,
                                .shadow_style = kShadowLeft,
                                .effect = kEffectExplode},
                               kEdgeSunken));
  WriteTitle(kTitleBottom, kTitleLeft, 0x3E, " Left ");
  // A frame style outside 2-4 draws the single line.
  ASSERT_TRUE(OpenFramedWindow(
      {10, 30, 5, 16},
      {.attr = 0x5F, .frame_attr = 0x5F, .frame_style = 7, .shadow_style = kShadowRight},
      kEdgeSunken));
  WriteTitle(kTitleBottom, kTitleRight, 0x5E, " 7 ");
  // An unknown frame style is stored as 3, the single line.
  EXPECT_EQ(Windows().records[3].frame_style, 3);
  EXPECT_EQ(Text(10, 30, 2), "\xDA\xC4");
  EXPECT_EQ(Attrs(10, 30, 2), "5050");  // sunken: black frame, white right and bottom edges
  // Column 45 is the right edge, 30 + 16 - 1, drawn in the window's own attribute.
  EXPECT_EQ(Attrs(10, 45, 1), "5F");
  EXPECT_TRUE(testing::ScreenMatchesGolden("framed_windows_edges", con));
}

TEST_F(WindowsTest, ImplodeRestoresTheScreenStepByStep) {
  FillPattern();
  const std::string before = con.Dump();
  // The explode effect waits on the fake clock while opening, which gives a nonzero waited time to
  // compare the animated close against.
  ASSERT_TRUE(OpenFramedWindow({5, 10, 9, 40},
                               {.attr = 0x1F,
                                .frame_attr = 0x1F,
                                .frame_style = 3,
                                .shadow_style = kShadowRight,
                                .effect = kEffectExplode},
                               kEdgeSunken));
  const auto opened_at = clock.TotalWaitedMs();
  EXPECT_GT(opened_at, 0u);
  CloseWindowAnimated();
  EXPECT_GT(clock.TotalWaitedMs(), opened_at);
  EXPECT_EQ(con.Dump(), before);
  // The close also drops the saved cells of the popped record.
  EXPECT_FALSE(Windows().saved[1].has_value());
}

TEST_F(WindowsTest, CloseWindowDoesNotAnimate) {
  // An exploding window closed with CloseWindow is restored at once, with no wait on the clock.
  ASSERT_TRUE(OpenWindow({5, 10, 9, 40}, {.attr = 0x1F,
                                          .frame_attr = 0x1F,
                                          .frame_style = 3,
                                          .shadow_style = kShadowRight,
                                          .effect = kEffectExplode}));
  const auto opened_at = clock.TotalWaitedMs();
  CloseWindow();
  EXPECT_EQ(clock.TotalWaitedMs(), opened_at);
}

TEST_F(WindowsTest, WindowWithoutSavedCellsStaysOnTheScreen) {
  // With the heap reported exhausted the open still succeeds but keeps no saved cells, so the
  // close pops the record while the frame stays on screen.
  SimulateHeapExhausted(true);
  ASSERT_TRUE(OpenWindow({5, 10, 4, 20}, {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 3}));
  EXPECT_FALSE(Windows().saved[1].has_value());
  SimulateHeapExhausted(false);
  CloseWindow();
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(Text(5, 10, 2), "\xDA\xC4");
}

TEST_F(WindowsTest, CloseAllWindows) {
  FillPattern();
  const std::string before = con.Dump();
  ASSERT_TRUE(
      OpenWindow({5, 10, 4, 20},
                 {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 3, .effect = kEffectExplode}));
  ASSERT_TRUE(OpenPanelWindow({3, 5, 10, 40}, 14, 0x78, kShadowRight, kEffectExplode));
  ASSERT_TRUE(ShowStatusWindow(0x1F, 0x1F, 0x1E, "Working"));
  // The animated close unwinds a plain, a panel and a status window alike back to the filled
  // pattern.
  CloseAllWindowsAnimated();
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(con.Dump(), before);
  ASSERT_TRUE(
      OpenWindow({5, 10, 4, 20},
                 {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 3, .effect = kEffectExplode}));
  ASSERT_TRUE(
      OpenWindow({6, 10, 4, 20}, {.attr = 0x1F, .frame_attr = 0x1F, .shadow_style = kShadowLeft}));
  // The plain close also restores windows opened with an effect or a left shadow.
  CloseAllWindows();
  EXPECT_EQ(con.Dump(), before);
}

TEST_F(WindowsTest, StatusWindowBlinksItsMessage) {
  ASSERT_TRUE(ShowStatusWindow(0x1F, 0x1F, 0x1E, ".. Finding ZEMP path "));
  // 21 characters: row 25 div 2 - 2 = 10, column (80 - 21 + 1) div 2 = 30.
  const WindowRecord& r = Windows().records[1];
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.left, 30);
  // The frame is the message length plus 4, a frame column and a blank on each side, so the text
  // starts at column 30 + 2 = 32.
  EXPECT_EQ(r.width, 25);
  EXPECT_EQ(r.frame_style, 3);
  EXPECT_EQ(Text(11, 32, 21), ".. Finding ZEMP path ");
  // The message attribute 0x1E gets the blink bit 0x80 while blinking is on, giving 0x9E.
  EXPECT_EQ(Attrs(11, 32, 1), "9E");
  con.SetBlinking(false);
  CloseWindow();
  ASSERT_TRUE(OpenStatusWindow(2, 2, 0x1F, 0x1F, 0x1E, "x"));
  // With blinking off, the message at top + 1, left + 2 keeps its plain 0x1E.
  EXPECT_EQ(Attrs(3, 4, 1), "1E");
}

TEST_F(WindowsTest, TitlesLeftRightShifted) {
  ASSERT_TRUE(OpenWindow({5, 10, 6, 30}, {.attr = 0x1F, .frame_attr = 0x1F, .frame_style = 3}));
  WriteTitle(kTitleTop, kTitleLeft, 0x1E, "L");
  WriteTitle(kTitleTop, kTitleRight, 0x1E, "R");
  WriteTitleShifted(kTitleBottom, kTitleCentre, 2, 0x1E, "below");
  WriteTitleShifted(kTitleTop, kTitleCentre, 1, 0x1E, "above");
  EXPECT_EQ(Text(5, 12, 1), "L");        // left + 2
  EXPECT_EQ(Text(5, 36, 1), "R");        // left + width - (1 + 2 + 1)
  EXPECT_EQ(Text(11, 23, 5), "below");   // 10 + 1 + (30 - 5 - 1) div 2
  // Shifted titles land outside the frame rows 5 and 10, on rows 4 and 11.
  EXPECT_EQ(Text(4, 23, 5), "above");
  ASSERT_TRUE(OpenWindow({15, 10, 6, 30}, {.attr = 0x1F, .frame_attr = 0x1F}));
  WriteTitle(kTitleTop, kTitleLeft, 0x1E, "L");
  WriteTitle(kTitleTop, kTitleRight, 0x1E, "R");
  EXPECT_EQ(Text(15, 10, 1), "L");  // no frame: no margin
  // Right-aligned without a frame: left + width - 2 = 38.
  EXPECT_EQ(Text(15, 38, 1), "R");
}

TEST_F(WindowsTest, SelectTopWindowAfterTheOutputWindowChanged) {
  ASSERT_TRUE(OpenWindow({5, 10, 6, 30}, {.attr = 0x1F, .frame_attr = 0x1F}));
  // Setting the console's output window by hand leaves the stack alone; SelectTopWindow sets it
  // back from the top record, here a frameless window whose inside is the whole rectangle, rows 5
  // to 10 and columns 10 to 39.
  con.SetOutputWindow({1, 1, 25, 80});
  SelectTopWindow();
  EXPECT_EQ(con.OutputWindow(), (ScreenRect{5, 10, 10, 39}));
}

}  // namespace
}  // namespace zemp
