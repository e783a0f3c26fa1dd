/*
 * Reads and writes whole host files in binary mode, so bytes such as CR LF pass through unchanged.
 */
#include "host_files.h"

#include <fstream>
#include <sstream>

namespace zemp::testing {

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Success is judged after close, so a write that fails on flush still gives false.
  return static_cast<bool>(out);
}

}  // namespace zemp::testing
