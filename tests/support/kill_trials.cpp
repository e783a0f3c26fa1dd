/*
 * Forks children to run whole programs, waits for them with an optional deadline, and kills them
 * with SIGKILL at that deadline. PlanKills draws seeded kill and start delays, and
 * UndisturbedLength gives the reference length they scale with. RunKillTrials does, for each
 * delay: reset, start the first child and perhaps a second, wait with the kill, judge both exit
 * statuses, then run the two checks. KillTally collects the outcomes across trials.
 */
#include "kill_trials.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "environment.h"

namespace zemp::testing {
namespace {

using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

// Waits for the child to end until the deadline; true when it has ended (it is not reaped).
bool EndsBefore(pid_t pid, Clock::time_point deadline) {
  // A pidfd becomes readable once the process ends, so ppoll can wait with a deadline without
  // reaping; waitpid still gets the status afterwards.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    ADD_FAILURE() << "pidfd_open failed; the child is killed at once";
    return false;
  }
  bool ended = false;
  for (;;) {
    // The time left is worked out again on each pass, so an interrupted wait never goes past the
    // deadline.
    const nanoseconds left = deadline - Clock::now();
    if (left <= nanoseconds::zero()) break;
    // Example: 1,500,000,000 ns left gives {1 s, 500,000,000 ns}.
    const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                        static_cast<long>(left.count() % 1000000000)};
    pollfd p{fd, POLLIN, 0};
    const int r = ppoll(&p, 1, &wait, nullptr);
    if (r > 0) {
      ended = true;
      break;
    }
    if (r == 0) break;  // the deadline came
    // EINTR: wait for the rest
  }
  close(fd);
  return ended;
}

}  // namespace

bool ChildEnd::Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
bool ChildEnd::Finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
int ChildEnd::ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

ChildRun::ChildRun(const std::function<int()>& program) : start_(Clock::now()) {
  pid_ = fork();
  if (pid_ == 0) {
    alarm(120);
    // If program throws, the exit code stays kChildExceptionExit.
    int code = kChildExceptionExit;
    try {
      code = program();
    } catch (...) {
    }
    // _exit skips atexit handlers and static destructors, which belong to the parent's state
    // copied into the child.
    _exit(code);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork failed";
}

ChildRun::~ChildRun() {
  // pid_ is not above 0 after Wait or a failed fork, so there is nothing to kill or reap.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ChildEnd ChildRun::Wait(std::optional<nanoseconds> kill_after) {
  ChildEnd end;
  if (pid_ <= 0) return end;
  // The kill is skipped when the child ends before start + kill_after; waitpid reaps it either
  // way.
  if (kill_after && !EndsBefore(pid_, start_ + *kill_after)) kill(pid_, SIGKILL);
  waitpid(pid_, &end.status, 0);
  // Marks the child reaped, so the destructor leaves alone a pid that may have been reused.
  pid_ = -1;
  end.wall = Clock::now() - start_;
  return end;
}

ChildEnd RunInChild(const std::function<void()>& work, std::optional<nanoseconds> kill_after) {
  // The temporary ChildRun lives until Wait returns, and work is called only in the child.
  return ChildRun([&work] {
           work();
           return 0;
         })
      .Wait(kill_after);
}

KillPlan PlanKills(nanoseconds reference, std::uint32_t seed, int trials) {
  KillPlan plan;
  // A seed taken from the environment is cut to 32 bits.
  plan.seed = static_cast<std::uint32_t>(EnvNumber("ZEMP_KILL_TRIALS_SEED", seed));
  const long count = EnvNumber("ZEMP_KILL_TRIALS", trials);
  std::mt19937 rng(plan.seed);
  // The second generator has its own seed, so the start delays do not repeat the kill delays.
  std::mt19937 second_rng(plan.seed ^ 0x5EC0u);
  // Example: a 10 ms reference gives a span of 12,000,000 ns and delays in [0, 12 ms). The floor
  // of 1 keeps the range valid for a zero reference.
  const std::int64_t span = std::max<std::int64_t>(1, reference.count() * 6 / 5);
  std::uniform_int_distribution<std::int64_t> pick(0, span - 1);
  for (long i = 0; i < count; ++i) plan.delays.emplace_back(pick(rng));
  for (long i = 0; i < count; ++i) plan.second_starts.emplace_back(pick(second_rng));
  return plan;
}

void KillTally::Count(const ChildEnd& end) {
  if (end.Killed()) ++killed;
  if (end.Finished()) ++finished;
}

namespace {

// How one trial's programs ended; "" when each ended as it may.
std::string JudgeEnds(const KillTrialSteps& steps, const ChildEnd& first,
                      const std::optional<ChildEnd>& second, KillTally& tally) {
  // An end counts as refused only when a second program is set.
  const auto refused = [&](const ChildEnd& end) {
    return steps.second && end.ExitCode() == steps.refused_exit;
  };
  tally.Count(first);
  if (refused(first)) ++tally.refused;
  // The first run may only be killed, finished with 0, or refused.
  if (!first.Killed() && !first.Finished() && !refused(first)) {
    return "the run ended with status " + std::to_string(first.status);
  }
  if (!second) return "";
  if (refused(*second)) ++tally.refused;
  // The second program is never killed, so it must finish or be refused.
  if (!second->Finished() && !refused(*second)) {
    return "the second program ended with status " + std::to_string(second->status);
  }
  return "";
}

}  // namespace

std::string KillTally::Summary(const KillPlan& plan, nanoseconds reference) const {
  return std::to_string(plan.delays.size()) + " trials (seed " + std::to_string(plan.seed) +
         ", undisturbed run " + std::to_string(reference.count() / 1000000) + " ms): killed " +
         std::to_string(killed) + ", finished " + std::to_string(finished) +
         (refused > 0 ? ", refused " + std::to_string(refused) : "") + "; packets as before " + std::to_string(as_before) + ", complete " +
         std::to_string(complete);
}

std::chrono::nanoseconds UndisturbedLength(const KillTrialSteps& steps) {
  std::vector<nanoseconds> lengths;
  for (int i = 0; i < 3; ++i) {
    steps.reset();
    const ChildEnd end = ChildRun(steps.run).Wait();
    if (!end.Finished()) return nanoseconds::zero();
    lengths.push_back(end.wall);
  }
  std::sort(lengths.begin(), lengths.end());
  // The middle of the three sorted lengths is the median.
  return lengths[1];
}

std::string RunKillTrials(const KillPlan& plan, const KillTrialSteps& steps, KillTally& tally) {
  for (std::size_t i = 0; i < plan.delays.size(); ++i) {
    steps.reset();
    ChildRun first(steps.run);
    std::optional<ChildRun> second;
    // The second program starts while the first runs, or once it has ended.
    if (steps.second && plan.second_starts[i] < plan.delays[i]) {
      std::this_thread::sleep_until(first.start() + plan.second_starts[i]);
      second.emplace(steps.second);
    }
    const ChildEnd end = first.Wait(plan.delays[i]);
    if (steps.second && !second) second.emplace(steps.second);
    std::optional<ChildEnd> second_end;
    if (second) second_end = second->Wait();
    // The checks run only when the ends are as they may be. check_kept comes first, because
    // check_rerun runs the program again on what the kill left.
    std::string faults = JudgeEnds(steps, end, second_end, tally);
    if (faults.empty()) {
      if (faults = steps.check_kept(); !faults.empty()) {
        faults = "after the kill: " + faults;
      } else if (faults = steps.check_rerun(); !faults.empty()) {
        faults = "rerun: " + faults;
      }
    }
    if (!faults.empty()) {
      // The message carries the seed and both delays in microseconds, enough to find the trial
      // again.
      const std::string second_start =
          steps.second ? ", second program after " +
                             std::to_string(plan.second_starts[i].count() / 1000) + " us"
                       : "";
      return "trial " + std::to_string(i + 1) + " (seed " + std::to_string(plan.seed) +
             ", kill after " + std::to_string(plan.delays[i].count() / 1000) + " us" +
             second_start + ", " +
             (end.Killed() ? "killed" : "exit code " + std::to_string(end.ExitCode())) +
             "): " + faults;
    }
  }
  return {};
}

void KillTally::Report(const KillPlan& plan, nanoseconds reference) const {
  std::printf("%s\n", Summary(plan, reference).c_str());
  ::testing::Test::RecordProperty("trials", static_cast<int>(plan.delays.size()));
  ::testing::Test::RecordProperty("seed", std::to_string(plan.seed));
  ::testing::Test::RecordProperty("killed", killed);
  ::testing::Test::RecordProperty("finished", finished);
  ::testing::Test::RecordProperty("refused", refused);
  ::testing::Test::RecordProperty("packets_as_before", as_before);
  ::testing::Test::RecordProperty("packets_complete", complete);
}

}  // namespace zemp::testing
