/*
 * Checks the error log. ErrorLogEntry must build a six-line entry whose lines each end in CRLF.
 * LAST.ERR stays unwritten until logging is switched on, and then each shown error appends one
 * entry to it. A shown error logs the context's code and the run-time address. A log that cannot
 * be written is skipped without stopping the program. The fixed clock and own program path make
 * the Date and Prog lines predictable.
 */
#include "errors/error_log.h"

#include <gtest/gtest.h>

#include <string>

#include "errors_fixture.h"

namespace zemp {
namespace {

using testing::ErrorsTest;

class ErrorLogTest : public ErrorsTest {
 protected:
  void SetUp() override {
    ErrorsTest::SetUp();
    // The date reads 27 August 1994 at 13:05. The last field is the weekday: 6 here gives
    // Saturday, and 0 in the second test gives Sunday. Hour 13 prints as 1:05 pm.
    clock.SetDate({1994, 8, 27, 13, 5, 0, 6});
    // Fixes the Prog line to C:\ZEMPUPD.EXE, a host file inside the temporary drive C:.
    OverrideOwnHostPath(tmp.Host("ZEMPUPD.EXE"));
  }
  // A box for a file that was not found, closed with a key; the program ends.
  void BoxForMissingFile(const std::string& name) {
    RecordDosError(kDosFileNotFound);
    SetErrorContext("OpenUntypefile - " + name, ActionText(), false);
    SetPendingErrorCode(kDosFileNotFound);
    // Enter dismisses the box. Without a queued key, the box would read from an empty script and
    // throw.
    con.PushKey(0x1C0D);
    EXPECT_EQ(ExitCodeOf([] { ShowError(); }), kFailureExitCode);
  }
};

TEST_F(ErrorLogTest, EntryHasSixLines) {
  // Code 2 appears once in decimal and once after $ as four zero-padded hex digits.
  EXPECT_EQ(ErrorLogEntry("OpenUntypefile - C:\\CRT.ZMP", 2, "0000:0000"),
            "Date   : Saturday  August 27, 1994 1:05 pm\r\n"
            "Prog   : C:\\ZEMPUPD.EXE\r\n"
            "Source : OpenUntypefile - C:\\CRT.ZMP\r\n"
            "Error  : 2 ,$0002\r\n"
            "Addr   : 0000:0000\r\n"
            "\r\n");
  // 10465 is 0x28E1, so the hex field shows $28E1.
  EXPECT_NE(ErrorLogEntry("x", 10465, "0000:0000").find("Error  : 10465 ,$28E1\r\n"),
            std::string::npos);
}

TEST_F(ErrorLogTest, OffByDefaultNothingIsWritten) {
  EXPECT_FALSE(WriteErrorLog());
  BoxForMissingFile("C:\\CRT.ZMP");
  // The box ran and the program ended, yet no log file appears while logging is off.
  EXPECT_FALSE(tmp.Exists("LAST.ERR"));
}

TEST_F(ErrorLogTest, SwitchedOnTheFirstErrorCreatesTheLogAndTheSecondAppends) {
  SetWriteErrorLog(true);
  BoxForMissingFile("C:\\CRT.ZMP");
  const std::string first =
      "Date   : Saturday  August 27, 1994 1:05 pm\r\n"
      "Prog   : C:\\ZEMPUPD.EXE\r\n"
      "Source : OpenUntypefile - C:\\CRT.ZMP\r\n"
      "Error  : 2 ,$0002\r\n"
      "Addr   : 0000:0000\r\n"
      "\r\n";
  EXPECT_EQ(tmp.ReadFile("LAST.ERR"), first);
  // A time just after midnight prints in the 12-hour form, as 12:15 am.
  clock.SetDate({1994, 8, 28, 0, 15, 0, 0});
  BoxForMissingFile("C:\\DOS.ZMP");
  EXPECT_EQ(tmp.ReadFile("LAST.ERR"), first +
                                          "Date   : Sunday  August 28, 1994 12:15 am\r\n"
                                          "Prog   : C:\\ZEMPUPD.EXE\r\n"
                                          "Source : OpenUntypefile - C:\\DOS.ZMP\r\n"
                                          "Error  : 2 ,$0002\r\n"
                                          "Addr   : 0000:0000\r\n"
                                          "\r\n");
}

TEST_F(ErrorLogTest, LoggedCodeIsTheShownCodeAndTheRunTimeAddress) {
  SetWriteErrorLog(true);
  // Sets the run-time address directly. The Addr line takes it from here, while the Source line
  // takes the context text.
  RunTime().error_segment = 0x1A2B;
  RunTime().error_offset = 0x00FF;
  SetErrorContext("1A2B:00FF", "", false);
  // The code set on the context after SetErrorContext is the one logged: 200 becomes $00C8.
  CurrentErrorContext().code = 200;
  con.PushKey(0x1C0D);
  EXPECT_EQ(ExitCodeOf([] { ShowError(); }), kFailureExitCode);
  const std::string log = tmp.ReadFile("LAST.ERR");
  EXPECT_NE(log.find("Source : 1A2B:00FF\r\nError  : 200 ,$00C8\r\nAddr   : 1A2B:00FF\r\n"),
            std::string::npos)
      << log;
}

TEST_F(ErrorLogTest, ALogThatCannotBeWrittenIsSkipped) {
  SetWriteErrorLog(true);
  // A directory named LAST.ERR stands where the log file would go, so the log cannot be opened as
  // a file.
  tmp.MakeDir("LAST.ERR");
  BoxForMissingFile("C:\\CRT.ZMP");  // still ends the program normally
  // The failure is reported as false rather than thrown or shown in a box.
  EXPECT_FALSE(AppendErrorLog("x", 2, "0000:0000"));
}

}  // namespace
}  // namespace zemp
