#pragma once
// The packet store of one program run: the work packet with its message index and the text
// buffer (reading.h), the duplicate test's cache of the topic packets read and the list of packets
// it expanded (duplicates.h), and the working copies of the packets appended to (working_copy.h).
// The program shell's run owns one (shell/program_run.h) and the program's steps work on it; a
// test makes a fresh one. Movable, or held by std::unique_ptr; not copyable (it holds the open
// work packet). Its end closes the work packet and leaves the working copies' files as they are:
// the exit processing commits them first (CommitAllPackets).
#include "packet/append.h"
#include "packet/duplicates.h"
#include "packet/reading.h"
#include "packet/working_copy.h"

namespace zemp {

class PacketStore {
 public:
  WorkPacketReader& Reading() { return reading_; }
  const WorkPacketReader& Reading() const { return reading_; }
  DuplicateCheck& Duplicates() { return duplicates_; }
  const DuplicateCheck& Duplicates() const { return duplicates_; }
  WorkingCopies& Copies() { return copies_; }
  const WorkingCopies& Copies() const { return copies_; }

  // DuplicateCheck::IsAlreadyPresent on the text loaded last, with this run's working copies.
  bool IsAlreadyPresent(const PacketPath& path) {
    return duplicates_.IsAlreadyPresent(path, reading_, copies_);
  }
  // AppendMessage into this run's working copy of the packet at path.
  void AppendMessage(const PacketPath& path, const MessageHeader& header, const TextBuffer& text) {
    zemp::AppendMessage(reading_, copies_, path, header, text);
  }

 private:
  WorkPacketReader reading_;
  DuplicateCheck duplicates_;
  WorkingCopies copies_;
};

}  // namespace zemp
