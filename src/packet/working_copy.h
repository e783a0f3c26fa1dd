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

// The working copy of the packet at path, made now when the run has none yet: a copy of the
// packet, or an empty file when there is no packet. An existing packet is first opened for
// writing through the open-file table, so one that could not be written in place (read-only)
// fails in the error box as before; a directory of that name, or a copy that cannot be written
// whole, is reported ("ERROR : Writing <name> : ... File Unchanged", fatal), and so is a packet
// whose copy's path would be too long for the open-file table ("ERROR : Path Too Long For <name>"),
// and a directory where the copy cannot be made ("ERROR : Writing <name> : <dir> Needs Write
// Permission").
const WorkingCopy& OpenWorkingCopy(std::string_view path);

// The file that holds the packet's content in this run: its working copy once there is one,
// else path itself.
std::string CurrentPacketPath(std::string_view path);

// Puts the packet's working copy, if any, in its place (synced, then an atomic rename). A failure
// erases the copy and is reported as above: the packet stays as it was.
void CommitPacket(std::string_view path);
// CommitPacket for every packet with a working copy, in the order they were made; each is tried,
// and the first failure is reported after all.
void CommitAllPackets();

// Erases the working copy of a packet (after a failed append). Nothing is reported.
void DiscardWorkingCopy(std::string_view path);

// Erases a working copy beside the packet that is not this run's (a killed run left it).
void RemoveLeftoverCopy(std::string_view path);
// The same, the first time a packet is met in this run only.
void RemoveLeftoverCopyOnce(std::string_view path);

// Reports a write to the packet at path that failed with the DOS code
// ("ERROR : Writing <name> : Disk Full. File Unchanged" for 101, else "... DOS Error <code>. ...").
[[noreturn]] void ReportPacketWriteFailure(std::string_view path, int code);

// Start-up: forgets the copies and the packets met (the files are left as they are).
void ResetWorkingCopies();

}  // namespace zemp
