#pragma once
// The installer's visible run, after the work packet has been indexed: the intro screen, the path
// dialog, the merge of every message of the work packet into its topic packet, erasing the work
// packet, the offer to compress again the topic packets that had to be expanded, and the closing
// note "NEWFOR.290" in the viewer. It runs in the program shell (shell/), which gives it the intro
// panel, the path dialog and the compress pass; its texts and the merge are its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collection/closing_note.h"
#include "shell/compress_pass.h"

namespace zemp {

class ProgramRun;

// Title part of the progress line for a topic packet that did not exist before this run.
inline constexpr std::string_view kNewTopicTitle = " NEW ";
// Title part for an existing topic packet whose first record is not a packet header record (it
// gets the header of a new packet with this title when the first message is appended).
inline constexpr std::string_view kUntitledTopicTitle = " UNTITLED ";

// What the update run did, filled as it goes; the caller holds it and may read it after the run
// however it ended. The compress pass's tally counts the topic packets compressed again.
struct UpdateState : CompressTally {
  std::string collection_dir;  // edited by the path dialog
  std::string work_name;       // the work packet; the current file of the compress pass later
  bool merged = false;         // the merge loop ran
  int messages = 0;            // messages of the update
  int installed = 0;           // messages appended
  int present = 0;             // messages found already present
  int skipped_topics = 0;      // messages skipped for their topic name
  int skipped_damaged = 0;     // messages skipped because their compressed topic packet could
                               // not be expanded
  std::vector<std::string> created;  // topic packets made by this run (names with extension)
  std::vector<std::string> changed;  // existing topic packets that got messages
  std::vector<std::string> touched;  // topic packets the merge had to expand (paths)
  bool asked = false;          // the compress question was asked
  std::uint8_t answer = 0;     // its last key
  bool closing_note_shown = false;
};

// The run itself in the program's run, on the run's packet store (its work packet work_name
// indexed before): state starts afresh and records it. Returns normally at its end.
void RunUpdate(ProgramRun& run, std::string_view work_name, UpdateState& state);

// What a run did, as lines for standard output: "ZEMPUPD: 25 snippets added to 6 topic
// packets (3 already present, 0 skipped) in /home/user/zemp" (skipped: a bad topic name or a
// damaged compressed topic packet) and, when any, which topic packets
// were created, changed, compressed again and left expanded.
std::string UpdateSummary(const UpdateState& state);

}  // namespace zemp
