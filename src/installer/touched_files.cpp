/*
 * Holds one process-wide list of cut paths in first-added order, each kept once.
 */
#include "installer/touched_files.h"

#include <algorithm>

namespace zemp {

namespace {
std::vector<std::string> touched;
}  // namespace

void ClearTouchedFiles() { touched.clear(); }

void AddTouchedFile(std::string_view path) {
  std::string name(path.substr(0, kTouchedNameLength));
  // The check compares cut names, so two paths that agree in their first 255 characters count as
  // one.
  if (std::find(touched.begin(), touched.end(), name) == touched.end()) touched.push_back(std::move(name));
}

const std::vector<std::string>& TouchedFiles() { return touched; }

int TouchedFileCount() { return static_cast<int>(touched.size()); }

}  // namespace zemp
