// Whole ZEMPPACK runs cut short: killed at file changes, on a disk that fills up, and at random
// instants. After each, every packet must still hold its content (plain, or compressed so that it
// gives that content back), no file of the collection may be gone, and a second, undisturbed run
// must compress every packet it should and leave nothing of its own behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "../support/file_faults.h"
#include "../support/kill_trials.h"
#include "../support/scripted_run.h"
#include "collection/collection_lock.h"
#include "collection/compressed_packet.h"
#include "compressor/compressor.h"
#include "platform/console_keys.h"

namespace zemp {
namespace {

using testing::MakePacket;
using testing::PacketState;

class CompressorFaultTest : public testing::CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    // About 300 KB of packets: three plain ones, one compressed before the run, one left alone.
    plain_ = {{"CRT.ZMP", MakePacket("CRT", 150, 1)},     {"BIOS.ZMP", MakePacket("BIOS", 100, 2)},
              {"MOUSE.ZMP", MakePacket("MOUSE", 80, 3)},  {"DOS.ZMP", MakePacket("DOS", 60, 4)},
              {"GREPZEMP.ZMP", MakePacket("GREPZEMP", 40, 5)}};
    for (const auto& [name, bytes] : plain_) Write("ZEMP/" + name, bytes);
    Write("ZEMP/READER.INI", "COLOR=1\r\n");
    StartModules();
    std::string dos = "C:\\ZEMP\\DOS.ZMP";
    CompressPacket(dos, false);
    EndRun();
    ASSERT_EQ(State("DOS.ZMP"), PacketState::kCompressed);
    pristine_ = Files("ZEMP");
    OverrideEnvironment({{"ZEMP", "C:\\ZEMP"}});

    // The undisturbed run, counted: what the faults are spread over.
    testing::ArmFileFaults({});
    ASSERT_EQ(RunFull(), 0);
    testing::DisarmFileFaults();
    reference_changes_ = testing::ChangingCalls();
    reference_bytes_ = testing::BytesAdded();
    ASSERT_EQ(CheckDone(), "");
  }

  // A run that compresses: Enter in the dialog, then Esc for any message box.
  int RunFull() {
    CompressorState state;
    return testing::RunTyping(console, {kKeyEnter}, kKeyEscape,
                              [&state] { return RunCompressor(state); });
  }

  void RestorePristine() {
    std::filesystem::remove_all(tmp.Host("ZEMP"));
    tmp.MakeDir("ZEMP");
    for (const auto& [name, bytes] : pristine_) Write("ZEMP/" + name, bytes);
  }

  PacketState State(const std::string& name) {
    return testing::StateIn(tmp, "ZEMP/" + name, plain_.at(name));
  }

  // Every packet holds its content, plain or compressed, and every other file is as it was.
  // Counts the packets found plain and compressed.
  std::string CheckContentKept() {
    std::string faults;
    for (const auto& [name, bytes] : pristine_) {
      if (plain_.count(name) != 0) continue;  // a packet: judged below
      if (!Exists("ZEMP/" + name)) {
        faults += name + ": missing; ";
      } else if (Read("ZEMP/" + name) != bytes) {
        faults += name + ": changed; ";
      }
    }
    for (const auto& [name, plain] : plain_) {
      const PacketState s = State(name);
      if (s == PacketState::kPlain) {
        ++tally_.as_before;
      } else if (s == PacketState::kCompressed) {
        ++tally_.complete;
      } else {
        faults += name + ": " + testing::StateName(s) + "; ";
      }
    }
    return faults;
  }

  // The run's work is done: every packet but the GREP one compressed, that one and every other
  // file untouched, the compressed packet as it was, and no other file in the directory.
  std::string CheckDone() {
    std::string faults;
    for (const auto& [name, plain] : plain_) {
      const PacketState want = name.find("GREP") != std::string::npos ? PacketState::kPlain
                                                                       : PacketState::kCompressed;
      if (const PacketState s = State(name); s != want) {
        faults += name + ": " + testing::StateName(s) + "; ";
      }
    }
    for (const std::string kept : {"DOS.ZMP", "READER.INI"}) {
      if (Read("ZEMP/" + kept) != pristine_.at(kept)) faults += kept + ": changed; ";
    }
    for (const std::string& name : Names("ZEMP")) {
      if (pristine_.count(name) == 0) faults += name + " left behind; ";
    }
    return faults;
  }

  // A rerun without faults completes the work, with no message shown on the way.
  std::string CheckRerunCompletes() {
    const int bells = console.Bells();
    std::string faults;
    if (const int code = RunFull(); code != 0) faults += "exit code " + std::to_string(code) + "; ";
    if (console.Bells() != bells) faults += "a message was shown; ";
    return faults + CheckDone();
  }

  // The random-instant trials.
  testing::KillTrialSteps Steps() {
    testing::KillTrialSteps steps;
    steps.reset = [this] { RestorePristine(); };
    steps.run = [this] { return RunFull(); };
    steps.check_kept = [this] { return CheckContentKept(); };
    steps.check_rerun = [this] { return CheckRerunCompletes(); };
    return steps;
  }

  std::map<std::string, std::string> plain_, pristine_;
  long reference_changes_ = 0;
  std::int64_t reference_bytes_ = 0;
  testing::KillTally tally_;
};

TEST_F(CompressorFaultTest, KillAtFileChangesKeepsEveryPacketAndARerunCompletes) {
  ASSERT_GT(reference_changes_, 20);
  // Every change, or an even spread of about 400 of them.
  const long step = std::max<long>(1, reference_changes_ / 400);
  int killed = 0;
  for (long k = 1; k <= reference_changes_; k += step) {
    RestorePristine();
    const testing::ChildEnd end = testing::RunInChild([&] {
      testing::ArmFileFaults({k, -1});
      RunFull();
    });
    ASSERT_TRUE(end.Killed()) << "change " << k << " status " << end.status;
    ++killed;
    const std::string kept = CheckContentKept();
    ASSERT_EQ(kept, "") << "after a kill at change " << k << " of " << reference_changes_;
    const std::string rerun = CheckRerunCompletes();
    ASSERT_EQ(rerun, "") << "rerun after a kill at change " << k << " of " << reference_changes_;
  }
  RecordProperty("file_changes", static_cast<int>(reference_changes_));
  RecordProperty("kill_points", killed);
  RecordProperty("packets_as_before", tally_.as_before);
  RecordProperty("packets_complete", tally_.complete);
  std::printf("killed at %d of %ld file changes; packets afterwards: %d as before, %d compressed\n",
              killed, reference_changes_, tally_.as_before, tally_.complete);
}

TEST_F(CompressorFaultTest, FullDiskKeepsEveryPacketAndARerunCompletes) {
  ASSERT_GT(reference_bytes_, 20000);  // the archives written (the packets are read in place)
  std::vector<std::int64_t> budgets = {0, 1, 127, 128, 129, 1000};
  for (int i = 1; i <= 24; ++i) budgets.push_back(reference_bytes_ * i / 25);
  int cut_short = 0;
  for (std::int64_t free_bytes : budgets) {
    RestorePristine();
    const testing::ChildEnd end = testing::RunInChild([&] {
      testing::ArmFileFaults({0, free_bytes});
      RunFull();
    });
    ASSERT_TRUE(end.Finished()) << "free " << free_bytes << " status " << end.status;
    if (!CheckDone().empty()) ++cut_short;
    const std::string kept = CheckContentKept();
    ASSERT_EQ(kept, "") << "after a full disk with " << free_bytes << " bytes free";
    const std::string rerun = CheckRerunCompletes();
    ASSERT_EQ(rerun, "") << "rerun after a full disk with " << free_bytes << " bytes free";
  }
  // Every budget is short of what the whole run writes.
  EXPECT_EQ(cut_short, static_cast<int>(budgets.size()));
  RecordProperty("disk_sizes", static_cast<int>(budgets.size()));
  RecordProperty("packets_as_before", tally_.as_before);
  RecordProperty("packets_complete", tally_.complete);
  std::printf("%zu disk sizes, %d runs cut short; packets afterwards: %d as before, "
              "%d compressed\n",
              budgets.size(), cut_short, tally_.as_before, tally_.complete);
}

// The whole run killed at random instants over its length: the same invariants at every instant.
// ZEMP_KILL_TRIALS and ZEMP_KILL_TRIALS_SEED change the number of trials and the seed.
TEST_F(CompressorFaultTest, KillAtRandomInstantsKeepsEveryPacketAndARerunCompletes) {
  const testing::KillTrialSteps steps = Steps();
  const std::chrono::nanoseconds length = testing::UndisturbedLength(steps);
  ASSERT_GT(length.count(), 0) << "an undisturbed run did not finish";
  ASSERT_EQ(CheckDone(), "");
  const testing::KillPlan plan = testing::PlanKills(length, 940828, 80);
  EXPECT_EQ(testing::RunKillTrials(plan, steps, tally_), "");
  tally_.Report(plan, length);
}

// The same with a second ZEMPPACK started on the collection at a random instant of the first one's
// run (or after its end): one has the collection and the other is refused, or the second works on
// what the killed one left. The same invariants hold.
TEST_F(CompressorFaultTest, KillAtRandomInstantsWithASecondZemppackKeepsEveryPacket) {
  testing::KillTrialSteps steps = Steps();
  const std::chrono::nanoseconds length = testing::UndisturbedLength(steps);
  ASSERT_GT(length.count(), 0) << "an undisturbed run did not finish";
  steps.second = [this] { return RunFull(); };
  steps.refused_exit = kExitCollectionInUse;
  const testing::KillPlan plan = testing::PlanKills(length, 940829, 24);
  EXPECT_EQ(testing::RunKillTrials(plan, steps, tally_), "");
  tally_.Report(plan, length);
}

}  // namespace
}  // namespace zemp
