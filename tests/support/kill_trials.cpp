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

namespace zemp::testing {
namespace {

using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

// Waits for the child to end until the deadline; true when it has ended (it is not reaped).
bool EndsBefore(pid_t pid, Clock::time_point deadline) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    ADD_FAILURE() << "pidfd_open failed; the child is killed at once";
    return false;
  }
  bool ended = false;
  for (;;) {
    const nanoseconds left = deadline - Clock::now();
    if (left <= nanoseconds::zero()) break;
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

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' ? value : fallback;
}

}  // namespace

bool ChildEnd::Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
bool ChildEnd::Finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

ChildEnd RunInChild(const std::function<void()>& work, std::optional<nanoseconds> kill_after) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(120);
    try {
      work();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  ChildEnd end;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return end;
  }
  if (kill_after && !EndsBefore(pid, start + *kill_after)) kill(pid, SIGKILL);
  waitpid(pid, &end.status, 0);
  end.wall = Clock::now() - start;
  return end;
}

KillPlan PlanKills(nanoseconds reference, std::uint32_t seed, int trials) {
  KillPlan plan;
  plan.seed = static_cast<std::uint32_t>(EnvNumber("ZEMP_KILL_TRIALS_SEED", seed));
  const long count = EnvNumber("ZEMP_KILL_TRIALS", trials);
  std::mt19937 rng(plan.seed);
  const std::int64_t span = std::max<std::int64_t>(1, reference.count() * 6 / 5);
  std::uniform_int_distribution<std::int64_t> pick(0, span - 1);
  for (long i = 0; i < count; ++i) plan.delays.emplace_back(pick(rng));
  return plan;
}

void KillTally::Count(const ChildEnd& end) {
  if (end.Killed()) ++killed;
  if (end.Finished()) ++finished;
}

std::string KillTally::Summary(const KillPlan& plan, nanoseconds reference) const {
  return std::to_string(plan.delays.size()) + " trials (seed " + std::to_string(plan.seed) +
         ", undisturbed run " + std::to_string(reference.count() / 1000000) + " ms): killed " +
         std::to_string(killed) + ", finished " + std::to_string(finished) +
         "; packets as before " + std::to_string(as_before) + ", complete " +
         std::to_string(complete);
}

std::chrono::nanoseconds UndisturbedLength(const KillTrialSteps& steps) {
  std::vector<nanoseconds> lengths;
  for (int i = 0; i < 3; ++i) {
    steps.reset();
    const ChildEnd end = RunInChild(steps.run);
    if (!end.Finished()) return nanoseconds::zero();
    lengths.push_back(end.wall);
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths[1];
}

std::string RunKillTrials(const KillPlan& plan, const KillTrialSteps& steps, KillTally& tally) {
  for (std::size_t i = 0; i < plan.delays.size(); ++i) {
    steps.reset();
    const ChildEnd end = RunInChild(steps.run, plan.delays[i]);
    tally.Count(end);
    std::string faults;
    if (!end.Killed() && !end.Finished()) {
      faults = "the run ended with status " + std::to_string(end.status);
    } else if (faults = steps.check_kept(); !faults.empty()) {
      faults = "after the kill: " + faults;
    } else if (faults = steps.check_rerun(); !faults.empty()) {
      faults = "rerun: " + faults;
    }
    if (!faults.empty()) {
      return "trial " + std::to_string(i + 1) + " (seed " + std::to_string(plan.seed) +
             ", kill after " + std::to_string(plan.delays[i].count() / 1000) + " us, " +
             (end.Killed() ? "killed" : "finished") + "): " + faults;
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
  ::testing::Test::RecordProperty("packets_as_before", as_before);
  ::testing::Test::RecordProperty("packets_complete", complete);
}

}  // namespace zemp::testing
