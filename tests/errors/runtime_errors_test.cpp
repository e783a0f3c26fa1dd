/*
 * Checks what happens when an exception escapes the program body. RuntimeFailureFor turns each
 * kind of exception into a run-time error code and an I/O flag, and RunMainBody shows an error box
 * with that code, runs exit processing once and returns the failure exit code. One table of
 * throwing lambdas drives both the direct mapping test and the test of the whole handler. The
 * fixture queues a console action that copies the box's rows while the handler waits for a key,
 * and one key to end that wait. Other tests cover the error context, ProgramExit, turning the hook
 * off, and failures inside the box or inside exit processing.
 */
#include "errors/runtime_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "errors/error_text.h"
#include "errors_fixture.h"

namespace zemp {
namespace {

using testing::ErrorsTest;

// io marks the cases expected to be shown as disk errors rather than under another title.
struct FailureCase {
  const char* name;
  std::function<void()> raise;
  std::uint16_t code;
  bool io;
};

// ENOENT gives 2 both as system_error and as filesystem_error, whatever the category. EACCES gives
// 5, ENOSPC 101, and allocation failures 203. Anything unrecognised gives 204, even a thrown int.
std::vector<FailureCase> FailureCases() {
  return {
      {"bad_alloc", [] { throw std::bad_alloc(); }, 203, false},
      {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, 203, false},
      {"out_of_range", [] { (void)std::vector<int>(3).at(5); }, 201, false},
      {"missing file", [] { throw std::system_error(ENOENT, std::generic_category(), "open"); }, 2, true},
      {"access", [] { throw std::system_error(EACCES, std::system_category(), "open"); }, 5, true},
      {"disk full", [] { throw std::system_error(ENOSPC, std::generic_category()); }, 101, true},
      {"filesystem", [] {
         throw std::filesystem::filesystem_error("copy", std::error_code(ENOENT, std::generic_category()));
       }, 2, true},
      {"stream", [] { throw std::ios_base::failure("stream"); }, 204, false},
      {"runtime_error", [] { throw std::runtime_error("odd"); }, 204, false},
      {"not an exception", [] { throw 42; }, 204, false},
  };
}

TEST(RuntimeFailureForTest, EachExceptionMapsToItsCode) {
  for (const auto& c : FailureCases()) {
    // The exception is kept as an exception_ptr because that is what RuntimeFailureFor takes.
    std::exception_ptr error;
    try {
      c.raise();
    } catch (...) {
      error = std::current_exception();
    }
    // Fails if a lambda did not throw, for example if at(5) on three elements stopped throwing.
    ASSERT_TRUE(error) << c.name;
    const RuntimeFailure failure = RuntimeFailureFor(error);
    EXPECT_EQ(failure.code, c.code) << c.name;
    EXPECT_EQ(failure.io, c.io) << c.name;
  }
}

class RuntimeErrorsTest : public ErrorsTest {
 protected:
  // Runs body through the top-level handler; the box's rows are captured while it waits.
  int Run(const std::function<void()>& body) {
    // The action runs when the handler waits for a key. Rows 10, 12, 13 and 14 hold the title,
    // source, code and description.
    con.PushAction([this] {
      title_row = con.RowText(10);
      source_row = con.RowText(12);
      code_row = con.RowText(13);
      description_row = con.RowText(14);
      boxed = true;
    });
    // This key ends the box's wait; without a queued key the read fails inside the handler (see
    // the last but one test).
    con.PushKey(0x1C0D);
    // The exit processing counts its runs, so tests can check that it ran exactly once.
    return RunMainBody(body, [this] {
      CloseAllFiles();
      ++exit_processing_runs;
    });
  }

  std::string title_row, source_row, code_row, description_row;
  bool boxed = false;
  int exit_processing_runs = 0;
};

TEST_F(RuntimeErrorsTest, EscapingExceptionsAreShownWithTheirCodeAndEndWithExitCodeOne) {
  for (const auto& c : FailureCases()) {
    // The fixture lives across the whole loop, so the flags are reset for each case.
    boxed = false;
    exit_processing_runs = 0;
    EXPECT_EQ(Run(c.raise), kFailureExitCode) << c.name;
    EXPECT_TRUE(boxed) << c.name;
    EXPECT_EQ(exit_processing_runs, 1) << c.name;
    // For code 2 this gives "2 - $", which the row shows as ":  2 - $0002".
    const std::string code_text = std::to_string(c.code) + " - $";
    EXPECT_NE(code_row.find(":  " + code_text), std::string::npos) << c.name << ": " << code_row;
    EXPECT_NE(description_row.find(":  " + ErrorText(c.code)), std::string::npos) << c.name;
    EXPECT_EQ(WindowCount(), 0);
  }
}

TEST_F(RuntimeErrorsTest, IoErrorIsADiskErrorNamingTheFailure) {
  EXPECT_EQ(Run([] { throw std::system_error(ENOENT, std::generic_category(), "READER.INI"); }), kFailureExitCode);
  EXPECT_NE(title_row.find(" Disk Error "), std::string::npos) << title_row;
  EXPECT_NE(code_row.find("2 - $0002"), std::string::npos);
  EXPECT_NE(description_row.find("File not found "), std::string::npos);
  EXPECT_NE(source_row.find("READER.INI"), std::string::npos) << source_row;
}

TEST_F(RuntimeErrorsTest, OutOfMemoryIsAMemoryError) {
  EXPECT_EQ(Run([] { throw std::bad_alloc(); }), kFailureExitCode);
  EXPECT_NE(title_row.find(" Memory Error "), std::string::npos) << title_row;
  EXPECT_NE(description_row.find("Heap overflow error "), std::string::npos);
}

TEST_F(RuntimeErrorsTest, ActionAndRetryComeFromTheLastContext) {
  // The action text of this context reaches row 16, while the source is replaced by the
  // exception's message.
  SetErrorContext("Closefile - C:\\X", ActionText(), false);
  std::string action_row;
  con.PushAction([&] { action_row = con.RowText(16); });
  con.PushKey(0x1C0D);
  EXPECT_EQ(RunMainBody([] { throw std::runtime_error("broken"); }, {}), kFailureExitCode);
  EXPECT_NE(action_row.find("Print Screen And Notify TULMEX"), std::string::npos) << action_row;
  EXPECT_EQ(CurrentErrorContext().source, "broken");
}

TEST_F(RuntimeErrorsTest, ProgramExitAndNormalEndPassTheirCodeWithoutABox) {
  // ProgramExit's code passes through unchanged, and a normal end returns 0; exit processing still
  // runs in both cases.
  EXPECT_EQ(Run([] { throw ProgramExit{3}; }), 3);
  EXPECT_EQ(Run([] {}), 0);
  EXPECT_FALSE(boxed);
  EXPECT_EQ(exit_processing_runs, 2);
  EXPECT_EQ(con.Bells(), 0);
}

TEST_F(RuntimeErrorsTest, WithoutTheHookTheRunTimeEndsWithItsMessage) {
  InstallRuntimeErrorHook(false, nullptr);
  // Drains earlier notes, so the next call returns only this run's note.
  TakeExitNotes();
  const int code = Run([] { throw std::runtime_error("odd"); });
  // The message waits for the terminal's restore, to go to standard error then.
  EXPECT_EQ(code, kFailureExitCode);
  EXPECT_EQ(TakeExitNotes(), std::vector<std::string>{"Runtime error 204 at 0000:0000."});
  EXPECT_FALSE(boxed);
  EXPECT_EQ(exit_processing_runs, 1);
  // Enabling again brings the registered handler back.
  InstallRuntimeErrorHook(true, RuntimeErrorHandler);
  EXPECT_EQ(Run([] { throw std::runtime_error("odd"); }), kFailureExitCode);
  EXPECT_TRUE(boxed);
}

TEST_F(RuntimeErrorsTest, AFailureInsideTheBoxEndsAsTheRunTimeWould) {
  // No key for the box: reading one fails inside the handler.
  TakeExitNotes();
  // No key is queued, so the fallback note still carries code 203 from bad_alloc.
  const int code = RunMainBody([] { throw std::bad_alloc(); }, [this] { ++exit_processing_runs; });
  EXPECT_EQ(code, kFailureExitCode);
  EXPECT_EQ(TakeExitNotes(), std::vector<std::string>{"Runtime error 203 at 0000:0000."});
  EXPECT_EQ(exit_processing_runs, 1);
}

TEST_F(RuntimeErrorsTest, AFailingExitProcessingDoesNotEscape) {
  // The ProgramExit code 0 is still returned although exit processing throws.
  EXPECT_EQ(RunMainBody([] { throw ProgramExit{0}; }, [] { throw std::runtime_error("exit"); }), 0);
}

}  // namespace
}  // namespace zemp
