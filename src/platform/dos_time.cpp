/*
 * Converts between host times and packed DOS date-time words. PackDosDateTime only shifts the
 * fields into place. DosDateTimeFromHost splits a time_t into local fields with localtime_r and
 * clamps them to the range the format can hold. HostTimeFromDosDateTime unpacks the fields and
 * lets mktime normalise them.
 */
#include "platform/dos_time.h"

namespace zemp {

std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // No field is range-checked, so the caller keeps each one in range. For example, month 3 and day
  // 15 give 3 * 32 + 15 = 111 in the low bits of the date word.
  const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                             (static_cast<std::uint32_t>(month) << 5) |
                             static_cast<std::uint32_t>(day);
  const std::uint32_t time = (static_cast<std::uint32_t>(hour) << 11) |
                             (static_cast<std::uint32_t>(minute) << 5) |
                             static_cast<std::uint32_t>(second / 2);
  return (date << 16) | time;
}

std::uint32_t DosDateTimeFromHost(std::time_t t) {
  std::tm tm{};
  // A time that localtime_r cannot convert falls back to the smallest DOS value.
  if (localtime_r(&t, &tm) == nullptr) return PackDosDateTime(1980, 1, 1, 0, 0, 0);
  const int year = tm.tm_year + 1900;
  if (year < 1980) return PackDosDateTime(1980, 1, 1, 0, 0, 0);
  if (year > 2107) return PackDosDateTime(2107, 12, 31, 23, 59, 58);
  // A leap second of 60 is held at 58, so the two-second field stays at most 29.
  return PackDosDateTime(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec > 59 ? 58 : tm.tm_sec);
}

std::time_t HostTimeFromDosDateTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  std::tm tm{};
  tm.tm_year = static_cast<int>(date >> 9) + 80;
  const int month = static_cast<int>((date >> 5) & 0x0F);
  const int day = static_cast<int>(date & 0x1F);
  tm.tm_mon = (month == 0 ? 1 : month) - 1;
  tm.tm_mday = day == 0 ? 1 : day;
  tm.tm_hour = static_cast<int>(time >> 11);
  tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>(time & 0x1F) * 2;
  // -1 lets mktime decide on daylight saving, since the packed value carries no such flag.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace zemp
