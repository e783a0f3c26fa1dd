/*
 * Tests how the process finds its own executable path and its environment, and how
 * ProcessOverrides scopes replacements of both. An override call needs a live ProcessOverrides and
 * lasts until that object is destroyed. Nested owners unwind innermost first.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/dos_path.h"

namespace zemp {
namespace {

class ProcessTest : public ::testing::Test {
 protected:
  // Unsets the variables the tests set, so host environment changes do not leak into later tests.
  void TearDown() override {
    unsetenv("ZEMP_PROCESS_TEST");
    unsetenv("zemp_process_lower");
  }
};

TEST_F(ProcessTest, OwnPathIsThisExecutable) {
  const std::string host = OwnHostPath();
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.front(), '/');
  EXPECT_NE(host.find("platform_tests"), std::string::npos);
  struct stat st;
  EXPECT_EQ(stat(host.c_str(), &st), 0);
  EXPECT_EQ(OwnDosPath(), HostToDosPath(host));
  EXPECT_NE(OwnDosPath().find("PLATFORM_TESTS"), std::string::npos);
  EXPECT_EQ(OwnDosPath().rfind("C:\\", 0), 0u);
}

TEST_F(ProcessTest, OwnPathOverride) {
  {
    ProcessOverrides overrides;
    OverrideOwnHostPath("/opt/zemp/Reader.exe");
    EXPECT_EQ(OwnHostPath(), "/opt/zemp/Reader.exe");
    EXPECT_EQ(OwnDosPath(), "C:\\OPT\\ZEMP\\READER.EXE");
  }
  // Once the owner is destroyed, the real path returns.
  EXPECT_NE(OwnHostPath(), "/opt/zemp/Reader.exe");
}

TEST_F(ProcessTest, HostEnvironment) {
  setenv("ZEMP_PROCESS_TEST", "C:\\ZEMP", 1);
  setenv("zemp_process_lower", "lower", 1);
  EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "C:\\ZEMP");
  EXPECT_EQ(GetEnv("zemp_process_test"), "C:\\ZEMP");  // case does not matter
  EXPECT_EQ(GetEnv("ZEMP_PROCESS_LOWER"), "lower");
  EXPECT_EQ(GetEnv("ZEMP_PROCESS_MISSING"), "");
  EXPECT_EQ(GetEnv(""), "");
}

TEST_F(ProcessTest, EnvironmentOverrideReplacesHostEnvironment) {
  setenv("ZEMP_PROCESS_TEST", "host", 1);
  {
    ProcessOverrides overrides;
    // The override replaces the whole environment, so host variables vanish; names still match
    // without regard to case, as "Path" answers "PATH".
    OverrideEnvironment({{"ZEMP", "C:\\SNIPS"}, {"Path", "C:\\BIN"}});
    EXPECT_EQ(GetEnv("ZEMP"), "C:\\SNIPS");
    EXPECT_EQ(GetEnv("PATH"), "C:\\BIN");
    EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "");
  }
  EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "host");
}

TEST_F(ProcessTest, OverridesEndWithTheirOwnerInnermostFirst) {
  setenv("ZEMP_PROCESS_TEST", "host", 1);
  {
    ProcessOverrides outer;
    OverrideEnvironment({{"ZEMP_PROCESS_TEST", "outer"}});
    OverrideOwnHostPath("/opt/outer");
    {
      // Values the inner owner sets end with it; what it leaves alone comes from the outer owner.
      ProcessOverrides inner;
      OverrideEnvironment({{"ZEMP_PROCESS_TEST", "inner"}});
      EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "inner");
      EXPECT_EQ(OwnHostPath(), "/opt/outer");  // not overridden again: the outer one holds
      OverrideOwnHostPath("/opt/inner");
      EXPECT_EQ(OwnHostPath(), "/opt/inner");
    }
    EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "outer");
    EXPECT_EQ(OwnHostPath(), "/opt/outer");
  }
  EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "host");
  EXPECT_NE(OwnHostPath(), "/opt/outer");
}

TEST_F(ProcessTest, OverrideWithoutAnOwnerIsRefused) {
  setenv("ZEMP_PROCESS_TEST", "host", 1);
  // With no live ProcessOverrides, both calls throw std::logic_error and leave the host values as
  // they were.
  EXPECT_THROW(OverrideEnvironment({{"ZEMP_PROCESS_TEST", "stray"}}), std::logic_error);
  EXPECT_THROW(OverrideOwnHostPath("/opt/x"), std::logic_error);
  EXPECT_EQ(GetEnv("ZEMP_PROCESS_TEST"), "host");
  EXPECT_NE(OwnHostPath(), "/opt/x");
}

}  // namespace
}  // namespace zemp
