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

struct WorkingCopies {
  std::vector<std::pair<std::string, WorkingCopy>> open;  // by full path, in the order made
  std::unordered_set<std::string> met;  // full paths of the packets met in this run
};

WorkingCopies& State() {
  static WorkingCopies state;
  return state;
}

auto FindCopy(const std::string& full) {
  auto& open = State().open;
  return std::find_if(open.begin(), open.end(), [&](const auto& e) { return e.first == full; });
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

// Reports a working copy that cannot be made because its directory may not be written to.
void CheckCopyDirectory(std::string_view path, const std::string& copy) {
  const std::string dir = StripBackslash(DirPart(DosFullPath(copy)));
  if (DosCanWriteIn(dir)) return;
  ShowFatalMessage("ERROR : Writing " + NameExtPart(path) + " : " + dir +
                   " Needs Write Permission");
}

void RemoveLeftoverCopy(std::string_view path) {
  if (FindCopy(DosFullPath(path)) == State().open.end()) {
    ErasePacketFile(WorkingCopyName(DosRealName(path)));
  }
}

void RemoveLeftoverCopyOnce(std::string_view path) {
  if (State().met.insert(DosFullPath(path)).second) RemoveLeftoverCopy(path);
}

const WorkingCopy& OpenWorkingCopy(std::string_view path) {
  const std::string full = DosFullPath(path);
  if (auto it = FindCopy(full); it != State().open.end()) return it->second;
  RemoveLeftoverCopyOnce(path);

  const std::string file = DosRealName(path);
  WorkingCopy c{std::string(path), file, WorkingCopyName(file), FileExists(file)};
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
    if (const int code = CopyPacketFile(file, c.copy); code != kDosOk) {
      if (code == kDosAccessDenied) CheckCopyDirectory(path, c.copy);
      ReportPacketWriteFailure(path, code);
    }
  } else {
    // The name may be taken by something that is no packet file (a directory).
    if (AnyEntryExists(file)) ReportPacketWriteFailure(path, kDosAccessDenied);
    CheckCopyDirectory(path, c.copy);
    PacketFile copy;
    CreatePacketFile(c.copy, copy);  // a failure shows the error box and ends the run
    ClosePacketFile(copy);
  }
  State().open.emplace_back(full, std::move(c));
  return State().open.back().second;
}

std::string CurrentPacketPath(std::string_view path) {
  const auto it = FindCopy(DosFullPath(path));
  return it == State().open.end() ? std::string(path) : it->second.copy;
}

namespace {

// Puts one working copy in place of its packet; on failure the copy is erased. The DOS code.
int Commit(const WorkingCopy& c) {
  const int code = ReplacePacketFile(c.copy, c.file);
  if (code != kDosOk) ErasePacketFile(c.copy);
  return code;
}

}  // namespace

void CommitPacket(std::string_view path) {
  const auto it = FindCopy(DosFullPath(path));
  if (it == State().open.end()) return;
  const WorkingCopy c = std::move(it->second);
  State().open.erase(it);
  if (const int code = Commit(c); code != kDosOk) ReportPacketWriteFailure(c.packet, code);
}

void CommitAllPackets() {
  std::vector<std::pair<std::string, WorkingCopy>> open;
  open.swap(State().open);
  // Every copy gets its chance; the first failure is reported after all.
  std::string failed;
  int failed_code = kDosOk;
  for (const auto& [full, c] : open) {
    if (const int code = Commit(c); code != kDosOk && failed_code == kDosOk) {
      failed = c.packet;
      failed_code = code;
    }
  }
  if (failed_code != kDosOk) ReportPacketWriteFailure(failed, failed_code);
}

void DiscardWorkingCopy(std::string_view path) {
  const auto it = FindCopy(DosFullPath(path));
  if (it == State().open.end()) return;
  ErasePacketFile(it->second.copy);
  State().open.erase(it);
}

void ResetWorkingCopies() { State() = WorkingCopies{}; }

}  // namespace zemp
