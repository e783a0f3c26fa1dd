#pragma once
// The topic packets the installer expanded from their compressed form during its run, in the
// order they were expanded; the closing compress pass offers to compress them again. The list
// grows as needed, so no expanded packet is ever left out of the pass.
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

// Paths are kept as given, cut to this many characters.
inline constexpr std::size_t kTouchedNameLength = 255;

// Empties the list (program start-up).
void ClearTouchedFiles();
// Appends a path; a path already listed is not added again.
void AddTouchedFile(std::string_view path);
const std::vector<std::string>& TouchedFiles();
int TouchedFileCount();

}  // namespace zemp
