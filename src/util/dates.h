#pragma once
// Date and time texts, day numbers of month-day-year texts, the stopwatch behind the
// "Elapsed Time : " display and millisecond delays. Everything reads the clock in force
// (CurrentClock in platform/clock.h), so tests drive it with a FakeClock.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

// Day names, index 0 (Sunday) to 6, and month names, index 1 to 12 (index 0 is empty).
extern const char* const kDayNames[7];
extern const char* const kMonthNames[13];

// The current year rounded down to a multiple of 100 (1900 for 1994).
std::uint16_t CenturyBase();
// "Saturday  August 27, 1994" (day name, two blanks, month, day, ", ", year).
std::string LongDateText();
// "12:15 am", "1:05 pm": the hour 1..12 without padding, minutes as 2 digits.
std::string TimeText12();

// Day number of a month-day-year text with a 2-digit year ("05/28/94", "05-28-94" or "052894"),
// the year taken in the current century. With the century base 1900 it counts the days since
// 1 January 1900, so day numbers compare like their dates. A field that does not parse counts as 0.
std::uint16_t DayNumber(std::string_view text);

// The tick at which the stopwatch was started.
struct Stopwatch {
  std::uint32_t start = 0;
};
void StartTimer(Stopwatch& watch);
// Ticks since the start, correct across one midnight.
std::uint32_t ElapsedTicks(const Stopwatch& watch);
std::uint32_t ElapsedSeconds(const Stopwatch& watch);
// Elapsed time as minutes (at least 2 digits, no upper limit) ":" seconds: "01:05", "62:05".
std::string ElapsedText(const Stopwatch& watch);

// Waits about n milliseconds on the clock in force.
void DelayMs(std::uint16_t n);

}  // namespace zemp
