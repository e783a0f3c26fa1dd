#include "packet/working_copy.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "errors/open_files.h"
#include "packet/message_box.h"
#include "packet/packet_file.h"
#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "util/files.h"
#include "util/paths.h"

namespace zemp {
namespace {

// Reports a working copy that cannot be made because its directory may not be written to.
void CheckCopyDirectory(std::string_view path, const std::string& copy) {
  const std::string dir = StripBackslash(DirPart(DosFullPath(copy)));
  if (DosCanWriteIn(dir)) return;
  ShowFatalMessage("ERROR : Writing " + NameExtPart(path) + " : " + dir +
                   " Needs Write Permission");
}

// Puts one working copy in place of its packet; on failure the copy is erased. The DOS code.
int Commit(const WorkingCopy& c, const PacketWriteFaults* faults) {
  const int code = ReplacePacketFile(c.copy, c.file, faults);
  if (code != kDosOk) ErasePacketFile(c.copy, faults);
  return code;
}

}  // namespace

void ReportPacketWriteFailure(std::string_view path, int code) {
  std::string text = "ERROR : Writing ";
  text += NameExtPart(path);
  text +=
      code == kDosDiskWriteError ? " : Disk Full." : " : DOS Error " + std::to_string(code) + '.';
  text += " File Unchanged";
  ShowFatalMessage(text);
}

void RemoveLeftoverCopy(std::string_view path, const PacketWriteFaults* faults) {
  ErasePacketFile(WorkingCopyName(DosRealName(path)), faults);
}

WorkingCopies::Entries::iterator WorkingCopies::FindCopy(const std::string& full) {
  return std::find_if(open_.begin(), open_.end(), [&](const auto& e) { return e.first == full; });
}

WorkingCopies::Entries::const_iterator WorkingCopies::FindCopy(const std::string& full) const {
  return std::find_if(open_.begin(), open_.end(), [&](const auto& e) { return e.first == full; });
}

void WorkingCopies::RemoveLeftoverCopyOnce(const PacketPath& path) {
  if (met_.insert(path.Full()).second && FindCopy(path.Full()) == open_.end()) {
    RemoveLeftoverCopy(path.Given(), &faults_);
  }
}

const WorkingCopy& WorkingCopies::OpenWorkingCopy(const PacketPath& packet_path) {
  if (auto it = FindCopy(packet_path.Full()); it != open_.end()) return it->second;
  RemoveLeftoverCopyOnce(packet_path);

  const std::string& path = packet_path.Given();
  const std::string file = DosRealName(path);
  WorkingCopy c{path, file, WorkingCopyName(file), FileExists(file)};
  // The copy is opened through the open-file table, which keeps names up to its limit only.
  if (c.copy.size() > kMaxOpenFileName) {
    ShowFatalMessage("ERROR : Path Too Long For " + NameExtPart(path));
  }
  if (c.packet_existed) {
    // Opened for writing as an append in place would, so that a packet that may not be changed
    // fails the same way before anything is written.
    PacketFile packet;
    OpenPacketFile(file, packet);
    ClosePacketFile(packet);
    if (const int code = CopyPacketFile(file, c.copy, &faults_); code != kDosOk) {
      if (code == kDosAccessDenied) CheckCopyDirectory(path, c.copy);
      ReportPacketWriteFailure(path, code);
    }
  } else {
    // The name may be taken by something that is no packet file (a directory).
    if (AnyEntryExists(file)) ReportPacketWriteFailure(path, kDosAccessDenied);
    CheckCopyDirectory(path, c.copy);
    PacketFile copy;
    CreatePacketFile(c.copy, copy, &faults_);  // a failure shows the error box and ends the run
    ClosePacketFile(copy);
  }
  open_.emplace_back(packet_path.Full(), std::move(c));
  return open_.back().second;
}

std::string WorkingCopies::CurrentPacketPath(const PacketPath& path) const {
  const auto it = FindCopy(path.Full());
  return it == open_.end() ? path.Given() : it->second.copy;
}

void WorkingCopies::CommitPacket(const PacketPath& path) {
  const auto it = FindCopy(path.Full());
  if (it == open_.end()) return;
  const WorkingCopy c = std::move(it->second);
  open_.erase(it);
  if (const int code = Commit(c, &faults_); code != kDosOk) ReportPacketWriteFailure(c.packet, code);
}

void WorkingCopies::CommitAllPackets() {
  Entries open;
  open.swap(open_);
  // Every copy gets its chance; the first failure is reported after all.
  std::string failed;
  int failed_code = kDosOk;
  for (const auto& [full, c] : open) {
    if (const int code = Commit(c, &faults_); code != kDosOk && failed_code == kDosOk) {
      failed = c.packet;
      failed_code = code;
    }
  }
  if (failed_code != kDosOk) ReportPacketWriteFailure(failed, failed_code);
}

void WorkingCopies::DiscardWorkingCopy(const PacketPath& path) {
  const auto it = FindCopy(path.Full());
  if (it == open_.end()) return;
  ErasePacketFile(it->second.copy, &faults_);
  open_.erase(it);
}

}  // namespace zemp
