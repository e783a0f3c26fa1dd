#pragma once
// The installer's visible run, after the work packet has been indexed: the intro screen, the path
// dialog, the merge of every message of the work packet into its topic packet, erasing the work
// packet, the offer to compress again the topic packets that had to be expanded, and the closing
// note "NEWFOR.290" in the viewer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collection/closing_note.h"

namespace zemp {

class PacketStore;

// Title part of the progress line for a topic packet that did not exist before this run.
inline constexpr std::string_view kNewTopicTitle = " NEW ";
// Title part for an existing topic packet whose first record is not a packet header record (it
// gets the header of a new packet with this title when the first message is appended).
inline constexpr std::string_view kUntitledTopicTitle = " UNTITLED ";

// The run's module-wide state, for looking at after a run.
struct UpdateState {
  std::string collection_dir;  // edited by the path dialog
  std::string work_name;       // the work packet; the current file of the compress pass later
  std::uint16_t item_counter = 0;
  bool merged = false;         // the merge loop ran
  int messages = 0;            // messages of the update
  int installed = 0;           // messages appended
  int present = 0;             // messages found already present
  int skipped_topics = 0;      // messages skipped for their topic name
  int skipped_damaged = 0;     // messages skipped because their compressed topic packet could
                               // not be expanded
  std::vector<std::string> created;       // topic packets made by this run (names with extension)
  std::vector<std::string> changed;       // existing topic packets that got messages
  std::vector<std::string> touched;       // topic packets the merge had to expand (paths)
  std::vector<std::string> recompressed;  // expanded topic packets compressed again
  bool asked = false;          // the compress question was asked
  std::uint8_t answer = 0;     // its last key
  bool closing_note_shown = false;
};
const UpdateState& UpdateRun();

// Forgets the state of an earlier run; the work packet name is set.
void ResetUpdateRun(std::string_view work_name);

// The archiver progress routine of the compress pass: the elapsed time at row 16, column 50 and
// the archive bar. Always answers true.
bool ElapsedTimeProgress(std::uint32_t done, std::uint32_t total);

// The run itself on the run's packet store (its work packet indexed before). Returns normally at
// its end.
void RunUpdate(PacketStore& store);

// What the last run did, as lines for standard output: "ZEMPUPD: 25 snippets added to 6 topic
// packets (3 already present, 0 skipped) in /home/user/zemp" (skipped: a bad topic name or a
// damaged compressed topic packet) and, when any, which topic packets
// were created, changed, compressed again and left expanded.
std::string UpdateSummary();

}  // namespace zemp
