#pragma once
// Time source of both programs: a tick counter in the PC's timer rhythm (1675 ticks every 92 s,
// restarting at 0 after one day) and millisecond waits. Tests install a FakeClock, whose waits only
// advance its time, so no test ever sleeps.
#include <cstdint>

namespace zemp {

inline constexpr std::uint32_t kTicksPerDay = 1573040;
inline constexpr std::uint32_t kTicksPerPeriod = 1675;  // ticks in kSecondsPerPeriod seconds
inline constexpr std::uint32_t kSecondsPerPeriod = 92;

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks since midnight, 0 .. kTicksPerDay-1.
  virtual std::uint32_t Ticks() = 0;
  // Waits about ms milliseconds.
  virtual void WaitMs(std::uint32_t ms) = 0;
  // Local wall-clock date and time, for date texts.
  struct DateTime {
    int year, month, day, hour, minute, second, weekday;  // weekday 0 = Sunday
  };
  virtual DateTime Now() = 0;
};

// Real time: monotonic clock for ticks and waits, the host's local time for dates.
class SystemClock final : public Clock {
 public:
  std::uint32_t Ticks() override;
  void WaitMs(std::uint32_t ms) override;
  DateTime Now() override;
};

// Test time: starts at a given date and tick; waits advance it, nothing sleeps.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime start = {1994, 8, 27, 12, 0, 0, 6}, std::uint32_t start_ticks = 0)
      : date_(start), ticks_(start_ticks) {}
  std::uint32_t Ticks() override { return ticks_; }
  void WaitMs(std::uint32_t ms) override;
  DateTime Now() override { return date_; }
  void AdvanceTicks(std::uint32_t n) { ticks_ = (ticks_ + n) % kTicksPerDay; }
  void SetTicks(std::uint32_t t) { ticks_ = t % kTicksPerDay; }
  void SetDate(const DateTime& d) { date_ = d; }
  std::uint64_t TotalWaitedMs() const { return waited_ms_; }

 private:
  DateTime date_;
  std::uint32_t ticks_;
  std::uint64_t waited_ms_ = 0;
  std::uint64_t ms_remainder_ = 0;  // milliseconds not yet turned into a whole tick
};

// The clock in force for the whole process. Set once at start-up (tests install a FakeClock);
// a SystemClock is used until then.
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr restores the system clock

}  // namespace zemp
