#pragma once
// Whole-program runs in a forked child, and runs killed at random instants: the child is ended by
// SIGKILL after a delay drawn from a seeded generator over the length of an undisturbed run. Real
// time only picks the instant of the kill; what the tests check never depends on it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zemp::testing {

// How a child run ended.
struct ChildEnd {
  int status = 0;                   // as waitpid gives it
  std::chrono::nanoseconds wall{};  // from the fork to the end
  bool Killed() const;              // by SIGKILL
  bool Finished() const;            // exit code 0
};

// Runs work in a forked child, which then ends with exit code 0 (3 when an exception escapes);
// when kill_after is given, the child is killed with SIGKILL once that time has passed since the
// fork. A child still running after 120 s ends by SIGALRM, so a hang fails instead of holding.
ChildEnd RunInChild(const std::function<void()>& work,
                    std::optional<std::chrono::nanoseconds> kill_after = std::nullopt);

// The kill delays of a series of trials: `trials` draws from a std::mt19937 of `seed`, uniform in
// [0, 1.2 x reference). ZEMP_KILL_TRIALS_SEED and ZEMP_KILL_TRIALS, when set, replace the seed
// and the number of trials.
struct KillPlan {
  std::uint32_t seed = 0;
  std::vector<std::chrono::nanoseconds> delays;
};
KillPlan PlanKills(std::chrono::nanoseconds reference, std::uint32_t seed, int trials);

// The outcomes of a series of trials: how each run ended, and how the checks found the packets.
struct KillTally {
  int killed = 0, finished = 0;
  int as_before = 0, complete = 0;
  void Count(const ChildEnd& end);
  // "N trials: killed K, finished F; packets as before A, complete C" with the seed and the
  // reference run's length.
  std::string Summary(const KillPlan& plan, std::chrono::nanoseconds reference) const;
  // The counts as properties of the running test.
  void Record() const;
};

}  // namespace zemp::testing
