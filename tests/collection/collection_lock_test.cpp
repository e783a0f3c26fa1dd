// The collection lock: one holder per directory, whatever path names it, released at the end of
// the run and by the death of its holder; and the claim a program makes on Enter in its path
// dialog, which refuses a collection in use and otherwise clears the leftovers of killed runs.
#include "collection/collection_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "collection_fixture.h"
#include "packet_test_support.h"
#include "platform/program_exit.h"
#include "shell/program_run.h"

namespace zemp {
namespace {

using testing::CollectionFixture;
using Outcome = CollectionLock::Outcome;

class CollectionLockTest : public CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    tmp.MakeDir("ZEMP");
    tmp.MakeDir("OTHER");
    std::filesystem::create_directory_symlink(tmp.Host("ZEMP"), tmp.Host("LINK"));
  }
};

TEST_F(CollectionLockTest, OneHolderAtATimeWhateverPathNamesTheDirectory) {
  CollectionLock first;
  ASSERT_EQ(first.Take("C:\\ZEMP"), Outcome::kTaken);
  EXPECT_TRUE(first.Held());
  for (const char* path : {"C:\\ZEMP", "C:\\zemp\\", "C:/ZEMP/.", "C:\\LINK", "C:\\OTHER\\..\\ZEMP"}) {
    SCOPED_TRACE(path);
    CollectionLock second;
    EXPECT_EQ(second.Take(path), Outcome::kInUse);
    EXPECT_FALSE(second.Held());
  }
  CollectionLock other;
  EXPECT_EQ(other.Take("C:\\OTHER"), Outcome::kTaken);
  // Nothing is written for the lock.
  EXPECT_TRUE(Names("ZEMP").empty());

  first.Release();
  CollectionLock again;
  EXPECT_EQ(again.Take("C:\\LINK"), Outcome::kTaken);
  // A move hands the lock over; the end of its last owner gives it up.
  CollectionLock moved = std::move(again);
  EXPECT_FALSE(again.Held());
  EXPECT_EQ(CollectionLock().Take("C:\\ZEMP"), Outcome::kInUse);
  moved = CollectionLock();
  EXPECT_EQ(CollectionLock().Take("C:\\ZEMP"), Outcome::kTaken);
}

TEST_F(CollectionLockTest, WhatIsNoDirectoryCannotBeLocked) {
  Write("ZEMP/CRT.ZMP", "a file");
  for (const char* path : {"C:\\NONE", "C:\\ZEMP\\CRT.ZMP"}) {
    CollectionLock lock;
    EXPECT_EQ(lock.Take(path), Outcome::kUnavailable) << path;
    EXPECT_FALSE(lock.Held());
  }
}

// The lock of a process killed while it holds it is gone with the process.
TEST_F(CollectionLockTest, KilledHolderNeverBlocksTheNext) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    CollectionLock lock;
    const char taken = lock.Take("C:\\ZEMP") == Outcome::kTaken ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    for (;;) pause();
  }
  ASSERT_GT(pid, 0);
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  EXPECT_EQ(taken, 'y');
  EXPECT_EQ(CollectionLock().Take("C:\\LINK"), Outcome::kInUse);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(CollectionLock().Take("C:\\ZEMP"), Outcome::kTaken);
}

class ClaimCollectionTest : public CollectionLockTest {
 protected:
  void SetUp() override {
    CollectionLockTest::SetUp();
    StartModules();
    recorder.Install();
    Write("ZEMP/CRT.ZMP", testing::MakePacket("CRT", 3));
    Write("ZEMP/CRT.)1(", "a killed run's archive");
    Write("ZEMP/CRT.ZMP.NEW", "a killed run's working copy");
  }
  testing::MessageRecorder recorder;
};

TEST_F(ClaimCollectionTest, CollectionInUseIsRefusedAndNothingChanges) {
  CollectionLock other;
  ASSERT_EQ(other.Take("C:\\ZEMP"), Outcome::kTaken);
  const auto before = Files("ZEMP");
  try {
    program->ClaimCollection("C:\\LINK\\");
    ADD_FAILURE() << "the claim went through";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, kExitCollectionInUse);
  }
  EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kCollectionInUseMessage)});
  EXPECT_EQ(Files("ZEMP"), before);  // the leftovers too: they may be the other program's work
}

TEST_F(ClaimCollectionTest, ClaimHoldsTheLockToTheEndOfTheExitProcessingAndClearsLeftovers) {
  program->ClaimCollection("C:\\ZEMP\\");
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(Names("ZEMP"), std::vector<std::string>{"CRT.ZMP"});
  EXPECT_EQ(CollectionLock().Take("C:\\ZEMP"), Outcome::kInUse);
  EndRun();
  EXPECT_EQ(CollectionLock().Take("C:\\ZEMP"), Outcome::kTaken);
}

}  // namespace
}  // namespace zemp
