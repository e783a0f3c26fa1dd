#pragma once
// The duplicate test of the installer: does a topic packet already hold the message just loaded?
//
// A message is present when a valid message of the topic packet has a stored check value equal to
// the loaded text's check value or to the one AppendMessage would store for it (they differ when
// the last block holds a tab or a CR without LF), and the stored text, loaded the same way, equals
// the loaded text, or, for the second check value, the loaded text as AppendMessage stores it
// (where a CR without LF comes back as CR LF). Comparing the check value alone would take any
// message whose last block equals another's (a text ending in a line end and the end mark, for
// one) as present.
//
// Every record of the topic packet after its first is read as a possible message header, not only
// the records a walk by block counts would meet, so that a wrong block count (a packet cut short,
// a damaged header) hides no message behind it. Each packet's records are read once per run and
// the check values kept; later tests only read the records added since (by AppendMessage) and the
// texts of the messages whose check value matches.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

// The step that expands a compressed topic packet in place (the collection layer installs it).
enum class ExpandResult {
  kNotCompressed,  // a plain packet: nothing done
  kExpanded,       // it was compressed and now is the plain packet under the same name
  kFailed,         // it is compressed and could not be expanded (the failure has been reported)
};
using PacketExpander = std::function<ExpandResult(std::string_view path)>;
// Installs the step; an empty one treats every packet as plain.
void SetPacketExpander(PacketExpander expander);

// True when the topic packet at path already holds the message in the text buffer (see above).
// A missing packet, an empty one and one whose first record is not a packet header record hold
// nothing. Expands a compressed packet first (and adds its path to TouchedFiles); a packet that
// stays compressed because its expansion failed answers true, so that nothing is written into
// it. A packet appended to in this run is read in its working copy. Sets TopicTitle for a
// recognised packet.
bool IsAlreadyPresent(std::string_view path);

// " " + the title of the topic packet last found recognised by IsAlreadyPresent + " ".
const std::string& TopicTitle();

// The paths of the topic packets IsAlreadyPresent expanded in this run, in order (no limit).
const std::vector<std::string>& TouchedFiles();
void ClearTouchedFiles();

// Start-up: forgets the title, the touched files, the headers read, and the expansion step.
void ResetDuplicateCheck();

}  // namespace zemp
