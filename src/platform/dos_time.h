#pragma once
// DOS packed date and time: one 32-bit value, the time in the low word (bits 15..11 hour, 10..5
// minute, 4..0 second / 2) and the date in the high word (bits 15..9 year - 1980, 8..5 month,
// 4..0 day), in local time. This is also the layout LZH headers store (time, then date).
#include <cstdint>
#include <ctime>

namespace zemp {

// Packs a host time (seconds since the epoch) as local DOS date and time; odd seconds round down.
// Times before 1980-01-01 give 1980-01-01 00:00:00, times after 2107 give 2107-12-31 23:59:58.
std::uint32_t DosDateTimeFromHost(std::time_t t);
// The host time of a packed DOS date and time read as local time. Month or day 0 count as 1;
// other out-of-range fields roll over as in mktime.
std::time_t HostTimeFromDosDateTime(std::uint32_t packed);
// Builds a packed value from its fields (year 1980..2107); for tests and headers.
std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace zemp
