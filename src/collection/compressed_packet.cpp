#include "collection/compressed_packet.h"

#include <limits>
#include <utility>

#include "collection/archive_check.h"
#include "collection/colour_scheme.h"
#include "errors/open_files.h"
#include "lzh/archive.h"
#include "lzh/status_text.h"
#include "packet/working_copy.h"
#include "packet/message_box.h"
#include "platform/dos_fs.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kArchiveErrorPrefix = "ERROR : ZEMP file. ";
constexpr int kBarWidth = 61;

struct PacketModule {
  int bar_row = 16;
  int bar_col = 10;
  ArchiveProgress progress;
};
PacketModule g;

// Shows the archiver's last status; not fatal, so the message box clears it.
void ReportArchiveStatus() {
  ShowMessageBox(std::string(kArchiveErrorPrefix) + StatusText(ArchiveStatus), false);
}
// Shows the archiver's status when the last operation failed; true when it did.
bool ArchiveFailed() {
  if (ArchiveStatus == 0) return false;
  ReportArchiveStatus();
  return true;
}
void ReportCode(int code) {
  ArchiveStatus = static_cast<std::uint16_t>(code);
  ReportArchiveStatus();
}
// Shows why the compressed packet could not be expanded, naming it; not fatal.
void ReportUnexpandable(std::string_view packet, int code) {
  ShowMessageBox(std::string(kArchiveErrorPrefix) + StatusText(static_cast<std::uint16_t>(code)) +
                     " : " + NameExtPart(packet),
                 false);
}

// The window around a compress or expand: 3 rows by 65 columns, one row above and two columns
// left of the bar.
class PacketWindow {
 public:
  PacketWindow(bool show, std::string_view title) {
    if (!show) return;
    open_ = OpenFramedWindow(g.bar_row - 1, g.bar_col - 2, 3, 65, SchemeColour(1), SchemeColour(1),
                             3, kShadowRight, kEffectExplode, kEdgeRaised);
    if (open_) WriteTitle(kTitleTop, kTitleCentre, SchemeColour(4), title);
  }
  ~PacketWindow() { Close(); }
  PacketWindow(const PacketWindow&) = delete;
  PacketWindow& operator=(const PacketWindow&) = delete;
  void Close() {
    if (open_) CloseWindow();
    open_ = false;
  }

 private:
  bool open_ = false;
};

// True when a member of the open archive would be extracted under another name than the
// temporary one: such a member could overwrite the archive itself or another file of the
// collection, so nothing is extracted then.
bool HasForeignMember(std::string_view temp) {
  const std::uint16_t saved = ArchiveStatus;
  ArchiveStatus = 0;
  const std::string wanted = UpperCaseStr(JustFileName(temp));
  bool foreign = false;
  for (const HeaderRead& member : ListMembers()) {
    if (UpperCaseStr(MemberOutputName(member.header.name)) != wanted) foreign = true;
  }
  ArchiveStatus = saved;
  return foreign;
}

bool SameFile(std::string_view a, std::string_view b) { return DosFullPath(a) == DosFullPath(b); }

// Reads record 1 of the packet through the checked open. A packet shorter than one record is
// reported and left alone.
bool ReadHeaderRecord(const std::string& name, PacketRecord& header) {
  UntypedFile file;
  OpenUntypefile(name, file, kRecordSize);
  std::uint32_t done = 0;
  int code = file.Seek(0);
  if (code == 0) code = file.BlockRead(header.data(), 1, done);
  Closefile(name);
  if (code == 0 && done != 1) code = kStatusReadPastEnd;
  if (code != 0) {
    ReportCode(code);
    return false;
  }
  return true;
}

// Appends the header record to the new archive, writes it through to the disk and proves that it
// gives back the packet. Reports and answers false when anything is not right.
bool FinishArchive(const std::string& work, const std::string& source, const std::string& temp,
                   const PacketRecord& header) {
  DosFile file;
  int code = file.Open(work, DosFile::Mode::kReadWrite);
  std::int64_t size = 0;
  if (code == 0) code = file.Size(size);
  if (code == 0) code = file.Seek(size);
  std::size_t put = 0;
  if (code == 0) code = file.Write(header.data(), header.size(), put);
  if (code == 0) code = file.Sync();
  const int close_code = file.Close();
  if (code == 0) code = close_code;
  if (code != 0) {
    ReportCode(code);
    return false;
  }
  if (const std::uint16_t status =
          CheckCompressedPacket(work, source, JustFileName(temp), header);
      status != 0) {
    ReportCode(status);
    return false;
  }
  return true;
}

}  // namespace

void SetArchiveBarPosition(int row, int col) {
  g.bar_row = row;
  g.bar_col = col;
}
int ArchiveBarRow() { return g.bar_row; }
int ArchiveBarCol() { return g.bar_col; }

bool ArchiveBar(std::uint32_t done, std::uint32_t total) {
  // The bar takes 32-bit signed counts; very large files are scaled down alike.
  while (total > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    total /= 2;
    done /= 2;
  }
  ShowProgress(g.bar_row, g.bar_col, kBarWidth, SchemeColour(3), static_cast<std::int32_t>(done),
               static_cast<std::int32_t>(total));
  return true;
}

void SetPacketProgress(ArchiveProgress routine) { g.progress = std::move(routine); }

void InitCompressedPackets() {
  g = PacketModule{};
  g.progress = ArchiveBar;
  SetArchiveProgress(g.progress);
}

bool IsCompressedPacket(std::string_view name) {
  DosFile file;
  if (file.Open(name, DosFile::Mode::kRead) != 0) {
    ShowMessageBox("Error Extracting ZEMP pack", true);
    return false;
  }
  char b[5] = {};
  std::size_t got = 0;
  file.Read(b, sizeof b, got);
  return (b[0] == 'P' && b[1] == 'K') || (b[3] == 'l' && b[4] == 'h');
}

void DecompressPacket(std::string& name) {
  if (!IsCompressedPacket(name)) return;
  const std::string full = DosFullPath(name);
  const std::string temp = ForceExtension(name, kPacketTempExtension);
  EraseFile(temp);
  FlushKeyboard();
  SetArchiveProgress(g.progress);
  PacketWindow window(true, " Decompress ZEMP File ");

  // The first failure is the one reported, once, when all is cleaned up.
  std::uint16_t failure = 0;
  const auto note = [&failure](int code) {
    if (failure == 0) failure = static_cast<std::uint16_t>(code);
  };
  const std::string start_dir = DosCurrentDir();
  note(DosChangeDir(StripBackslash(DirPart(full))));
  ArchiveStatus = 0;
  OpenArchive(full);
  note(ArchiveStatus);
  if (failure == 0 && HasForeignMember(temp)) note(kStatusCannotCreate);
  if (failure == 0) {
    ExtractFiles("*.*");
    note(ArchiveStatus);
  }
  ArchiveBar(100, 100);
  CloseArchive();
  window.Close();
  DosChangeDir(start_dir);

  if (failure == 0 && !FileExists(temp)) failure = kStatusCannotCreate;
  if (failure != 0) {
    // A damaged or partial expansion, or a file left from before, never stands in for the packet.
    EraseFile(temp);
    ReportUnexpandable(name, failure);
    return;
  }
  name = temp;
}

void ExpandPacket(std::string& name) {
  if (!IsCompressedPacket(name)) return;
  const std::string packet = name;
  DecompressPacket(name);
  if (name == packet) return;  // it could not be expanded, and that was reported
  const std::string target = ForceExtension(name, "ZMP");
  // The expanded packet goes to the disk before it takes the compressed packet's place in one
  // step; a packet that cannot take its place would be written to while still compressed.
  int code = 0;
  {
    DosFile file;
    code = file.Open(name, DosFile::Mode::kRead);
    if (code == 0) code = file.Sync();
  }
  if (code == 0) code = DosReplace(name, target);
  if (code != 0) {
    DosErase(name);
    name = packet;
    ReportUnexpandable(packet, code);
    return;
  }
  name = target;
}

void CompressPacket(std::string& name, bool show_window) {
  FlushKeyboard();
  SetArchiveProgress(g.progress);
  PacketWindow window(show_window, " Compress ZEMP File ");

  // A working copy a killed installer left beside the packet goes; the packet itself is whole.
  RemoveLeftoverCopy(name);
  PacketRecord header{};
  if (!ReadHeaderRecord(name, header)) return;

  const std::string source = name;
  const std::string packet = ForceExtension(source, "ZMP");
  const std::string temp = ForceExtension(source, kPacketTempExtension);
  const std::string work = ForceExtension(source, kArchiveWorkExtension);
  const bool source_is_temp = SameFile(source, temp);

  // Leftovers of a killed run are redundant: the packet still holds its whole content.
  DosErase(work);
  if (!source_is_temp) {
    DosErase(temp);
    if (const int code = CopyWholeFile(source, temp); code != 0) {
      ReportCode(code);
      return;
    }
  }

  // After a failed CreateArchive no archive is touched.
  CreateArchive(work);
  bool ok = !ArchiveFailed();
  if (ok) {
    AddFiles(temp);
    ok = !ArchiveFailed();
  }
  ArchiveBar(100, 100);
  CloseArchive();
  window.Close();

  if (ok) ok = FinishArchive(work, source, temp, header);
  // The copy goes before the switch, so that no run leaves one beside a compressed packet.
  if (!source_is_temp) DosErase(temp);
  if (ok) {
    if (const int code = DosReplace(work, packet); code != 0) {
      ReportCode(code);
      ok = false;
    }
  }
  if (!ok) {
    DosErase(work);
    return;
  }
  // The plain packet now lives inside the archive.
  if (source_is_temp || !SameFile(source, packet)) DosErase(source);
  name = packet;
}

}  // namespace zemp
