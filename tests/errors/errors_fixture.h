#pragma once
// Every errors test: an in-memory console and fake clock with the UI modules started, a temporary
// directory that is both the current directory and drive C:, and error reporting started afresh
// for the test with what a program's run installs at its start in force (its action text,
// the error box for file failures and run-time errors).
#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_dir.h"
#include "../ui/ui_fixture.h"
#include "collection/error_box.h"
#include "errors/error_context.h"
#include "errors/error_reporting.h"
#include "errors/open_files.h"
#include "errors/runtime_errors.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "platform/process.h"
#include "ui/keyboard.h"

namespace zemp::testing {

inline constexpr char kNotifyAction[] = "Print Screen And Notify TULMEX";

class ErrorsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetDriveRoot(tmp.path());
    // As a program's run does at its start.
    SetActionText(kNotifyAction);
    SetFileFailureHandler(ShowFileFailure);
    InstallRuntimeErrorHook(true, RuntimeErrorHandler);
  }

  // Runs f, which must end the program through ProgramExit; returns its code (-1 otherwise).
  template <typename F>
  int ExitCodeOf(F&& f) {
    try {
      f();
    } catch (const ProgramExit& e) {
      return e.code;
    }
    return -1;
  }

  TempDir tmp;
  ProcessOverrides process_overrides;
  // Ends before the directory goes, closing what the test left open.
  ErrorReportingScope error_reporting;
};

}  // namespace zemp::testing
