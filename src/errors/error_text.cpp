/*
 * Maps numeric error codes to the description and the category the error box shows. Both tables
 * are lists of inclusive code ranges searched from the front, where the first row containing the
 * code wins. ErrorText falls back to a generated "Unknown error" text and ErrorCategory to
 * kCategoryNone, and CategoryTitle turns a category into the box title. ShowError calls ErrorText
 * for every code it shows, calls ErrorCategory only when the operating system's locus gave none,
 * and then calls CategoryTitle.
 */
#include "errors/error_text.h"

#include <algorithm>
#include <iterator>

#include "util/strings.h"

namespace zemp {
namespace {

// A row with from equal to to names one code; a wider row such as 10001..10009 gives one text to
// every code in it.
struct TextRow {
  std::uint16_t from, to;  // inclusive range of codes
  const char* text;
};

// Sorted by code; bytes 0xAE and 0xAF are the code page 437 angle quotes.
constexpr TextRow kTexts[] = {
    {1, 1, "Invalid DOS Function Number"},
    {2, 2, "File not found "},
    {3, 3, "Path not found "},
    {4, 4, "Too many open files "},
    {5, 5, "File access denied "},
    {6, 6, "Invalid file handle "},
    {7, 7, "Memory Control Block Destroyed"},
    {8, 8, "Not Enough Memory"},
    {9, 9, "Invalid Memory Block Address"},
    {10, 10, "Environment Scrambled"},
    {11, 11, "Bad Program EXE File"},
    {12, 12, "Invalid file access mode"},
    {13, 13, "Invalid Data"},
    {14, 14, "Unknown Unit"},
    {15, 15, "Invalid drive number "},
    {16, 16, "Cannot remove current directory"},
    {17, 17, "Cannot rename across drives"},
    {18, 18, "Disk Read/Write Error"},
    {19, 19, "Disk Write-Protected"},
    {20, 20, "Unknown Unit"},
    {21, 21, "Drive Not Ready"},
    {22, 22, "Unknown Command"},
    {23, 23, "Data CRC Error"},
    {24, 24, "Bad Request Structure Length"},
    {25, 25, "Seek Error"},
    {26, 26, "Unknown Media Type"},
    {27, 27, "Sector Not Found"},
    {28, 28, "Printer Out Of Paper"},
    {29, 29, "Disk Write Error"},
    {30, 30, "Disk Read Error"},
    {31, 31, "General Failure"},
    {32, 32, "Sharing Violation"},
    {33, 33, "Lock Violation"},
    {34, 34, "Invalid Disk Change"},
    {35, 35, "File Control Block Gone"},
    {36, 36, "Sharing Buffer Exceeded"},
    {50, 50, "Unsupported Network Request"},
    {51, 51, "Remote Machine Not Listening"},
    {52, 52, "Duplicate Network Name"},
    {53, 53, "Network Name NOT Found"},
    {54, 54, "Network BUSY"},
    {55, 55, "Device No Longer Exists On NETWORK"},
    {56, 56, "NetBIOS Command Limit Exceeded"},
    {57, 57, "Adapter Hardware ERROR"},
    {58, 58, "Incorrect Response From NETWORK"},
    {59, 59, "Unexpected NETWORK Error"},
    {60, 60, "Remote Adapter Incompatible"},
    {61, 61, "Print QUEUE FULL"},
    {62, 62, "No space For Print File"},
    {63, 63, "Print File Cancelled"},
    {64, 64, "Network Name Deleted"},
    {65, 65, "Network Access Denied"},
    {66, 66, "Incorrect Network Device Type"},
    {67, 67, "Network Name Not Found"},
    {68, 68, "Network Name Limit Exceeded"},
    {69, 69, "NetBIOS session limit exceeded"},
    {70, 70, "Filer Sharing temporarily paused"},
    {71, 71, "Network Request Not Accepted"},
    {72, 72, "Print or Disk File Paused"},
    {80, 80, "File Already Exists"},
    {82, 82, "Cannot Make Directory"},
    {83, 83, "Fail On Critical Error"},
    {84, 84, "Too Many Redirections"},
    {85, 85, "Duplicate Redirection"},
    {86, 86, "Invalid Password"},
    {87, 87, "Invalid Parameter"},
    {88, 88, "Network Device Fault"},
    {89, 89, "Function Not Supported By NETWORK"},
    {90, 90, "Required Component NOT Installed"},
    {94, 94, "EMS Memory Swap Error"},
    {98, 98, "Disk Full"},
    {100, 100, "Disk read error"},
    {101, 101, "Disk write error"},
    {102, 102, "File not assigned"},
    {103, 103, "File not open"},
    {104, 104, "File not open for input"},
    {105, 105, "File not open for output"},
    {106, 106, "Invalid numeric format"},
    {150, 150, "Disk is write_protected"},
    {151, 151, "Unknown unit"},
    {152, 152, "Drive not ready"},
    {153, 153, "Unknown command"},
    {154, 154, "CRC error in data"},
    {155, 155, "Bad drive request structure length"},
    {156, 156, "Disk seek error"},
    {157, 157, "Unknown media type"},
    {158, 158, "Sector not found"},
    {159, 159, "Printer out of paper"},
    {160, 160, "Device write fault"},
    {161, 161, "Device read fault"},
    {162, 162, "Hardware Failure"},
    {163, 163, "Sharing Confilct"},
    {200, 200, "Division by zero "},
    {201, 201, "Range check error "},
    {202, 202, "Stack overflow error "},
    {203, 203, "Heap overflow error "},
    {204, 204, "Invalid pointer operation "},
    {205, 205, "Floating point overflow "},
    {206, 206, "Floating point underflow "},
    {207, 207, "Invalid floating point operation "},
    {390, 390, "Serial Port TIMEOUT"},
    {399, 399, "Serial Port NOT Responding"},
    {1008, 1008, "EMS Memory Swap Error "},
    {9900, 9900, "Invalid path name"},
    {9901, 9901, "Too many open files"},
    {9902, 9902, "Current directory is full"},
    {9903, 9903, "File not found"},
    {9904, 9904, "Invalid handle"},
    {9905, 9905, "Read request exceeds 64K bytes"},
    {9906, 9906, "Write request exceeds 64K bytes"},
    {9908, 9908, "Invalid access code"},
    {10000, 10000, "Page buffer is smaller than \xAE" "MaxHeight\xAF"},
    {10001, 10009, "Serious I/O error occurred while in save mode"},
    {10010, 10010, "File defect, that can be corrected by rebuild"},
    {10020, 10020, "Record length less than 22 or more than 2147483647 bytes"},
    {10030, 10030, "Insufficient memory for Fileblock descriptor"},
    {10040, 10040, "Insufficient memory for Fileblock descriptor"},
    {10050, 10050, "Invalid number of keys specified"},
    {10055, 10055, "Key length too long"},
    {10060, 10060, "Too many keys, or file read error"},
    {10070, 10070, "File read error"},
    {10075, 10075, "File write error"},
    {10080, 10080, "Fileblock not open"},
    {10090, 10090, "Insufficient memory to allocate Fileblock"},
    {10100, 10100, "Insufficient memory to allocate Fileblock"},
    {10110, 10110, "Drive not ready"},
    {10120, 10120, "\xAE" "PageSize\xAF" " incompatible with Fileblock"},
    {10121, 10121, "\xAE" "MaxKeyLen\xAF" " too small"},
    {10125, 10125, "Passed key is too long"},
    {10130, 10130, "Record 0 must not be accessed"},
    {10135, 10135, "Record 0 must not be accessed"},
    {10140, 10140, "Access not possible, undefined error"},
    {10150, 10150, "Too less handles for flush in net"},
    {10160, 10160, "Fileblock not correctly closed"},
    {10164, 10164, "Invalid key number"},
    {10170, 10170, "Free record list corrupt"},
    {10180, 10180, "Attempt to repair Fileblock failed"},
    {10190, 10190, "Extend handle function requires DOS 3.3 or later"},
    {10191, 10191, "Insufficient memory for new file handle table"},
    {10192, 10192, "Unable to initialize new file handle table"},
    {10200, 10200, "No matching key found"},
    {10205, 10205, "Data record is currently locked"},
    {10210, 10210, "No key found and no larger keys available"},
    {10220, 10220, "Key to delete was not found"},
    {10230, 10230, "Cannot add duplicate key"},
    {10240, 10240, "No larger key found"},
    {10245, 10245, "No smaller key found"},
    {10250, 10250, "No larger key found"},
    {10255, 10255, "Sequential access not allowed"},
    {10260, 10260, "No smaller key found"},
    {10265, 10265, "Sequential access not allowed"},
    {10270, 10270, "No matching key and record number found"},
    {10280, 10280, "Index empty"},
    {10285, 10285, "Index empty"},
    {10303, 10303, "Out of workstation numbers"},
    {10305, 10305, "No access to log file"},
    {10310, 10310, "Network initialization error"},
    {10315, 10315, "Network exit error"},
    {10322, 10322, "Close of fileblock not possible because of a not removeable lock"},
    {10323, 10323, "Close of fileblock not possible because of a not removeable lock"},
    {10330, 10330, "Fileblock lock attempt failed"},
    {10332, 10332, "Fileblock readlock attempt failed"},
    {10335, 10335, "Record lock attempt failed"},
    {10337, 10337, "Insufficient memory for lock list"},
    {10340, 10342, "Fileblock unlock attempt failed"},
    {10345, 10345, "Record unlock attempt failed"},
    {10355, 10355, "A lock prevents the operation"},
    {10356, 10356, "Insufficient memory to allocate Fileblock"},
    {10397, 10397, "A lock prevents the doing"},
    {10398, 10398, "Insufficient memory for linked lock list"},
    {10399, 10399, "A lock prevents the operation"},
    {10410, 10410, "Data file not found"},
    {10411, 10411, "Insufficient heap space for work buffers"},
    {10412, 10412, "Record section length exceeds 64K"},
    {10415, 10415, "Too much records"},
    {10420, 10420, "Relative position or scale invalid"},
    {10425, 10425, "Relative position or scale invalid"},
    {10430, 10430, "No repair in read only mode"},
    {10435, 10435, "Tree page greater than 16k"},
    {10440, 10440, "No creating of dialog file in read only mode"},
    {10445, 10445, "Invalid fileblock"},
    {10450, 10450, "Initialization already done"},
    {10455, 10455, "Initialization not yet done"},
    {10460, 10460, "Reorganization aborted"},
    {10465, 10465, ".SAV File already Exists !!"},
};

// Pairs an inclusive code range with one category; rows here often span several codes, such as
// 201..207.
struct CategoryRow {
  std::uint16_t from, to;
  int category;
};

// The ranges do not overlap, so row order does not change a result. Code 94 lies below 98 and is
// reached only when the extended error's locus is none. 9900..10999 covers the whole block,
// including codes with no text row: 10500 shows "Unknown error #10500 " titled " Filer Problem ".
constexpr CategoryRow kCategories[] = {
    {94, 94, kCategoryMemory},
    {98, 98, kCategoryUnknownLocus},
    {100, 105, kCategoryUnknownLocus},
    {106, 106, kCategoryCatastrophic},
    {150, 152, kCategoryUnknownLocus},
    {153, 154, kCategoryCatastrophic},
    {155, 158, kCategoryUnknownLocus},
    {159, 159, kCategorySerialDevice},
    {160, 161, kCategoryUnknownLocus},
    {162, 162, kCategoryCatastrophic},
    {163, 163, kCategoryNetworkProblem},
    {200, 200, kCategoryCatastrophic},
    {201, 207, kCategoryMemory},
    {390, 390, kCategorySerialDevice},
    {399, 399, kCategorySerialDevice},
    {1008, 1008, kCategoryMemory},
    {9900, 10999, kCategoryFiler},
};

}  // namespace

// A linear search over kTexts with inclusive bounds: 10005 falls into the 10001..10009 row, while
// 37 and 75 fall into gaps and reach the fallback.
std::string ErrorText(std::uint16_t code) {
  const auto row = std::find_if(std::begin(kTexts), std::end(kTexts),
                                [code](const TextRow& r) { return code >= r.from && code <= r.to; });
  // The row text comes back unchanged, trailing blank included, as in "File not found "; ShowError
  // trims it only for the exit note.
  if (row != std::end(kTexts)) return row->text;
  std::string number = NumberText(code, 0, false);
  // Numbers shorter than three characters are padded on the left to three: a text "37" becomes "
  // 37", giving "Unknown error # 37 ". Longer numbers are not padded, as in "Unknown error #500 ".
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return "Unknown error #" + number + " ";
}

// Returns the first row whose inclusive range holds the code. A code in no row, such as 2 or 80,
// gets kCategoryNone.
int ErrorCategory(std::uint16_t code) {
  for (const auto& row : kCategories) {
    if (code >= row.from && code <= row.to) return row.category;
  }
  return kCategoryNone;
}

// Maps a category to the title written centred on the box's top frame.
std::string_view CategoryTitle(int category) {
  switch (category) {
    // An unknown locus and a block device share the disk title, so codes 98 and 100..105 show as "
    // Disk Error ".
    case kCategoryUnknownLocus:
    case kCategoryBlockDevice:
      return " Disk Error ";
    case kCategoryNetwork:
      return " Network Error  ";
    case kCategorySerialDevice:
      return " Serial Device Error ";
    case kCategoryMemory:
      return " Memory Error ";
    case kCategoryNetworkProblem:
      return " Network Problem ";
    case kCategoryFiler:
      return " Filer Problem ";
    // kCategoryCatastrophic, kCategoryNone and any unlisted value all land here, so a code that
    // neither the locus nor the table classifies is titled " Catastrophic Error ".
    default:
      return " Catastrophic Error ";
  }
}

}  // namespace zemp
