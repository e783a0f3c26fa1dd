#pragma once
// The error log LAST.ERR in the current directory: one entry of six lines (CR LF) per error box,
// appended when the file exists, the file created otherwise. Failures are ignored.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

inline constexpr char kErrorLogName[] = "LAST.ERR";

// The six lines of an entry: date and time from the clock in force, the program's own path, the
// source, the code in decimal and hexadecimal, the error address, and an empty line.
std::string ErrorLogEntry(std::string_view source, std::uint16_t code, std::string_view address);
// Appends the entry to LAST.ERR; true when the whole entry was written.
bool AppendErrorLog(std::string_view source, std::uint16_t code, std::string_view address);

}  // namespace zemp
