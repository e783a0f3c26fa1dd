#pragma once
// Whole host files as bytes, for looking at what a program wrote and for making test inputs.
#include <filesystem>
#include <string>
#include <string_view>

namespace zemp::testing {

// Every byte of the file; empty when it cannot be read.
std::string ReadHostFile(const std::filesystem::path& path);

// Makes the file afresh with these bytes; false when it cannot be written.
bool WriteHostFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zemp::testing
