#pragma once
// Every errors test: an in-memory console and fake clock with the UI modules started, a temporary
// directory that is both the current directory and drive C:, and the error handler and open-file
// table started as the programs start them (the collection's action text and its file failure
// handler, the error box, in force).
#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_dir.h"
#include "../ui/ui_fixture.h"
#include "errors/error_box.h"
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
    ResetDosErrors();
    StartErrorHandler();
    StartOpenFiles();
    SetActionText(kNotifyAction);
    SetFileFailureHandler(ShowFileFailure);  // as the collection module's start-up does
  }
  void TearDown() override {
    SetFileFailureHandler({});
    StartOpenFiles();  // closes what the test left open
    UiTest::TearDown();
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
};

}  // namespace zemp::testing
