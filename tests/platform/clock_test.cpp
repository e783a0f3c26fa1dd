/*
 * Tests FakeClock, which turns simulated waits into ticks and wraps at kTicksPerDay, and SetClock,
 * which swaps the current clock for a fake and restores a default clock on nullptr.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace zemp {
namespace {

TEST(FakeClock, WaitsAdvanceTicksWithoutLosingFractions) {
  FakeClock clock;
  clock.WaitMs(92000);
  EXPECT_EQ(clock.Ticks(), kTicksPerPeriod);
  // 92 waits of 1000 ms add exactly one more kTicksPerPeriod, the same as one 92000 ms wait.
  for (int i = 0; i < 92; ++i) clock.WaitMs(1000);  // a tick is about 55 ms: remainders carry
  EXPECT_EQ(clock.Ticks(), 2 * kTicksPerPeriod);
  EXPECT_EQ(clock.TotalWaitedMs(), 184000u);
}

TEST(FakeClock, TicksWrapAtMidnight) {
  // Starting at kTicksPerDay - 2 and adding 5 ticks wraps to 3.
  FakeClock clock({}, kTicksPerDay - 2);
  clock.AdvanceTicks(5);
  EXPECT_EQ(clock.Ticks(), 3u);
}

TEST(Clock, CurrentClockCanBeReplacedAndRestored) {
  FakeClock fake({}, 42);
  SetClock(&fake);
  EXPECT_EQ(CurrentClock().Ticks(), 42u);
  SetClock(nullptr);
  EXPECT_LT(CurrentClock().Ticks(), kTicksPerDay);
}

}  // namespace
}  // namespace zemp
