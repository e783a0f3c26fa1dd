#pragma once
// The working copies of the topic packets a run appends to, which keep every packet whole whatever
// happens to the run.
//
// The first append to a packet in a run copies the packet (whole) beside it under
// WorkingCopyName; every append of the run goes into that copy, and CommitPacket writes the copy
// through to the disk and puts it in place of the packet by an atomic rename. A kill at any
// instant therefore leaves each packet as it was, or holding every message committed to it, each
// one whole with its header record. A write that fails (a full disk) erases the copy and the
// packet stays as it was. A run that ends early in any other way commits the copies it has (each
// holds whole messages only). A copy that a killed run left behind is erased when the packet is
// next met.
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "packet/packet_file.h"
#include "packet/packet_path.h"
#include "util/temp_names.h"

namespace zemp {

// The packet's file is the host file its path leads to (DosRealName): a packet that is a symbolic
// link is copied and replaced where its target lives, and the link stays; of two host names that
// differ only in case, only the one the path found is ever copied or replaced. Its working copy is
// WorkingCopyName of that file.
struct WorkingCopy {
  std::string packet;           // the packet's path, as first given
  std::string file;             // the host file it leads to (DosRealName)
  std::string copy;             // the working copy's path, beside file
  bool packet_existed = false;  // the packet was there when the copy was made
};

// Erases the working copy beside the packet at path that a killed run left behind (no run of
// this process is writing it: the compressor, or the installer once every copy is committed).
void RemoveLeftoverCopy(std::string_view path, const PacketWriteFaults* faults = nullptr);

// Reports a write to the packet at path that failed with the DOS code
// ("ERROR : Writing <name> : Disk Full. File Unchanged" for 101, else "... DOS Error <code>. ...").
[[noreturn]] void ReportPacketWriteFailure(std::string_view path, int code);

// The working copies of one run and the packets it has met, by the packets' qualified paths. A
// fresh object knows none; its end leaves the files as they are (the exit processing commits what
// a run left open).
class WorkingCopies {
 public:
  // The working copy of the packet at path, made now when the run has none yet: a copy of the
  // packet, or an empty file when there is no packet. An existing packet is first opened for
  // writing through the open-file table, so one that could not be written in place (read-only)
  // fails in the error box as before; a directory of that name, or a copy that cannot be written
  // whole, is reported ("ERROR : Writing <name> : ... File Unchanged", fatal), and so is a packet
  // whose copy's path would be too long for the open-file table ("ERROR : Path Too Long For
  // <name>"), and a directory where the copy cannot be made ("ERROR : Writing <name> : <dir>
  // Needs Write Permission").
  const WorkingCopy& OpenWorkingCopy(const PacketPath& path);

  // The file that holds the packet's content in this run: its working copy once there is one,
  // else path itself.
  std::string CurrentPacketPath(const PacketPath& path) const;

  // Puts the packet's working copy, if any, in its place (synced, then an atomic rename). A
  // failure erases the copy and is reported as above: the packet stays as it was.
  void CommitPacket(const PacketPath& path);
  // CommitPacket for every packet with a working copy, in the order they were made; each is
  // tried, and the first failure is reported after all.
  void CommitAllPackets();

  // Erases the working copy of a packet (after a failed append). Nothing is reported.
  void DiscardWorkingCopy(const PacketPath& path);

  // RemoveLeftoverCopy, the first time a packet is met in this run only and never for a copy of
  // this run.
  void RemoveLeftoverCopyOnce(const PacketPath& path);

  // The fault points of the file changes (a test's; none by default).
  void SetWriteFaults(PacketWriteFaults faults) { faults_ = std::move(faults); }
  const PacketWriteFaults& WriteFaults() const { return faults_; }

 private:
  using Entries = std::vector<std::pair<std::string, WorkingCopy>>;  // by PacketPath::Full
  Entries::iterator FindCopy(const std::string& full);
  Entries::const_iterator FindCopy(const std::string& full) const;

  Entries open_;               // in the order made
  std::unordered_set<std::string> met_;  // full paths of the packets met in this run
  PacketWriteFaults faults_;
};

}  // namespace zemp
