#pragma once
// Whole-screen comparisons against reviewed golden files in tests/golden/: the glyph plane
// (code page 437 as UTF-8, one line per row), an empty line, and the attribute plane (two hex
// digits per cell). A missing or differing file fails with a line diff; UPDATE_GOLDENS=1 rewrites
// the file instead. Include as "../golden/golden.h" from any tests/<folder>/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory_console.h"

namespace zemp::testing {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Lines that differ, each as "row N" with the expected and the actual line.
inline std::string LineDiff(const std::string& expected, const std::string& actual) {
  const auto e = SplitLines(expected), a = SplitLines(actual);
  std::ostringstream out;
  const std::size_t n = std::max(e.size(), a.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string el = i < e.size() ? e[i] : "<missing>";
    const std::string al = i < a.size() ? a[i] : "<missing>";
    if (el != al) out << "line " << (i + 1) << "\n  - " << el << "\n  + " << al << "\n";
  }
  return out.str();
}

inline ::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& dump) {
  const std::string path = std::string(ZEMP_SOURCE_DIR) + "/tests/golden/" + name + ".screen";
  const char* update = std::getenv("UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << dump;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (run with UPDATE_GOLDENS=1 and review it); screen:\n"
           << dump;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  if (buf.str() == dump) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs from " << path << ":\n"
                                       << LineDiff(buf.str(), dump);
}

inline ::testing::AssertionResult ScreenMatchesGolden(const std::string& name,
                                                      const MemoryConsole& console) {
  return MatchesGolden(name, console.Dump());
}

}  // namespace zemp::testing
