#include "compressor/compressor.h"

#include <array>
#include <vector>

#include "collection/collection_module.h"
#include "collection/colour_scheme.h"
#include "collection/compressed_packet.h"
#include "collection/path_dialog.h"
#include "collection/run_summary.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::array<std::string_view, 10> kIntroLines = {
    "This program will compress ~ZEMP~ snipet files for you.    You  will need",
    "to tell the program where to find your current ~ZEMP~ files.             ",
    "",
    "During this process,  all of the  ~ZEMP~ (.ZMP) files will be compressed ",
    "by  about 70% of  normal size.   The compression code is built-in, so NO ",
    "OTHER  programs are required to do this.  Afterwards, Version 2.9 of the ",
    "READER.EXE will be required in order to read the files.                  ",
    "",
    "If the ~ZEMP~ packet has already been compressed, it WILL NOT be again,  ",
    "so it is safe to run this program more than once.",
};

constexpr std::uint8_t kSearchAllAttributes = 63;
// The archive bar of the compress loop, below its counter and total bar.
constexpr BarPlace kCompressBar{18, 10};

struct CompressorModule {
  CompressorState state;
  Stopwatch watch;
};
CompressorModule g;

std::string PacketMask(std::string_view dir) { return JoinPath(dir, "*.ZMP"); }

void WriteElapsedTime() {
  WriteAt(16, 50, SchemeColour(ColourRole::kText), "Elapsed Time : " + ElapsedText(g.watch));
}

void ShowIntro() {
  OpenPanelWindow({1, 1, ScreenHeight(), ScreenWidth()}, ScreenHeight(),
                  SchemeColour(ColourRole::kWindow), kShadowNone, kEffectExplode);
  WriteTitleShifted(kTitleTop, kTitleCentre, 1, SchemeColour(ColourRole::kTitle),
                    " ZEMP Disk File Compresser ");
  for (std::size_t i = 0; i < kIntroLines.size(); ++i) {
    WriteHighlighted(4 + static_cast<int>(i), 5, SchemeColour(ColourRole::kText),
                     SchemeColour(ColourRole::kWindow), kIntroLines[i]);
  }
}

// Compresses the plain packets of the collection directory, which is current.
void CompressCollection() {
  CompressorState& s = g.state;
  s.packet_count = CountPackets(s.collection_dir);
  WriteHighlighted(22, 4, SchemeColour(ColourRole::kHighlight), SchemeColour(ColourRole::kWindow),
                   CenterText("ZEMP Path : ~" + s.collection_dir, 75));
  const PacketProgress progress{kCompressBar, ElapsedTimeProgress};
  s.item_counter = 0;
  StartTimer(g.watch);
  OpenFramedWindow({15, 8, 6, 65}, SchemeWindowStyle(3, kShadowRight, kEffectExplode), kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), " Compress ZEMP File ");

  DosSearch search;
  bool found = DosFindFirst(PacketMask(s.collection_dir), kSearchAllAttributes, search) == 0;
  while (found && !TakeKeyIf(kCodeEscape)) {
    ++s.item_counter;
    s.current_file = search.name;
    WriteAt(16, 10, SchemeColour(ColourRole::kText),
            PadRight(NumberText(s.item_counter, 0, false) + " of " +
                         NumberText(s.packet_count, 0, false) + " " + s.current_file,
                     55));
    WriteElapsedTime();
    ShowProgress(17, 10, 61, SchemeColour(ColourRole::kHighlight), s.item_counter, s.packet_count);
    // A directory named like a packet is counted but has nothing to compress.
    const bool is_file = (search.attr & (kAttrDirectory | kAttrVolume)) == 0;
    if (is_file && (IsCompressedPacket(s.current_file) || ContainsNoCase("GREP", s.current_file))) {
      ++s.left_alone;
    } else if (is_file) {
      WriteElapsedTime();
      const std::uint32_t before = FileSizeOf(s.current_file);
      std::string name = s.current_file;
      CompressPacket(name, false, progress);
      if (IsCompressedPacket(name)) {
        ++s.compressed;
        s.bytes_before += before;
        s.bytes_after += FileSizeOf(name);
      } else {
        ++s.failed;
      }
    }
    found = DosFindNext(search) == 0;
  }
}

}  // namespace

const CompressorState& Compressor() { return g.state; }

std::uint16_t CountPackets(std::string_view dir) {
  std::uint16_t count = 0;
  DosSearch search;
  for (int code = DosFindFirst(PacketMask(dir), kSearchAllAttributes, search); code == 0;
       code = DosFindNext(search)) {
    ++count;
  }
  return count;
}

bool ElapsedTimeProgress(std::uint32_t done, std::uint32_t total) {
  WriteElapsedTime();
  return ArchiveBar(kCompressBar, done, total);
}

void CompressorMain() {
  g = CompressorModule{};
  CompressorState& s = g.state;
  HideCursor();
  CurrentConsole().SetTextAttr(7);
  FillArea(ScreenArea(), 7, 177);
  s.current_file.clear();
  s.start_dir = DosCurrentDir();

  ShowIntro();
  ShowStatusWindow(SchemeColour(ColourRole::kWindow), SchemeColour(ColourRole::kStatusFrame),
                   SchemeColour(ColourRole::kHighlight), ".. Finding ZEMP path ");
  FindCollectionDir(s.collection_dir);
  CloseWindow();

  if (AskCollectionDir(s.collection_dir, " Compress ZEMP Files ", SchemeColour(ColourRole::kWindow),
                       SchemeColour(ColourRole::kInputField),
                       SchemeColour(ColourRole::kHighlight))) {
    ClaimCollection(s.collection_dir);
    if (DosChangeDir(StripBackslash(s.collection_dir)) == 0) {
      s.collection_chosen = true;
      CompressCollection();
    }
  }

  ShowCursor();
  CloseAllWindows();
  CurrentConsole().SetTextAttr(7);
  DosChangeDir(s.start_dir);
}

int RunCompressor() { return RunCollectionProgram(CompressorMain); }

std::string CompressorSummary() {
  const CompressorState& s = g.state;
  if (!s.collection_chosen) return SummaryLines("ZEMPPACK", {"nothing compressed"});
  std::string first = CountText(s.compressed, "packet", "packets") + " compressed, " +
                      std::to_string(s.left_alone) + " left alone (already compressed or GREP), " +
                      std::to_string(s.failed) + " failed";
  if (s.item_counter < s.packet_count) {
    first += ", stopped after " + std::to_string(s.item_counter) + " of " +
             std::to_string(s.packet_count);
  }
  std::vector<std::string> lines = {first + " in " + HostDirText(s.collection_dir)};
  if (s.compressed > 0) {
    lines.push_back(std::to_string(s.bytes_before) + " bytes before, " +
                    std::to_string(s.bytes_after) + " bytes after");
  }
  return SummaryLines("ZEMPPACK", lines);
}

}  // namespace zemp
