#pragma once
// Descriptions and categories of status codes for the error box: operating-system, network,
// run-time input/output, critical-error, fatal run-time, device and record-file library codes.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

// Error categories: 1-5 are the loci of the extended error information, the rest this module's own.
inline constexpr int kCategoryNone = 0;
inline constexpr int kCategoryUnknownLocus = 1;
inline constexpr int kCategoryBlockDevice = 2;
inline constexpr int kCategoryNetwork = 3;
inline constexpr int kCategorySerialDevice = 4;
inline constexpr int kCategoryMemory = 5;
inline constexpr int kCategoryNetworkProblem = 10;
inline constexpr int kCategoryFiler = 50;
inline constexpr int kCategoryCatastrophic = 100;

// The description of a code; "Unknown error #" with the code right-aligned in 3 columns and a
// blank for a code without one.
std::string ErrorText(std::uint16_t code);
// The category of a code that is not an operating-system error code; 0 when it has none.
int ErrorCategory(std::uint16_t code);
// The box title of a category, with its blanks around it.
std::string_view CategoryTitle(int category);

}  // namespace zemp
