#pragma once
// ZEMPPACK, the collection compressor: after an intro panel and a path dialog it compresses every
// packet file "*.ZMP" of the collection directory that is not compressed yet and whose name does
// not contain "GREP", showing the count, the elapsed time and a progress bar. Esc between two
// files stops the run. It runs in the program shell (shell/); its texts and its work are its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/compress_pass.h"

namespace zemp {

class ProgramRun;

inline constexpr std::string_view kCompressorVersion = "1.0";

// What a run did, filled as it goes; the caller holds it and may read it after the run however
// it ended. The compress pass's tally: the files shown, compressed, left alone, failed, and the
// sizes of the packets compressed.
struct CompressorState : CompressTally {
  std::string collection_dir;  // edited by the path dialog
  std::string current_file;    // packet being worked on, without directory
  std::uint16_t packet_count = 0;
  bool collection_chosen = false;  // Enter on an existing directory
};

// The number of entries of any attribute that match dir + "*.ZMP".
std::uint16_t CountPackets(std::string_view dir);

// The program's work in the run: state starts afresh and records the run.
void CompressorMain(ProgramRun& run, CompressorState& state);

// The whole program on the console in force, in a run of the program shell, recorded in state.
// Returns the exit code.
int RunCompressor(CompressorState& state);

// What a run did, as lines for standard output: "ZEMPPACK: 3 packets compressed, 1 left
// alone (already compressed or GREP), 0 failed in /home/user/zemp" and, when any was compressed,
// "ZEMPPACK: 41943040 bytes before, 12582912 bytes after".
std::string CompressorSummary(const CompressorState& state);

}  // namespace zemp
