/*
 * Tests the global message box handler. The default handler ignores non-fatal messages and ends
 * the run with kFailureExitCode on fatal ones. A handler that is set sees each text and its flag,
 * and a fatal message still throws ProgramExit when the handler returns. An exit thrown by the
 * handler keeps its own code.
 */
#include "packet/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_exit.h"

namespace zemp {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  // The handler is global, so each test starts and ends with the default to keep handlers from
  // leaking between tests.
  MessageBoxTest() { SetMessageBoxHandler({}); }
  ~MessageBoxTest() override { SetMessageBoxHandler({}); }
};

TEST_F(MessageBoxTest, DefaultHandlerEndsFatalRunsAndIgnoresOthers) {
  ShowMessageBox("ERROR : something", false);  // returns
  try {
    ShowMessageBox("ERROR : Reading Message. Invalid Number", true);
    FAIL() << "fatal message returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, kFailureExitCode);
  }
}

TEST_F(MessageBoxTest, HandlerGetsTextAndFlagAndFatalEndsEvenWhenItReturns) {
  std::vector<std::pair<std::string, bool>> seen;
  SetMessageBoxHandler([&](std::string_view text, bool fatal) { seen.emplace_back(text, fatal); });
  ShowMessageBox("first", false);
  EXPECT_THROW(ShowMessageBox("second", true), ProgramExit);
  EXPECT_THROW(ShowFatalMessage("third"), ProgramExit);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                      {"first", false}, {"second", true}, {"third", true}}));
}

TEST_F(MessageBoxTest, ExitCodeOfTheHandlerIsKept) {
  SetMessageBoxHandler([](std::string_view, bool fatal) {
    // Throwing here lets the handler's code 7 reach the caller in place of kFailureExitCode.
    if (fatal) throw ProgramExit{7};
  });
  try {
    ShowMessageBox("x", true);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
  }
}

TEST_F(MessageBoxTest, EmptyHandlerRestoresTheDefault) {
  int calls = 0;
  SetMessageBoxHandler([&](std::string_view, bool) { ++calls; });
  SetMessageBoxHandler({});
  ShowMessageBox("x", false);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zemp
