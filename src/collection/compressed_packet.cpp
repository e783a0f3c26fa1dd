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
#include "util/temp_names.h"

namespace zemp {
namespace {

constexpr std::string_view kArchiveErrorPrefix = "ERROR : ZEMP file. ";
constexpr int kBarWidth = 61;

// Shows a failure of the work with the archiver's text for its code; not fatal.
void ReportCode(int code) {
  ShowMessageBox(std::string(kArchiveErrorPrefix) + StatusText(static_cast<ArchiveStatus>(code)),
                 false);
}
// Shows the status of an archive operation when it failed; true when it did.
bool ArchiveFailed(ArchiveStatus status) {
  if (status == 0) return false;
  ReportCode(status);
  return true;
}
// Shows why the compressed packet could not be expanded, naming it; not fatal.
void ReportUnexpandable(std::string_view packet, int code) {
  ShowMessageBox(std::string(kArchiveErrorPrefix) + StatusText(static_cast<ArchiveStatus>(code)) +
                     " : " + NameExtPart(packet),
                 false);
}

// The archiver of one compress or expand, reporting progress as the caller asked.
Archiver PacketArchiver(const PacketProgress& progress) {
  Archiver archiver;
  if (progress.routine) {
    archiver.SetArchiveProgress(progress.routine);
  } else {
    archiver.SetArchiveProgress([bar = progress.bar](std::uint32_t done, std::uint32_t total) {
      return ArchiveBar(bar, done, total);
    });
  }
  return archiver;
}

// The window around a compress or expand: 3 rows by 65 columns, one row above and two columns
// left of the bar.
class PacketWindow {
 public:
  PacketWindow(bool show, BarPlace bar, std::string_view title) {
    if (!show) return;
    open_ = OpenFramedWindow({bar.row - 1, bar.col - 2, 3, 65},
                             SchemeWindowStyle(kFrameSingle, kShadowRight, kEffectExplode), kEdgeRaised);
    if (open_) WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), title);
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

// True when a member of the open archive is not named like the packet (member_name, its bare
// name compared without case): such an archive is no compressed packet of this one, so nothing
// is extracted from it.
bool HasForeignMember(Archiver& archiver, std::string_view member_name) {
  const std::string wanted = UpperCaseStr(JustFileName(member_name));
  bool foreign = false;
  for (const HeaderRead& member : archiver.ListMembers()) {
    if (UpperCaseStr(MemberOutputName(member.header.name)) != wanted) foreign = true;
  }
  return foreign;
}

// The packet a name stands for: the name itself when its extension is "ZMP" in any case (so that
// "crt.zmp" stays itself and never turns into its twin "crt.ZMP"), else the name with that
// extension.
std::string PacketNameFor(std::string_view name) {
  std::size_t dot = 0;
  if (HasExtension(name, dot) && UpperCaseStr(name.substr(dot + 1)) == "ZMP") {
    return std::string(name);
  }
  return ForceExtension(name, "ZMP");
}

// The name of the packet's archive member: its name as given with the temporary extension (the
// archiver upper-cases it).
std::string MemberNameFor(std::string_view name) {
  return ForceExtension(name, kPacketTempExtension);
}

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
bool FinishArchive(const std::string& work, const std::string& source, const std::string& member,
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
  if (const ArchiveStatus status =
          CheckCompressedPacket(work, source, JustFileName(member), header);
      status != 0) {
    ReportCode(status);
    return false;
  }
  return true;
}

}  // namespace

bool ArchiveBar(BarPlace place, std::uint32_t done, std::uint32_t total) {
  // The bar takes 32-bit signed counts; very large files are scaled down alike.
  while (total > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    total /= 2;
    done /= 2;
  }
  ShowProgress(place.row, place.col, kBarWidth, SchemeColour(ColourRole::kText),
               static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
  return true;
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

void DecompressPacket(std::string& name, const PacketProgress& progress) {
  if (!IsCompressedPacket(name)) return;
  const std::string packet = DosRealName(name);
  const std::string temp = PlainTempName(packet);
  EraseFile(temp);
  FlushKeyboard();
  Archiver archiver = PacketArchiver(progress);
  PacketWindow window(true, progress.bar, " Decompress ZEMP File ");

  // The first failure is the one reported, once, when all is cleaned up.
  ArchiveStatus failure = kStatusOk;
  const auto note = [&failure](int code) {
    if (failure == 0) failure = static_cast<ArchiveStatus>(code);
  };
  const std::string start_dir = DosCurrentDir();
  note(DosChangeDir(StripBackslash(DirPart(packet))));
  note(archiver.OpenArchive(packet));
  if (failure == 0 && HasForeignMember(archiver, MemberNameFor(name))) note(kStatusCannotCreate);
  if (failure == 0) {
    // The member goes to this packet's own temporary file, whatever the case of its stored name.
    note(archiver.ExtractFilesTo("*.*", temp));
  }
  ArchiveBar(progress.bar, 100, 100);
  archiver.CloseArchive();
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

void ExpandPacket(std::string& name, const PacketProgress& progress) {
  if (!IsCompressedPacket(name)) return;
  const std::string target = PacketNameFor(name);
  const std::string file = DosRealName(target);
  std::string plain = name;
  DecompressPacket(plain, progress);
  if (plain == name) return;  // it could not be expanded, and that was reported
  // The expanded packet goes to the disk before it takes the compressed packet's place in one
  // step; a packet that cannot take its place would be written to while still compressed.
  int code = 0;
  {
    DosFile expanded;
    code = expanded.Open(plain, DosFile::Mode::kRead);
    if (code == 0) code = expanded.Sync();
  }
  if (code == 0) code = DosReplace(plain, file);
  if (code != 0) {
    DosErase(plain);
    ReportUnexpandable(name, code);
    return;
  }
  name = target;
}

void CompressPacket(std::string& name, bool show_window, const PacketProgress& progress) {
  FlushKeyboard();
  Archiver archiver = PacketArchiver(progress);
  PacketWindow window(show_window, progress.bar, " Compress ZEMP File ");

  // The host file the name leads to: every later step works on it (and on names made from it).
  const std::string source = DosRealName(name);
  const std::string target = PacketNameFor(name);
  const std::string packet = target == name ? source : DosRealName(target);
  // A working copy a killed installer left beside the packet goes; the packet itself is whole.
  RemoveLeftoverCopy(name);
  PacketRecord header{};
  if (!ReadHeaderRecord(source, header)) return;

  const std::string member = MemberNameFor(name);
  const std::string work = ArchiveWorkName(packet);
  // Leftovers of a killed run are redundant: the packet still holds its whole content.
  DosErase(work);
  if (const std::string plain = PlainTempName(packet); DosFullPath(plain) != DosFullPath(source)) {
    DosErase(plain);
  }

  // After a failed CreateArchive no archive is touched.
  bool ok = !ArchiveFailed(archiver.CreateArchive(work));
  if (ok) ok = !ArchiveFailed(archiver.AddFileAs(source, member));
  ArchiveBar(progress.bar, 100, 100);
  archiver.CloseArchive();
  window.Close();

  if (ok) ok = FinishArchive(work, source, member, header);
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
  // A plain packet under another name now lives inside the archive.
  if (source != packet) DosErase(source);
  name = target;
}

}  // namespace zemp
