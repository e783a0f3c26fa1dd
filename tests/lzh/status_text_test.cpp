/*
 * Checks StatusText against a table of codes and their messages, with each row run as its own
 * parameterised test. It also checks that codes missing from the table print as "Unknown error
 * code" followed by the full number. The rows show that 0 and 10000 both give "Ok". Some codes
 * 10000 higher share a text, as 19962 with 9962 and 19963 with 9963, while 19999 stays unknown.
 */
#include "lzh/status_text.h"

#include <gtest/gtest.h>

namespace zemp {
namespace {

// One expected pairing of a status code with the exact text StatusText must return for it.
struct Row {
  std::uint16_t code;
  const char* text;
};

class StatusTextRows : public ::testing::TestWithParam<Row> {};

// Each row becomes a separate test case, so a wrong text is reported with the code that produced
// it.
TEST_P(StatusTextRows, GivesTheRowText) { EXPECT_EQ(StatusText(GetParam().code), GetParam().text); }

// Table is the prefix gtest puts in front of each generated test name; the rows include
// misspellings such as "Incomming", which must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusTextRows,
    ::testing::Values(Row{0, "Ok"}, Row{10000, "Ok"}, Row{2, "File not found"}, Row{3, "Path not found"},
                      Row{4, "Too many open files"}, Row{5, "File access denied"},
                      Row{6, "Invalid file handle"}, Row{8, "Insufficient memory"},
                      Row{15, "Invalid drive"}, Row{18, "No more files"},
                      Row{100, "Attempt to read beyond end of file"}, Row{101, "Disk is full"},
                      Row{102, "File not Assigned"}, Row{106, "Invalid format for packed window"},
                      Row{150, "Disk is write-protected"}, Row{162, "General failure"},
                      Row{2900, "Cannot open port, no slots available"},
                      Row{2926, "User aborted while waiting"},
                      Row{2941, "Failed to open or write to the trace file"},
                      Row{8909, "No end of list marker found in file list"},
                      Row{9911, "Incomming file already exists"},
                      Row{9918, "ASCII receive - Press <ESC> to end"},
                      Row{9950, "Modem returned error (or other misc errors)"},
                      Row{19906, "No matching files in protocol transmit"},
                      Row{19960, "Unknown compression method"},
                      Row{9961, "Cannot extract, file is encrypted"},
                      Row{19962, "Bad CRC, file is probably corrupted"},
                      Row{9962, "Bad CRC, file is probably corrupted"},
                      Row{9963, "Unable to create output file"},
                      Row{19963, "Unable to create output file"},
                      Row{9964, "Bad archive file format"}, Row{9965, "Not an LZH file"},
                      Row{9966, "Not a ZIP file"}));

// Covers codes between known rows, the smallest unknown code, and the 16-bit maximum, all printed
// in decimal after the fixed prefix.
TEST(StatusText, UnknownCodesPrintTheFullCode) {
  EXPECT_EQ(StatusText(9967), "Unknown error code 9967");
  EXPECT_EQ(StatusText(9946), "Unknown error code 9946");  // between two modem rows
  EXPECT_EQ(StatusText(1), "Unknown error code 1");
  EXPECT_EQ(StatusText(19999), "Unknown error code 19999");  // not reduced modulo 10000
  EXPECT_EQ(StatusText(65535), "Unknown error code 65535");
}

}  // namespace
}  // namespace zemp
