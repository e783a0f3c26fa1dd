#pragma once
// The compress pass both writing programs run over a list of packet files (ZEMPPACK over the
// collection directory, ZEMPUPD over the topic packets it expanded): a window titled by the
// program, each file's number, name and the elapsed time on row 16, a progress bar for the count
// and one for the archive. Esc between two files stops the pass.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/dates.h"

namespace zemp {

// "Elapsed Time : " and the time watch shows, at row 16, column 50.
void WriteElapsedTime(const Stopwatch& watch);

// The archive progress routine of a compress pass: the elapsed time of watch, then the archive
// bar at row 18, column 10. Always answers true.
bool ElapsedTimeProgress(const Stopwatch& watch, std::uint32_t done, std::uint32_t total);

// One file for the pass, as it is named on screen and to the archiver.
struct CompressItem {
  std::string name;
  bool is_file = true;  // a directory named like a packet is counted but has nothing to compress
};

// The files of a pass, one per call; none when there are no more.
using NextCompressItem = std::function<std::optional<CompressItem>()>;

// What a pass did, filled as it goes so that a run that ends inside the pass keeps it.
struct CompressTally {
  std::uint16_t item_counter = 0;       // files shown so far
  std::vector<std::string> compressed;  // the packets compressed (names without directory)
  int left_alone = 0;                   // already compressed, or "GREP" in the name
  int failed = 0;                       // reported and left plain
  std::uint64_t bytes_before = 0;       // of the packets compressed, plain and compressed
  std::uint64_t bytes_after = 0;
};

// The pass: the window titled title, then every file next gives until Esc is pressed between two
// of them. Each is shown as "<n> of <total> <name>"; a file that is compressed already or whose
// name holds "GREP" is left alone, any other is compressed in place (a failure is reported and
// leaves it plain). watch restarts with the pass and times it.
void RunCompressPass(Stopwatch& watch, std::string_view title, int total,
                     const NextCompressItem& next, CompressTally& tally);

}  // namespace zemp
