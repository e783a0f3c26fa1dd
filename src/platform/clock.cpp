/*
 * Supplies ticks, waits and dates through one process-wide Clock pointer. SystemClock scales
 * steady-clock milliseconds into ticks. FakeClock turns waits into ticks and carries the leftover
 * fraction between calls.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace zemp {

std::uint32_t SystemClock::Ticks() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Scales milliseconds by 1675/92000: 92000 ms gives 1675 ticks.
  const auto ticks = static_cast<std::uint64_t>(ms) * kTicksPerPeriod / (kSecondsPerPeriod * 1000);
  // The modulo keeps the count within 0 .. kTicksPerDay-1.
  return static_cast<std::uint32_t>(ticks % kTicksPerDay);
}

void SystemClock::WaitMs(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Clock::DateTime SystemClock::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

void FakeClock::WaitMs(std::uint32_t ms) {
  waited_ms_ += ms;
  // Accumulated in scaled milliseconds so short waits still add up: two waits of 50 ms give
  // 167500, which is one tick with 75500 carried over.
  ms_remainder_ += static_cast<std::uint64_t>(ms) * kTicksPerPeriod;
  const std::uint64_t per_tick = kSecondsPerPeriod * 1000;
  AdvanceTicks(static_cast<std::uint32_t>(ms_remainder_ / per_tick));
  ms_remainder_ %= per_tick;
}

namespace {
SystemClock system_clock;
Clock* current_clock = &system_clock;
}  // namespace

Clock& CurrentClock() { return *current_clock; }
// Passing nullptr restores the system clock.
void SetClock(Clock* clock) { current_clock = clock ? clock : &system_clock; }

}  // namespace zemp
