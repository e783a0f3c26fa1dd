#pragma once
// How a zemptool command ends on an error: its message on standard error and its exit code.
#include <iostream>
#include <string>

namespace zemp::tool {

// "zemptool: <what>" on standard error; exit code 1 (the command failed).
inline int Fail(const std::string& what) {
  std::cerr << "zemptool: " << what << "\n";
  return 1;
}

// "usage: zemptool <line>" on standard error; exit code 2 (the command was misused).
inline int Usage(const char* line) {
  std::cerr << "usage: zemptool " << line << "\n";
  return 2;
}

}  // namespace zemp::tool
