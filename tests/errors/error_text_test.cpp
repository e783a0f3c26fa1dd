/*
 * Checks the error description and category tables. ErrorText must give each listed code's text
 * byte for byte, trailing blanks included. Any other code must get a right-aligned "Unknown error
 * #" text. ErrorCategory must map each code range to its category number and every other code to
 * 0. CategoryTitle must give each category's padded title, with a fallback title for categories
 * that have none. The arrays below hold the expected values and drive the loops.
 */
#include "errors/error_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zemp {
namespace {

// One expected row of the description table. Codes are kept as int so the table reads plainly, and
// are cast to the 16-bit code type at the call.
struct TextCase {
  int code;
  // The expected text, compared as a whole against ErrorText's result. Padding blanks inside the
  // quotes therefore count.
  const char* text;
};

// Every code that has a description.
const TextCase kDescribed[] = {
    {1, "Invalid DOS Function Number"},
    {2, "File not found "},
    {3, "Path not found "},
    {4, "Too many open files "},
    {5, "File access denied "},
    {6, "Invalid file handle "},
    {7, "Memory Control Block Destroyed"},
    {8, "Not Enough Memory"},
    {9, "Invalid Memory Block Address"},
    {10, "Environment Scrambled"},
    {11, "Bad Program EXE File"},
    {12, "Invalid file access mode"},
    {13, "Invalid Data"},
    {14, "Unknown Unit"},
    {15, "Invalid drive number "},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "Disk Read/Write Error"},
    {19, "Disk Write-Protected"},
    {20, "Unknown Unit"},
    {21, "Drive Not Ready"},
    {22, "Unknown Command"},
    {23, "Data CRC Error"},
    {24, "Bad Request Structure Length"},
    {25, "Seek Error"},
    {26, "Unknown Media Type"},
    {27, "Sector Not Found"},
    {28, "Printer Out Of Paper"},
    {29, "Disk Write Error"},
    {30, "Disk Read Error"},
    {31, "General Failure"},
    {32, "Sharing Violation"},
    {33, "Lock Violation"},
    {34, "Invalid Disk Change"},
    {35, "File Control Block Gone"},
    {36, "Sharing Buffer Exceeded"},
    {50, "Unsupported Network Request"},
    {51, "Remote Machine Not Listening"},
    {52, "Duplicate Network Name"},
    {53, "Network Name NOT Found"},
    {54, "Network BUSY"},
    {55, "Device No Longer Exists On NETWORK"},
    {56, "NetBIOS Command Limit Exceeded"},
    {57, "Adapter Hardware ERROR"},
    {58, "Incorrect Response From NETWORK"},
    {59, "Unexpected NETWORK Error"},
    {60, "Remote Adapter Incompatible"},
    {61, "Print QUEUE FULL"},
    {62, "No space For Print File"},
    {63, "Print File Cancelled"},
    {64, "Network Name Deleted"},
    {65, "Network Access Denied"},
    {66, "Incorrect Network Device Type"},
    {67, "Network Name Not Found"},
    {68, "Network Name Limit Exceeded"},
    {69, "NetBIOS session limit exceeded"},
    {70, "Filer Sharing temporarily paused"},
    {71, "Network Request Not Accepted"},
    {72, "Print or Disk File Paused"},
    {80, "File Already Exists"},
    {82, "Cannot Make Directory"},
    {83, "Fail On Critical Error"},
    {84, "Too Many Redirections"},
    {85, "Duplicate Redirection"},
    {86, "Invalid Password"},
    {87, "Invalid Parameter"},
    {88, "Network Device Fault"},
    {89, "Function Not Supported By NETWORK"},
    {90, "Required Component NOT Installed"},
    {94, "EMS Memory Swap Error"},
    {98, "Disk Full"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write_protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware Failure"},
    {163, "Sharing Confilct"},
    {200, "Division by zero "},
    {201, "Range check error "},
    {202, "Stack overflow error "},
    {203, "Heap overflow error "},
    {204, "Invalid pointer operation "},
    {205, "Floating point overflow "},
    {206, "Floating point underflow "},
    {207, "Invalid floating point operation "},
    {390, "Serial Port TIMEOUT"},
    {399, "Serial Port NOT Responding"},
    {1008, "EMS Memory Swap Error "},
    {9900, "Invalid path name"},
    {9901, "Too many open files"},
    {9902, "Current directory is full"},
    {9903, "File not found"},
    {9904, "Invalid handle"},
    {9905, "Read request exceeds 64K bytes"},
    {9906, "Write request exceeds 64K bytes"},
    {9908, "Invalid access code"},
    {10000, "Page buffer is smaller than \xAE" "MaxHeight\xAF"},
    {10001, "Serious I/O error occurred while in save mode"},
    {10002, "Serious I/O error occurred while in save mode"},
    {10003, "Serious I/O error occurred while in save mode"},
    {10004, "Serious I/O error occurred while in save mode"},
    {10005, "Serious I/O error occurred while in save mode"},
    {10006, "Serious I/O error occurred while in save mode"},
    {10007, "Serious I/O error occurred while in save mode"},
    {10008, "Serious I/O error occurred while in save mode"},
    {10009, "Serious I/O error occurred while in save mode"},
    {10010, "File defect, that can be corrected by rebuild"},
    {10020, "Record length less than 22 or more than 2147483647 bytes"},
    {10030, "Insufficient memory for Fileblock descriptor"},
    {10040, "Insufficient memory for Fileblock descriptor"},
    {10050, "Invalid number of keys specified"},
    {10055, "Key length too long"},
    {10060, "Too many keys, or file read error"},
    {10070, "File read error"},
    {10075, "File write error"},
    {10080, "Fileblock not open"},
    {10090, "Insufficient memory to allocate Fileblock"},
    {10100, "Insufficient memory to allocate Fileblock"},
    {10110, "Drive not ready"},
    {10120, "\xAE" "PageSize\xAF" " incompatible with Fileblock"},
    {10121, "\xAE" "MaxKeyLen\xAF" " too small"},
    {10125, "Passed key is too long"},
    {10130, "Record 0 must not be accessed"},
    {10135, "Record 0 must not be accessed"},
    {10140, "Access not possible, undefined error"},
    {10150, "Too less handles for flush in net"},
    {10160, "Fileblock not correctly closed"},
    {10164, "Invalid key number"},
    {10170, "Free record list corrupt"},
    {10180, "Attempt to repair Fileblock failed"},
    {10190, "Extend handle function requires DOS 3.3 or later"},
    {10191, "Insufficient memory for new file handle table"},
    {10192, "Unable to initialize new file handle table"},
    {10200, "No matching key found"},
    {10205, "Data record is currently locked"},
    {10210, "No key found and no larger keys available"},
    {10220, "Key to delete was not found"},
    {10230, "Cannot add duplicate key"},
    {10240, "No larger key found"},
    {10245, "No smaller key found"},
    {10250, "No larger key found"},
    {10255, "Sequential access not allowed"},
    {10260, "No smaller key found"},
    {10265, "Sequential access not allowed"},
    {10270, "No matching key and record number found"},
    {10280, "Index empty"},
    {10285, "Index empty"},
    {10303, "Out of workstation numbers"},
    {10305, "No access to log file"},
    {10310, "Network initialization error"},
    {10315, "Network exit error"},
    {10322, "Close of fileblock not possible because of a not removeable lock"},
    {10323, "Close of fileblock not possible because of a not removeable lock"},
    {10330, "Fileblock lock attempt failed"},
    {10332, "Fileblock readlock attempt failed"},
    {10335, "Record lock attempt failed"},
    {10337, "Insufficient memory for lock list"},
    {10340, "Fileblock unlock attempt failed"},
    {10341, "Fileblock unlock attempt failed"},
    {10342, "Fileblock unlock attempt failed"},
    {10345, "Record unlock attempt failed"},
    {10355, "A lock prevents the operation"},
    {10356, "Insufficient memory to allocate Fileblock"},
    {10397, "A lock prevents the doing"},
    {10398, "Insufficient memory for linked lock list"},
    {10399, "A lock prevents the operation"},
    {10410, "Data file not found"},
    {10411, "Insufficient heap space for work buffers"},
    {10412, "Record section length exceeds 64K"},
    {10415, "Too much records"},
    {10420, "Relative position or scale invalid"},
    {10425, "Relative position or scale invalid"},
    {10430, "No repair in read only mode"},
    {10435, "Tree page greater than 16k"},
    {10440, "No creating of dialog file in read only mode"},
    {10445, "Invalid fileblock"},
    {10450, "Initialization already done"},
    {10455, "Initialization not yet done"},
    {10460, "Reorganization aborted"},
    {10465, ".SAV File already Exists !!"},
};

// Walks the whole expected table. A row missing from ErrorText shows up as an unknown-error text
// that does not match.
TEST(ErrorTextTest, EveryDescribedCodeGivesItsText) {
  for (const auto& c : kDescribed) {
    // The cast is lossless because every listed code is at most 10465. The streamed code names the
    // failing row, since a loop assertion otherwise shows only the two texts.
    EXPECT_EQ(ErrorText(static_cast<std::uint16_t>(c.code)), c.text) << "code " << c.code;
  }
}

// Codes absent from the description table must get a fallback text, not an empty string or a
// neighbour's text.
TEST(ErrorTextTest, CodesWithoutRowGiveUnknownErrorRightAlignedInThreeColumns) {
  // The set of described codes guards the probe list: it proves each probe really falls in a gap.
  std::set<int> described;
  for (const auto& c : kDescribed) described.insert(c.code);
  // Gaps between and around the described ranges.
  for (int code : {0, 37, 49, 73, 79, 81, 91, 93, 95, 97, 99, 107, 149, 164, 199, 208, 300, 389,
                   391, 1007, 1009, 9899, 9907, 9909, 10011, 10999, 11000, 65535}) {
    // ASSERT stops the test at once, because a described code among the probes would make the
    // checks below test the wrong thing.
    ASSERT_EQ(described.count(code), 0u) << code;
  }
  // The number is right-aligned in three columns, so 0 gets two leading blanks and a blank always
  // follows the number.
  EXPECT_EQ(ErrorText(0), "Unknown error #  0 ");
  // 37 gets one leading blank. The trailing blank stays in every case.
  EXPECT_EQ(ErrorText(37), "Unknown error # 37 ");
  EXPECT_EQ(ErrorText(99), "Unknown error # 99 ");
  // 300 fills all three columns, so no leading blank remains.
  EXPECT_EQ(ErrorText(300), "Unknown error #300 ");
  // Four- and five-digit codes do not fit the width. They print in full with no padding and no
  // truncation.
  EXPECT_EQ(ErrorText(9907), "Unknown error #9907 ");
  EXPECT_EQ(ErrorText(10011), "Unknown error #10011 ");
  // 65535 is the largest 16-bit code and still prints in full.
  EXPECT_EQ(ErrorText(65535), "Unknown error #65535 ");
}

// Bytes above 0x7F in these texts are compared as raw bytes, with no encoding conversion between
// the table and the result.
TEST(ErrorTextTest, AngleQuotesAreCodePage437Bytes) {
  // Written as one literal here, but it must equal the split literal in the table byte for byte.
  EXPECT_EQ(ErrorText(10000), "Page buffer is smaller than \xAEMaxHeight\xAF");
  // Built from pieces with std::string, so the comparison is between two std::string values of the
  // same bytes.
  EXPECT_EQ(ErrorText(10121), std::string("\xAE") + "MaxKeyLen\xAF too small");
}

// An inclusive range of codes, from through to, and the category every code in it must have. A
// single-code row has from equal to to.
struct CategoryCase {
  int from, to, category;
};

// Every row of the category table, with the first and last code of each range.
const CategoryCase kCategoryRows[] = {
    {94, 94, 5},       {201, 207, 5},     {1008, 1008, 5},  {98, 98, 1},     {100, 105, 1},
    {150, 152, 1},     {155, 158, 1},     {160, 161, 1},    {159, 159, 4},   {390, 390, 4},
    {399, 399, 4},     {163, 163, 10},    {9900, 10999, 50}, {106, 106, 100}, {153, 154, 100},
    {162, 162, 100},   {200, 200, 100},
};

// Checks each code inside every range, not only the range ends, so a gap inside a range would
// fail.
TEST(ErrorCategoryTest, EveryRowOfTheTable) {
  for (const auto& row : kCategoryRows) {
    // The range 9900..10999 alone checks 1100 codes. Codes in it without a description, such as
    // 10011, still have category 50.
    for (int code = row.from; code <= row.to; ++code) {
      // The streamed code names the first code that breaks its row.
      EXPECT_EQ(ErrorCategory(static_cast<std::uint16_t>(code)), row.category) << "code " << code;
    }
  }
}

// Probes sit just outside the range edges and include described codes. Codes 1, 2, 5 and 50 have
// texts but no category.
TEST(ErrorCategoryTest, AllOtherCodesHaveNone) {
  for (int code : {0, 1, 2, 5, 50, 93, 95, 97, 99, 107, 149, 164, 199, 208, 300, 389, 400, 1007,
                   1009, 9899, 11000, 65535}) {
    EXPECT_EQ(ErrorCategory(static_cast<std::uint16_t>(code)), 0) << "code " << code;
  }
}

// Titles keep their exact leading and trailing blanks. Category 3's title ends with two blanks.
TEST(ErrorCategoryTest, TitlesHaveTheirBlanks) {
  // Local table pairing a category number with its expected title.
  const struct {
    int category;
    const char* title;
  } kTitles[] = {
      {1, " Disk Error "},           {2, " Disk Error "},          {3, " Network Error  "},
      {4, " Serial Device Error "},  {5, " Memory Error "},        {10, " Network Problem "},
      {50, " Filer Problem "},       {0, " Catastrophic Error "},  {100, " Catastrophic Error "},
      {6, " Catastrophic Error "},   {-1, " Catastrophic Error "},
  };
  // Categories 1 and 2 share the disk title. 0, 6, 100 and -1 all give the catastrophic title, so
  // the fallback covers negative and unlisted numbers alike.
  for (const auto& t : kTitles) EXPECT_EQ(CategoryTitle(t.category), t.title) << t.category;
}

}  // namespace
}  // namespace zemp
