/*
 * Compresses items taken one at a time from next, inside a framed window showing the item counter,
 * the elapsed time and progress bars. It stops when next gives nothing or Escape is pressed, and
 * the results add up in the tally.
 */
#include "shell/compress_pass.h"

#include "collection/colour_scheme.h"
#include "collection/compressed_packet.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

// The archive bar of the pass, below its counter and total bar.
constexpr BarPlace kCompressBar{18, 10};

// A packet the pass does not compress.
bool LeaveAlone(const std::string& name) {
  // Packets that are already compressed are skipped, as is any name containing GREP (case
  // ignored).
  return IsCompressedPacket(name) || ContainsNoCase("GREP", NameExtPart(name));
}

}  // namespace

void WriteElapsedTime(const Stopwatch& watch) {
  WriteAt(16, 50, SchemeColour(ColourRole::kText), "Elapsed Time : " + ElapsedText(watch));
}

bool ElapsedTimeProgress(const Stopwatch& watch, std::uint32_t done, std::uint32_t total) {
  WriteElapsedTime(watch);
  return ArchiveBar(kCompressBar, done, total);
}

void RunCompressPass(Stopwatch& watch, std::string_view title, int total,
                     const NextCompressItem& next, CompressTally& tally) {
  // Each update of the archive bar also refreshes the elapsed time.
  const PacketProgress progress{kCompressBar, [&watch](std::uint32_t done, std::uint32_t total) {
                                  return ElapsedTimeProgress(watch, done, total);
                                }};
  // Only the counter starts again here; the other tally fields are added to.
  tally.item_counter = 0;
  StartTimer(watch);
  OpenFramedWindow({15, 8, 6, 65}, SchemeWindowStyle(kFrameSingle, kShadowRight, kEffectExplode), kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), title);

  std::optional<CompressItem> item = next();
  // Escape is checked before each item is handled, so the item fetched last is dropped.
  while (item && !TakeKeyIf(kCodeEscape)) {
    ++tally.item_counter;
    WriteAt(16, 10, SchemeColour(ColourRole::kText),
            PadRight(NumberText(tally.item_counter, 0, false) + " of " +
                         NumberText(total, 0, false) + " " + item->name,
                     55));
    WriteElapsedTime(watch);
    ShowProgress(17, 10, 61, SchemeColour(ColourRole::kHighlight), tally.item_counter, total);
    if (item->is_file && LeaveAlone(item->name)) {
      ++tally.left_alone;
    } else if (item->is_file) {
      WriteElapsedTime(watch);
      // The size is taken first, because CompressPacket may change name to the compressed packet's
      // name.
      const std::uint32_t before = FileSizeOf(item->name);
      std::string name = item->name;
      CompressPacket(name, false, progress);
      // Success is judged by the name CompressPacket leaves behind: only a compressed packet's
      // name counts it.
      if (IsCompressedPacket(name)) {
        tally.compressed.push_back(NameExtPart(name));
        tally.bytes_before += before;
        tally.bytes_after += FileSizeOf(name);
      } else {
        ++tally.failed;
      }
    }
    item = next();
  }
}

}  // namespace zemp
