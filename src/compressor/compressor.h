#pragma once
// ZEMPPACK, the collection compressor: after an intro panel and a path dialog it compresses every
// packet file "*.ZMP" of the collection directory that is not compressed yet and whose name does
// not contain "GREP", showing the count, the elapsed time and a progress bar. Esc between two
// files stops the run.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

inline constexpr std::string_view kCompressorVersion = "1.0";

// The program's module-wide state, for looking at after a run.
struct CompressorState {
  std::string collection_dir;  // edited by the path dialog
  std::string start_dir;       // current at the start, current again at the end
  std::string current_file;    // packet being worked on, without directory
  std::uint16_t packet_count = 0;
  std::uint16_t item_counter = 0;
};
const CompressorState& Compressor();

// The number of entries of any attribute that match dir + "*.ZMP".
std::uint16_t CountPackets(std::string_view dir);

// The archive progress routine of the run: "Elapsed Time : " and the elapsed time at row 16,
// column 50, then the archive bar. Always answers true.
bool ElapsedTimeProgress(std::uint32_t done, std::uint32_t total);

// The program's main body (every module started before it).
void CompressorMain();

// The whole program on the console in force: every module's start-up, the main body under the
// top-level error handler, and the exit processing. Returns the exit code.
int RunCompressor();

}  // namespace zemp
