/*
 * Builds date and time texts from the clock in force, turns date texts with 2-digit years into day
 * numbers, and measures elapsed time with a stopwatch of clock ticks. The year of a date text is
 * taken relative to the current century from CenturyBase, so the same text can give another day
 * number in another century.
 */
#include "util/dates.h"

#include "platform/clock.h"
#include "util/strings.h"

namespace zemp {

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[13] = {"",        "January",  "February", "March",  "April",
                                     "May",     "June",     "July",     "August", "September",
                                     "October", "November", "December"};

namespace {

// Characters [pos, pos + n) of text, fewer when the text is shorter.
std::string_view Part(std::string_view text, std::size_t pos, std::size_t n) {
  // A start past the end gives an empty view instead of throwing, and substr trims a count that
  // runs past the end.
  return pos < text.size() ? text.substr(pos, n) : std::string_view();
}

// The 2-character number field at pos of a date text; 0 when it does not parse.
std::int32_t Field(std::string_view text, std::size_t pos) {
  std::int32_t value = 0;
  TextToLong(Part(text, pos, 2), value);  // leaves 0 on failure
  return value;
}

}  // namespace

std::uint16_t CenturyBase() {
  const int year = CurrentClock().Now().year;
  return static_cast<std::uint16_t>(year / 100 * 100);
}

std::string LongDateText() {
  const Clock::DateTime now = CurrentClock().Now();
  // An out-of-range weekday or month falls back to index 0, which gives Sunday or the empty month
  // name.
  const int weekday = now.weekday >= 0 && now.weekday < 7 ? now.weekday : 0;
  const int month = now.month >= 1 && now.month <= 12 ? now.month : 0;
  std::string text = std::string(kDayNames[weekday]) + "  " + kMonthNames[month] + " " +
                     NumberText(now.day, 0, false) + ", " + NumberText(now.year, 4, true);
  return text.substr(0, 40);
}

std::string TimeText12() {
  const Clock::DateTime now = CurrentClock().Now();
  // Hours 0 and 12 both show as 12: hour 0 ends in " am" and hour 12 in " pm".
  int hour = now.hour % 12;
  if (hour == 0) hour = 12;
  return NumberText(hour, 0, false) + ":" + NumberText(now.minute, 2, true) +
         (now.hour < 12 ? " am" : " pm");
}

std::uint16_t DayNumber(std::string_view text_in) {
  std::string text(Part(text_in, 0, 40));
  // A separated text "05/28/94" is reduced to "052894" by taking characters 0-1, 3-4 and 6-7.
  if (text.find_first_of("-/") != std::string::npos) {
    text = std::string(Part(text, 0, 2)) + std::string(Part(text, 3, 2)) +
           std::string(Part(text, 6, 2));
  }
  const std::int32_t base = CenturyBase();
  std::int32_t month = Field(text, 0);
  const std::int32_t day = Field(text, 2);
  std::int32_t year = Field(text, 4) + base;
  // For January and February 1900 the count is direct: 1 January gives 0 and 1 February gives 31.
  if (year == 1900 && month < 3) {
    return static_cast<std::uint16_t>(month == 1 ? day - 1 : day + 30);
  }
  // Months are counted from March, so February's leap day falls at the end of a year; January and
  // February become months 10 and 11 of the year before.
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    year -= 1;
  }
  const std::int32_t y = year - base;
  // Example: "03/01/94" with base 1900 gives y 94 and month 0, so 137334 / 4 = 34333, plus 2 / 5 =
  // 0, plus 1 + 58, is 34392.
  const std::int32_t result = (y * 1461) / 4 + (month * 153 + 2) / 5 + day + 58;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(result) & 0xFFFF);
}

void StartTimer(Stopwatch& watch) { watch.start = CurrentClock().Ticks(); }

std::uint32_t ElapsedTicks(const Stopwatch& watch) {
  const std::uint32_t now = CurrentClock().Ticks();
  // A reading below the start means the tick count wrapped at midnight, so one day's ticks are
  // added.
  return now >= watch.start ? now - watch.start : now + kTicksPerDay - watch.start;
}

std::uint32_t ElapsedSeconds(const Stopwatch& watch) {
  const std::uint64_t ticks = ElapsedTicks(watch);
  // The sum is widened to 64 bits so the product with kSecondsPerPeriod cannot overflow.
  return static_cast<std::uint32_t>((ticks + 9) * kSecondsPerPeriod / kTicksPerPeriod);
}

std::string ElapsedText(const Stopwatch& watch) {
  const std::uint32_t seconds = ElapsedSeconds(watch);
  return NumberText(static_cast<std::int32_t>(seconds / 60), 2, true) + ":" +
         NumberText(static_cast<std::int32_t>(seconds % 60), 2, true);
}

void DelayMs(std::uint16_t n) { CurrentClock().WaitMs(n); }

}  // namespace zemp
