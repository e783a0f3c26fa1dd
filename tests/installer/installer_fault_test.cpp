// Whole installer runs cut short: killed at every file change (the compress pass included), on a
// disk that fills up, and at random instants, alone or with a second installer started on the
// same collection. After each, every topic packet must be whole (as before, or with whole new
// messages), and a second, undisturbed run must complete the update with no message twice and
// leave no temporary file of this system in the collection.
#include <gtest/gtest.h>

#include "../support/file_faults.h"
#include "../support/kill_trials.h"
#include "../support/scripted_run.h"
#include "collection/collection_lock.h"
#include "shell/program_run.h"
#include "installer_fixture.h"

namespace zemp {
namespace {


class InstallerFaultTest : public testing::InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    MakeDemo();
    MakeInstaller(SampleUpdate());
    pristine_ = CollectionFiles();
    // The whole update, undisturbed, is what every interrupted run must end in after a rerun.
    testing::ArmFileFaults({});
    RunFull();
    testing::DisarmFileFaults();
    reference_changes_ = testing::ChangingCalls();
    reference_bytes_ = testing::BytesAdded();
    for (const auto& [name, bytes] : CollectionFiles()) {
      reference_names_.insert(name);
      if (name.ends_with(".ZMP")) reference_[name] = PlainBytes(name);
    }
    ASSERT_EQ(reference_.size(), 6u);
  }

  // A run that installs and compresses: Enter in the dialog, "y" to the question, then Esc for
  // the closing note and any message box (given only when asked, so the compress pass runs on).
  int RunFull() {
    return testing::RunTyping(console, {kKeyEnter, KeyWordForChar('y')}, kKeyEscape, [this] { return Run(); });
  }
  // Another installer on the same collection, started from a directory of its own (the work
  // packet is made in the current directory).
  int RunSecondInstaller() {
    tmp.MakeDir("SECOND");
    if (DosChangeDir("C:\\SECOND") != 0) return -1;
    return RunFull();
  }

  void RestorePristine() {
    std::filesystem::remove_all(tmp.Host("ZEMP"));
    tmp.MakeDir("ZEMP");
    for (const auto& [name, bytes] : pristine_) tmp.WriteFile("ZEMP/" + name, bytes);
  }

  // Runs the installer in a child process with the faults armed.
  testing::ChildEnd RunWithFaults(const testing::FileFaults& faults) {
    return testing::RunInChild([&] {
      testing::ArmFileFaults(faults);
      RunFull();
    });
  }

  // Every topic packet is whole: its content (expanded, when it is compressed) is the content it
  // had before the run, or the content the undisturbed run gave it, with all its new messages.
  std::string CheckPacketsWhole() {
    std::string faults;
    for (const auto& [name, bytes] : pristine_) {
      if (!tmp.Exists("ZEMP/" + name)) faults += name + ": missing; ";
    }
    for (const auto& [name, bytes] : CollectionFiles()) {
      if (!name.ends_with(".ZMP")) continue;
      const std::string plain = PlainBytes(name);
      const auto before = pristine_.find(name);
      if (before != pristine_.end() && plain == PlainOf(before->second, name)) {
        ++tally_.as_before;
      } else if (plain == reference_.at(name)) {
        ++tally_.complete;
      } else {
        faults += name + ": neither as before nor complete; ";
      }
    }
    return faults;
  }

  std::string PlainOf(const std::string& bytes, const std::string& name) {
    if (!testing::LooksCompressed(bytes)) return bytes;
    tmp.WriteFile("CHECK2/" + name, bytes);
    std::string dos = "C:\\CHECK2\\" + name;
    ProgramRun program_run;
    ExpandPacket(dos);
    program_run.End();
    const std::string plain = tmp.ReadFile("CHECK2/" + name);
    std::filesystem::remove_all(tmp.Host("CHECK2"));
    return plain;
  }

  // True when every topic packet holds the whole update.
  bool IsComplete() {
    for (const auto& [name, plain] : reference_) {
      if (!tmp.Exists("ZEMP/" + name) || PlainBytes(name) != plain) return false;
    }
    return true;
  }

  // True when a temporary of the compress pass (the archive being built, or the archiver's own)
  // is in the collection.
  bool CompressPassLeftSomething() const {
    for (const auto& [name, bytes] : CollectionFiles()) {
      for (std::string_view ext : {".)0(", ".)1(", ".)2("}) {
        if (name.ends_with(ext)) return true;
      }
    }
    return false;
  }

  // A rerun without faults completes the update: every packet as in the undisturbed run, and no
  // other file in the collection than after that run (no temporary left behind).
  std::string CheckRerunCompletes() {
    std::string faults;
    if (const int code = RunFull(); code != 0) faults += "exit code " + std::to_string(code) + "; ";
    for (const auto& [name, plain] : reference_) {
      if (PlainBytes(name) != plain) faults += name + " differs after the rerun; ";
    }
    for (const auto& [name, bytes] : CollectionFiles()) {
      if (reference_names_.count(name) == 0) faults += name + " left behind; ";
    }
    return faults;
  }

  // The steps of a kill trial: from the pristine collection, a whole run, then the checks.
  testing::KillTrialSteps Steps() {
    testing::KillTrialSteps steps;
    steps.reset = [this] { RestorePristine(); };
    steps.run = [this] { return RunFull(); };
    steps.check_kept = [this] { return CheckPacketsWhole(); };
    steps.check_rerun = [this] { return CheckRerunCompletes(); };
    return steps;
  }

  std::map<std::string, std::string> pristine_, reference_;
  std::set<std::string> reference_names_;  // the collection after the undisturbed run
  long reference_changes_ = 0;
  std::int64_t reference_bytes_ = 0;
  testing::KillTally tally_;  // packets found as before and complete by CheckPacketsWhole
};

TEST_F(InstallerFaultTest, KillAtEveryFileChangeLeavesPacketsWholeAndARerunCompletes) {
  ASSERT_GT(reference_changes_, 50);
  int killed = 0, in_compress_pass = 0;
  for (long k = 1; k <= reference_changes_; ++k) {
    RestorePristine();
    const testing::ChildEnd end = RunWithFaults({k, -1});
    ASSERT_TRUE(end.Killed()) << "change " << k << " status " << end.status;
    ++killed;
    if (CompressPassLeftSomething()) ++in_compress_pass;
    const std::string whole = CheckPacketsWhole();
    ASSERT_EQ(whole, "") << "after a kill at change " << k << " of " << reference_changes_;
    const std::string rerun = CheckRerunCompletes();
    ASSERT_EQ(rerun, "") << "rerun after a kill at change " << k;
  }
  // Kills during the compress pass left its temporaries, which the rerun removed.
  EXPECT_GT(in_compress_pass, 0);
  RecordProperty("kill_points", killed);
  RecordProperty("kills_in_compress_pass", in_compress_pass);
  RecordProperty("packets_as_before", tally_.as_before);
  RecordProperty("packets_complete", tally_.complete);
  std::printf("killed at %d file changes (%d leaving temporaries of the compress pass); packets "
              "afterwards: %d as before, %d complete\n",
              killed, in_compress_pass, tally_.as_before, tally_.complete);
}

TEST_F(InstallerFaultTest, FullDiskLeavesPacketsWholeAndARerunCompletes) {
  ASSERT_GT(reference_bytes_, 10000);
  std::vector<std::int64_t> budgets = {0, 1, 127, 128, 129, 300, 1000};
  for (int i = 1; i <= 40; ++i) budgets.push_back(reference_bytes_ * i / 41);
  int cut_short = 0;
  for (std::int64_t free_bytes : budgets) {
    RestorePristine();
    const testing::ChildEnd end = RunWithFaults({0, free_bytes});
    ASSERT_TRUE(end.Finished()) << "free " << free_bytes << " status " << end.status;
    if (!IsComplete()) ++cut_short;
    const std::string whole = CheckPacketsWhole();
    ASSERT_EQ(whole, "") << "after a full disk with " << free_bytes << " bytes free";
    const std::string rerun = CheckRerunCompletes();
    ASSERT_EQ(rerun, "") << "rerun after a full disk with " << free_bytes << " bytes free";
  }
  // The disk filled up before the end in most runs (the last ones may only miss the compression).
  EXPECT_GE(cut_short, static_cast<int>(budgets.size()) / 2);
  RecordProperty("disk_sizes", static_cast<int>(budgets.size()));
  std::printf("%zu disk sizes, %d runs cut short by the full disk\n", budgets.size(), cut_short);
}

// The whole run killed at random instants over its length: the same invariants at every instant.
// ZEMP_KILL_TRIALS and ZEMP_KILL_TRIALS_SEED change the number of trials and the seed.
TEST_F(InstallerFaultTest, KillAtRandomInstantsLeavesPacketsWholeAndARerunCompletes) {
  testing::KillTrialSteps steps = Steps();
  const std::chrono::nanoseconds length = testing::UndisturbedLength(steps);
  ASSERT_GT(length.count(), 0) << "an undisturbed run did not finish";
  ASSERT_TRUE(IsComplete());
  const testing::KillPlan plan = testing::PlanKills(length, 940828, 100);
  EXPECT_EQ(testing::RunKillTrials(plan, steps, tally_), "");
  tally_.Report(plan, length);
}

// The same with a second installer started on the collection at a random instant of the first
// one's run (or after its end): one of the two has the collection and the other is refused, or the
// second runs after the kill, on what the killed one left. The same invariants hold.
TEST_F(InstallerFaultTest, KillAtRandomInstantsWithASecondInstallerLeavesPacketsWhole) {
  testing::KillTrialSteps steps = Steps();
  const std::chrono::nanoseconds length = testing::UndisturbedLength(steps);
  ASSERT_GT(length.count(), 0) << "an undisturbed run did not finish";
  steps.second = [this] { return RunSecondInstaller(); };
  steps.refused_exit = kExitCollectionInUse;
  const testing::KillPlan plan = testing::PlanKills(length, 940829, 40);
  EXPECT_EQ(testing::RunKillTrials(plan, steps, tally_), "");
  tally_.Report(plan, length);
}

}  // namespace
}  // namespace zemp
