/*
 * Drives ZEMPPACK's run and its summary. CompressorMain clears the state, paints the screen, shows
 * the intro panel and asks for the collection directory. Only when that directory is accepted and
 * becomes current does CompressCollection count the packets and hand a directory-search generator
 * to the shared compress pass. Each call of the generator advances one search, so the pass pulls
 * entries one at a time while the state records the current file name. Afterwards the screen and
 * the start directory are restored, and CompressorSummary turns the filled state into lines for
 * standard output.
 */
#include "compressor/compressor.h"

#include <array>
#include <vector>

#include "platform/console.h"
#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "shell/program_run.h"
#include "shell/program_screen.h"
#include "shell/run_summary.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/paths.h"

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

// The same texts go both to ShowIntroPanel and to ChooseCollection.
constexpr ProgramTexts kTexts = {" ZEMP Disk File Compresser ", kIntroLines,
                                 " Compress ZEMP Files "};

// One attribute mask for every search here, so CountPackets and the pass find the same entries,
// directories and volume labels included; the pass is told which of them are not plain files.
constexpr std::uint8_t kSearchAllAttributes = 63;
constexpr std::uint8_t kScreenFill = 177;

std::string PacketMask(std::string_view dir) { return JoinPath(dir, "*.ZMP"); }

// Compresses the packets of the collection directory, which is current, in the order the
// directory search gives them.
void CompressCollection(ProgramRun& run, CompressorState& s) {
  // Counted before the pass starts, so the pass gets a fixed total; the summary compares
  // item_counter with it to report a stop.
  s.packet_count = CountPackets(s.collection_dir);
  WriteCollectionPathLine(s.collection_dir);
  DosSearch search;
  // started picks DosFindFirst on the first call and DosFindNext on every later one. search and
  // started live in this frame, which the lambda captures by reference, and RunCompressPass runs
  // to its end inside this call.
  bool started = false;
  const NextCompressItem next = [&]() -> std::optional<CompressItem> {
    const bool found = started ? DosFindNext(search) == 0
                               : DosFindFirst(PacketMask(s.collection_dir), kSearchAllAttributes,
                                              search) == 0;
    started = true;
    if (!found) return std::nullopt;
    s.current_file = search.name;
    // The flag is false for an entry carrying the directory or volume attribute and true
    // otherwise.
    return CompressItem{search.name, (search.attr & (kAttrDirectory | kAttrVolume)) == 0};
  };
  RunCompressPass(run.Watch(), " Compress ZEMP File ", s.packet_count, next, s);
}

}  // namespace

std::uint16_t CountPackets(std::string_view dir) {
  std::uint16_t count = 0;
  DosSearch search;
  for (int code = DosFindFirst(PacketMask(dir), kSearchAllAttributes, search); code == 0;
       code = DosFindNext(search)) {
    ++count;
  }
  return count;
}

void CompressorMain(ProgramRun& run, CompressorState& s) {
  // Starts from an empty state, so a caller that reuses the object sees only this run's counts.
  s = CompressorState{};
  FillProgramScreen(kScreenFill);
  ShowIntroPanel(kTexts);
  // The directory is entered only after the dialog accepted it, and it counts as chosen only if
  // entering it succeeds; otherwise nothing is compressed and the summary reads "nothing
  // compressed".
  if (ChooseCollection(run, kTexts, s.collection_dir) &&
      DosChangeDir(StripBackslash(s.collection_dir)) == 0) {
    s.collection_chosen = true;
    CompressCollection(run, s);
  }
  // Reached whether or not a collection was chosen: the cursor, the windows, the text attribute
  // and the start directory are put back.
  ShowCursor();
  CloseAllWindows();
  CurrentConsole().SetTextAttr(7);
  DosChangeDir(run.StartDir());
}

int RunCompressor(CompressorState& state) {
  return RunProgram([&state](ProgramRun& run) { CompressorMain(run, state); });
}

std::string CompressorSummary(const CompressorState& s) {
  if (!s.collection_chosen) return SummaryLines("ZEMPPACK", {"nothing compressed"});
  const int compressed = static_cast<int>(s.compressed.size());
  std::string first = CountText(compressed, "packet", "packets") + " compressed, " +
                      std::to_string(s.left_alone) + " left alone (already compressed or GREP), " +
                      std::to_string(s.failed) + " failed";
  // Fewer items shown than counted means the pass ended early; with 4 of 10 the line gains ",
  // stopped after 4 of 10".
  if (s.item_counter < s.packet_count) {
    first += ", stopped after " + std::to_string(s.item_counter) + " of " +
             std::to_string(s.packet_count);
  }
  std::vector<std::string> lines = {first + " in " + HostDirText(s.collection_dir)};
  // The byte line appears only once at least one packet was compressed.
  if (compressed > 0) {
    lines.push_back(std::to_string(s.bytes_before) + " bytes before, " +
                    std::to_string(s.bytes_after) + " bytes after");
  }
  return SummaryLines("ZEMPPACK", lines);
}

}  // namespace zemp
