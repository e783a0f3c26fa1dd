/*
 * Checks the packed DOS date and time word and its conversion to and from host time: the date sits
 * in the high 16 bits and the time in the low, with two-second resolution and clamping to the
 * years the format can hold.
 */
#include "platform/dos_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zemp {
namespace {

TEST(DosTimeTest, PackLayout) {
  // 27 August 1994 13:05:42: date (14 << 9 | 8 << 5 | 27), time (13 << 11 | 5 << 5 | 21).
  EXPECT_EQ(PackDosDateTime(1994, 8, 27, 13, 5, 42), (0x1D1Bu << 16) | 0x68B5u);
  // 1 January 1980 packs as date 0 << 9 | 1 << 5 | 1 = 0x21 in the high half and a time of 0 in
  // the low half.
  EXPECT_EQ(PackDosDateTime(1980, 1, 1, 0, 0, 0), 0x00210000u);
}

TEST(DosTimeTest, RoundTripThroughHostTime) {
  const std::uint32_t values[] = {PackDosDateTime(1994, 8, 27, 13, 5, 42),
                                  PackDosDateTime(1980, 1, 1, 0, 0, 0),
                                  PackDosDateTime(2000, 2, 29, 23, 59, 58),
                                  PackDosDateTime(2107, 12, 31, 23, 59, 58)};
  // Each value has even seconds, so it survives the two-second rounding unchanged.
  for (std::uint32_t v : values) EXPECT_EQ(DosDateTimeFromHost(HostTimeFromDosDateTime(v)), v);
}

TEST(DosTimeTest, HostTimeIsLocalTime) {
  std::tm tm{};
  tm.tm_year = 94;
  tm.tm_mon = 7;
  tm.tm_mday = 27;
  tm.tm_hour = 13;
  tm.tm_min = 5;
  tm.tm_sec = 43;  // odd seconds round down
  // The value -1 lets mktime work out daylight saving itself.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  EXPECT_EQ(DosDateTimeFromHost(t), PackDosDateTime(1994, 8, 27, 13, 5, 42));
  // The 43 seconds are stored as 42, so the way back lands one second earlier.
  EXPECT_EQ(HostTimeFromDosDateTime(PackDosDateTime(1994, 8, 27, 13, 5, 42)), t - 1);
}

TEST(DosTimeTest, OutOfRangeTimesAreClamped) {
  EXPECT_EQ(DosDateTimeFromHost(0), PackDosDateTime(1980, 1, 1, 0, 0, 0));
  const std::time_t far = static_cast<std::time_t>(5000000000LL);  // year 2128
  EXPECT_EQ(DosDateTimeFromHost(far), PackDosDateTime(2107, 12, 31, 23, 59, 58));
  // A zero date (month and day 0) reads as 1 January 1980.
  EXPECT_EQ(DosDateTimeFromHost(HostTimeFromDosDateTime(0)), PackDosDateTime(1980, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace zemp
