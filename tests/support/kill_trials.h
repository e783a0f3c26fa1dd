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
  int ExitCode() const;             // -1 when it did not exit
};

// The exit code of a child whose work let an exception escape.
inline constexpr int kChildExceptionExit = 70;

// A whole program run in a forked child, which ends with the program's exit code
// (kChildExceptionExit when an exception escapes). A child still running after 120 s ends by
// SIGALRM, so a hang fails instead of holding. A child not waited for is killed at destruction.
class ChildRun {
 public:
  explicit ChildRun(const std::function<int()>& program);
  ~ChildRun();
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;
  // Waits for the end; with kill_after, the child is killed with SIGKILL once that time has passed
  // since the fork.
  ChildEnd Wait(std::optional<std::chrono::nanoseconds> kill_after = std::nullopt);
  std::chrono::steady_clock::time_point start() const { return start_; }

 private:
  int pid_ = -1;
  std::chrono::steady_clock::time_point start_;
};

// Runs work in a forked child, which then ends with exit code 0; see ChildRun.
ChildEnd RunInChild(const std::function<void()>& work,
                    std::optional<std::chrono::nanoseconds> kill_after = std::nullopt);

// The kill delays of a series of trials: `trials` draws from a std::mt19937 of `seed`, uniform in
// [0, 1.2 x reference); and as many start delays of a second program, drawn alike from a
// generator of their own. ZEMP_KILL_TRIALS_SEED and ZEMP_KILL_TRIALS, when set, replace the seed
// and the number of trials.
struct KillPlan {
  std::uint32_t seed = 0;
  std::vector<std::chrono::nanoseconds> delays;
  std::vector<std::chrono::nanoseconds> second_starts;
};
KillPlan PlanKills(std::chrono::nanoseconds reference, std::uint32_t seed, int trials);

// The outcomes of a series of trials: how each run ended, and how the checks found the packets.
struct KillTally {
  int killed = 0, finished = 0;
  int refused = 0;  // runs of either program that found the collection in use
  int as_before = 0, complete = 0;
  void Count(const ChildEnd& end);
  // "N trials (seed S, undisturbed run L ms): killed K, finished F[, refused R]; packets as
  // before A, complete C".
  std::string Summary(const KillPlan& plan, std::chrono::nanoseconds reference) const;
  // Prints the summary and records the counts as properties of the running test.
  void Report(const KillPlan& plan, std::chrono::nanoseconds reference) const;
};

// One program's trials: how its files are laid out, how it runs, and how what is left is judged.
struct KillTrialSteps {
  std::function<void()> reset;               // lays the files out as before the run
  std::function<int()> run;                  // the whole program, as the child runs it
  std::function<std::string()> check_kept;   // after a kill: the faults found, empty for none
  std::function<std::string()> check_rerun;  // runs again without faults: the faults found
  // When set: another program on the same collection, started in a child of its own at the
  // plan's second start delay (while the first runs, or after it ended), never killed, and waited
  // for before the checks. Each program may then also end refused (exit code refused_exit).
  std::function<int()> second;
  int refused_exit = -1;
};

// The length of an undisturbed run: the median of three runs in a child, each after reset().
// Zero when one of them does not finish.
std::chrono::nanoseconds UndisturbedLength(const KillTrialSteps& steps);

// Runs the trials of the plan: for each delay, reset(), then run() in a child killed after the
// delay (and the second program, when given); every run must end killed or finished (or refused,
// with a second program), then check_kept() and check_rerun() must find nothing. Stops at the first fault and gives it with the trial; empty when every trial passed.
std::string RunKillTrials(const KillPlan& plan, const KillTrialSteps& steps, KillTally& tally);

}  // namespace zemp::testing
