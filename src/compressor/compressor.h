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
  // For the summary.
  bool collection_chosen = false;  // Enter on an existing directory
  int compressed = 0;              // packets compressed in this run
  int left_alone = 0;              // already compressed, or "GREP" in the name
  int failed = 0;                  // reported and left plain
  std::uint64_t bytes_before = 0;  // of the packets compressed, plain and compressed
  std::uint64_t bytes_after = 0;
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

// What the last run did, as lines for standard output: "ZEMPPACK: 3 packets compressed, 1 left
// alone (already compressed or GREP), 0 failed in /home/user/zemp" and, when any was compressed,
// "ZEMPPACK: 41943040 bytes before, 12582912 bytes after".
std::string CompressorSummary();

}  // namespace zemp
