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
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "packet/packet_file.h"
#include "packet/packet_path.h"

namespace zemp {

// The step that expands a compressed topic packet in place (the collection layer installs it).
enum class ExpandResult {
  kNotCompressed,  // a plain packet: nothing done
  kExpanded,       // it was compressed and now is the plain packet under the same name
  kFailed,         // it is compressed and could not be expanded (the failure has been reported)
};
using PacketExpander = std::function<ExpandResult(std::string_view path)>;
class WorkPacketReader;
class WorkingCopies;

// The topic packets read so far in one run (their check values, kept between tests), the title
// of the last one recognised, the packets expanded, and the expansion step. A fresh object has
// read nothing and treats every packet as plain.
class DuplicateCheck {
 public:
  // Installs the step; an empty one treats every packet as plain.
  void SetPacketExpander(PacketExpander expander) { expander_ = std::move(expander); }

  // True when the topic packet at path already holds the message loaded last by reading (see
  // above). A missing packet, an empty one and one whose first record is not a packet header
  // record hold nothing. Expands a compressed packet first (and adds its path to TouchedFiles);
  // a packet that stays compressed because its expansion failed answers true, so that nothing
  // is written into it. A packet appended to in this run is read in its working copy. Sets
  // TopicTitle for a recognised packet.
  bool IsAlreadyPresent(const PacketPath& path, const WorkPacketReader& reading,
                        WorkingCopies& copies);

  // " " + the title of the topic packet last found recognised by IsAlreadyPresent + " ".
  const std::string& TopicTitle() const { return title_; }

  // The paths of the topic packets IsAlreadyPresent expanded in this run, in order (no limit).
  const std::vector<std::string>& TouchedFiles() const { return touched_; }
  void ClearTouchedFiles() { touched_.clear(); }

 private:
  struct StoredMessage {
    std::int32_t record = 0;  // its message header record
    std::int32_t blocks = 0;  // its block count
  };
  // The valid messages of a topic packet found so far, by stored check value, and the record
  // where the reading goes on when the packet has grown.
  struct TopicScan {
    std::int64_t next = 2;
    std::unordered_multimap<std::uint32_t, StoredMessage> by_check;
  };

  static void CatchUp(TopicScan& scan, PacketFile& packet);
  static bool HoldsText(const TopicScan& scan, PacketFile& packet, std::uint32_t check_value,
                        std::string_view text);
  bool HoldsLoadedText(const PacketPath& path, PacketFile& packet,
                       const WorkPacketReader& reading);

  PacketExpander expander_;
  std::string title_;
  std::vector<std::string> touched_;
  std::unordered_map<std::string, TopicScan> scans_;  // by PacketPath::Full
};

}  // namespace zemp
