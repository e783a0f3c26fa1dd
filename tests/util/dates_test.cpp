#include "util/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"

namespace zemp {
namespace {

// Installs a FakeClock for one test and restores the system clock afterwards.
class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock_); }
  void TearDown() override { SetClock(nullptr); }
  void SetDate(int year, int month, int day, int weekday = 0) {
    clock_.SetDate({year, month, day, 12, 0, 0, weekday});
  }
  void SetTime(int hour, int minute) { clock_.SetDate({1994, 8, 27, hour, minute, 0, 6}); }
  FakeClock clock_;
};

TEST_F(DatesTest, CenturyBaseFromSystemYear) {
  SetDate(1994, 5, 28);
  EXPECT_EQ(CenturyBase(), 1900);
  SetDate(2024, 1, 1);
  EXPECT_EQ(CenturyBase(), 2000);
  SetDate(2000, 1, 1);
  EXPECT_EQ(CenturyBase(), 2000);
  SetDate(1999, 12, 31);
  EXPECT_EQ(CenturyBase(), 1900);
}

TEST_F(DatesTest, LongDateText) {
  SetDate(1994, 8, 27, 6);
  EXPECT_EQ(LongDateText(), "Saturday  August 27, 1994");
  SetDate(2001, 1, 3, 3);
  EXPECT_EQ(LongDateText(), "Wednesday  January 3, 2001");
}

TEST_F(DatesTest, TimeText12) {
  struct Case {
    int hour, minute;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 0, "12:00 am"},  {0, 15, "12:15 am"}, {1, 5, "1:05 am"},    {11, 59, "11:59 am"},
      {12, 30, "12:30 pm"}, {13, 5, "1:05 pm"}, {23, 59, "11:59 pm"},
  };
  for (const auto& c : cases) {
    SetTime(c.hour, c.minute);
    EXPECT_EQ(TimeText12(), c.text) << c.hour << ":" << c.minute;
  }
}

TEST_F(DatesTest, DayNumberIn1994) {
  SetDate(1994, 8, 27);
  struct Case {
    std::string text;
    int day_number;
  };
  const std::vector<Case> cases = {
      {"05/28/94", 34480},
      {"05-28-94", 34480},
      {"052894", 34480},
      {"01/01/00", 0},
      {"01/31/00", 30},
      {"02/01/00", 31},
      {"03/01/00", 59},   // 1900 was no leap year
      {"01/01/94", 34333},
      {"12/31/93", 34332},
      {"03/01/92", 33662},  // after 29 February 1992
      {"02/29/92", 33661},
      {"05/28/94 and more text", 34480},
  };
  for (const auto& c : cases) EXPECT_EQ(DayNumber(c.text), c.day_number) << c.text;
  // Later dates give larger numbers.
  EXPECT_LT(DayNumber("12/31/93"), DayNumber("01/01/94"));
}

TEST_F(DatesTest, DayNumberOfBadFieldsCountsThemAsZero) {
  SetDate(1994, 8, 27);
  // Month "xx" and day "yy" count as 0: month 0 -> 9 of the year before, day 0.
  EXPECT_EQ(DayNumber("xx/yy/94"), (93 * 1461) / 4 + (9 * 153 + 2) / 5 + 58);
  // Empty and short texts do not crash and follow the same rule.
  EXPECT_EQ(DayNumber(""), DayNumber("000000"));
  EXPECT_EQ(DayNumber("/"), DayNumber(""));
}

TEST_F(DatesTest, DayNumberInTheNextCentury) {
  SetDate(2024, 3, 1);
  // Two-digit years count from 2000 now.
  EXPECT_EQ(DayNumber("01/01/00"), 0);
  EXPECT_EQ(DayNumber("01/02/00"), 1);
  EXPECT_EQ(DayNumber("03/01/01") - DayNumber("03/01/00"), 365);
  EXPECT_EQ(DayNumber("05/28/24") - DayNumber("05/28/23"), 366);
  // The formula treats the century's first year as a common year, so 29 February 2000 and
  // 1 March 2000 share a number; dates still never compare the wrong way round.
  EXPECT_EQ(DayNumber("02/29/00"), DayNumber("03/01/00"));
  EXPECT_LT(DayNumber("02/28/00"), DayNumber("02/29/00"));
  // "05/28/94" is now 28 May 2094, as far from 2000 as 28 May 1994 is from 1900.
  EXPECT_EQ(DayNumber("05/28/94"), 34480);
}

TEST_F(DatesTest, ElapsedTextRightAfterStartIsZero) {
  clock_.SetTicks(1000);
  Stopwatch watch;
  StartTimer(watch);
  EXPECT_EQ(ElapsedTicks(watch), 0u);
  EXPECT_EQ(ElapsedText(watch), "00:00");
}

TEST_F(DatesTest, ElapsedSecondsAndText) {
  Stopwatch watch;
  StartTimer(watch);
  clock_.WaitMs(65000);
  EXPECT_EQ(ElapsedSeconds(watch), 65u);
  EXPECT_EQ(ElapsedText(watch), "01:05");
  clock_.WaitMs(3660000);
  EXPECT_EQ(ElapsedSeconds(watch), 3725u);
  EXPECT_EQ(ElapsedText(watch), "62:05");
}

TEST_F(DatesTest, ElapsedTicksAcrossMidnight) {
  clock_.SetTicks(kTicksPerDay - 100);
  Stopwatch watch;
  StartTimer(watch);
  clock_.AdvanceTicks(300);
  EXPECT_LT(clock_.Ticks(), watch.start);
  EXPECT_EQ(ElapsedTicks(watch), 300u);
  EXPECT_EQ(ElapsedSeconds(watch), (300u + 9) * 92 / 1675);
  EXPECT_EQ(ElapsedText(watch), "00:16");
}

TEST_F(DatesTest, DelayMsWaitsOnTheClock) {
  DelayMs(3000);
  EXPECT_EQ(clock_.TotalWaitedMs(), 3000u);
  DelayMs(0);
  EXPECT_EQ(clock_.TotalWaitedMs(), 3000u);
  Stopwatch watch;
  StartTimer(watch);
  DelayMs(5500);
  EXPECT_EQ(ElapsedText(watch), "00:05");
}

TEST(DayNames, Tables) {
  EXPECT_STREQ(kDayNames[0], "Sunday");
  EXPECT_STREQ(kDayNames[6], "Saturday");
  EXPECT_STREQ(kMonthNames[1], "January");
  EXPECT_STREQ(kMonthNames[12], "December");
}

}  // namespace
}  // namespace zemp
