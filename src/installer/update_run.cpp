#include "installer/update_run.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "collection/collection_module.h"
#include "collection/colour_scheme.h"
#include "collection/compressed_packet.h"
#include "collection/path_dialog.h"
#include "collection/run_summary.h"
#include "errors/open_files.h"
#include "installer/installer_main.h"
#include "packet/message_box.h"
#include "packet/store.h"
#include "packet/topic_name.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "platform/interrupt.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/windows.h"
#include "util/dates.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"
#include "viewer/file_viewer.h"

namespace zemp {
namespace {

constexpr std::array<std::string_view, 10> kIntroLines = {
    "This program will install the new ~ZEMP~ snippets for August, 1994.  You  ",
    "will need to tell the program where to find your current ~ZEMP~ files.    ",
    "",
    "During this process,  all of the  new ~ZEMP~ snippets will be unpacked and",
    "added to the proper files in the directory you choose.  For this process",
    "to work properly, all ~ZEMP~ files should be in the SAME directory.     ",
    "",
    "If the ~ZEMP~ snippet already exists,  it WILL NOT be added again,  so it ",
    "is safe to run this program more than once.",
    "",
};

constexpr std::uint32_t kEndWaitMs = 3000;
// The archive bar of the compress pass, below its counter and total bar.
constexpr BarPlace kCompressBar{18, 10};

// How a topic packet looked when the run first met it.
enum class TopicKind { kNew, kUnrecognised, kRecognised };

struct UpdateModule {
  UpdateState state;
  Stopwatch watch;
  std::map<std::string, TopicKind> topics;  // by path, as first met in this run
  std::set<std::string> damaged;  // compressed topic packets that could not be expanded
};
UpdateModule g;

// True when the file's first record carries the packet maker word.
bool HasPacketHeader(std::string_view path) {
  DosFile file;
  if (file.Open(path, DosFile::Mode::kRead) != 0) return false;
  PacketRecord record{};
  std::size_t done = 0;
  return file.Read(record.data(), record.size(), done) == 0 && done == record.size() &&
         HasMakerWord(record);
}

void ShowIntro() {
  OpenPanelWindow({1, 1, ScreenHeight(), ScreenWidth()}, ScreenHeight(),
                  SchemeColour(ColourRole::kWindow), kShadowNone, kEffectExplode);
  WriteTitleShifted(kTitleTop, kTitleCentre, 1, SchemeColour(ColourRole::kTitle),
                    " ZEMP Disk Update Program ");
  for (std::size_t i = 0; i < kIntroLines.size(); ++i) {
    if (!kIntroLines[i].empty())
      WriteHighlighted(4 + static_cast<int>(i), 5, SchemeColour(ColourRole::kText),
                       SchemeColour(ColourRole::kWindow), kIntroLines[i]);
  }
}

// The expansion step of the duplicate test: a compressed topic packet is put back in its plain
// form under its own name. One that cannot be expanded is reported the first time only and stays
// as it is for the rest of the run.
ExpandResult ExpandTopicPacket(std::string_view path) {
  const std::string name(path);
  if (g.damaged.count(name) != 0) return ExpandResult::kFailed;
  if (!IsCompressedPacket(path)) return ExpandResult::kNotCompressed;
  std::string expanded = name;
  ExpandPacket(expanded);
  if (!IsCompressedPacket(expanded)) return ExpandResult::kExpanded;
  g.damaged.insert(name);
  return ExpandResult::kFailed;
}

// The title part of the progress line for the topic packet at path, tested just now.
std::string TopicTitlePart(const PacketStore& store, const std::string& path,
                           bool existed_before_test) {
  auto it = g.topics.find(path);
  if (it == g.topics.end()) {
    const TopicKind kind = !existed_before_test    ? TopicKind::kNew
                           : HasPacketHeader(path) ? TopicKind::kRecognised
                                                   : TopicKind::kUnrecognised;
    it = g.topics.emplace(path, kind).first;
  }
  switch (it->second) {
    case TopicKind::kNew: return std::string(kNewTopicTitle);
    case TopicKind::kUnrecognised: return std::string(kUntitledTopicTitle);
    case TopicKind::kRecognised: break;
  }
  return store.Duplicates().TopicTitle();
}

void ShowMergeProgress(const MessageHeader& h, const std::string& title_part, int total) {
  UpdateState& s = g.state;
  WriteAt(16, 7, SchemeColour(ColourRole::kText),
          PadRight(NumberText(s.item_counter, 0, false), 4) + PadRight(h.topic + title_part, 58));
  WriteAt(16, 59, SchemeColour(ColourRole::kText), "Time : " + ElapsedText(g.watch));
  ShowProgress(17, 7, 64, SchemeColour(ColourRole::kText), s.item_counter, total);
}

// Counts a topic packet that got a message, once, as created by this run or changed.
void NoteAppendedTo(const std::string& path) {
  UpdateState& s = g.state;
  const std::string name = NameExtPart(path);
  auto& list = g.topics.at(path) == TopicKind::kNew ? s.created : s.changed;
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void MergeMessages(PacketStore& store) {
  UpdateState& s = g.state;
  s.merged = true;
  WriteHighlighted(22, 4, SchemeColour(ColourRole::kHighlight), SchemeColour(ColourRole::kWindow),
                   CenterText("ZEMP Path : ~" + s.collection_dir, 75));
  s.item_counter = 0;
  StartTimer(g.watch);
  OpenFramedWindow({15, 5, 5, 68}, SchemeWindowStyle(3, kShadowRight, kEffectExplode), kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle),
             " Update ZEMP : " + NamePart(s.work_name) + " ");

  WorkPacketReader& reading = store.Reading();
  WorkingCopies& copies = store.Copies();
  store.Duplicates().SetPacketExpander(ExpandTopicPacket);
  const MessageIndex& index = reading.CurrentMessageIndex();
  const int total = static_cast<int>(index.size());
  s.messages = total;
  // Each topic packet's appends go to its working copy, which is put in place of the packet once
  // the topic's last message of the update has been handled.
  // Each topic packet's path is qualified here, once, and handed on as it is.
  std::vector<MessageHeader> headers;
  std::vector<std::optional<PacketPath>> paths(index.size());
  std::map<std::string, std::size_t> last_message;
  headers.reserve(index.size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    headers.push_back(reading.ReadMessageHeader(index[i].record));
    const std::string name = SafeTopicName(headers.back().topic);
    if (name.empty()) continue;
    paths[i] = PacketPath::InDirectory(s.collection_dir, name);
    last_message[paths[i]->Full()] = i;
  }
  for (std::size_t i = 0; i < index.size(); ++i) {
    // Ctrl-C stops between two messages: each one is appended whole or not at all, and the
    // exit processing puts the working copies in place.
    StopIfInterrupted();
    ++s.item_counter;
    const MessageHeader& h = headers[i];
    reading.LoadMessageText(index[i].record, h.blockCount);
    if (!paths[i]) {
      ++s.skipped_topics;
      ShowMessageBox(UnsafeTopicMessage(h.topic), false);
      ShowMergeProgress(h, " ", total);
      continue;
    }
    const PacketPath& packet = *paths[i];
    const std::string& path = packet.Full();
    // Whether the packet was there counts only when the run first meets the topic.
    const bool existed = !g.topics.contains(path) && FileExists(copies.CurrentPacketPath(packet));
    const bool present = store.IsAlreadyPresent(packet);
    if (g.damaged.count(path) != 0) {
      // Its compressed packet cannot be expanded: it stays as it is, without this message.
      ++s.skipped_damaged;
      ShowMergeProgress(h, " ", total);
      continue;
    }
    ShowMergeProgress(h, TopicTitlePart(store, path, existed), total);
    if (!present) {
      store.AppendMessage(packet, h, reading.LoadedText());
      ++s.installed;
      NoteAppendedTo(path);
    } else {
      ++s.present;
    }
    if (last_message.at(path) == i) copies.CommitPacket(packet);
  }
  copies.CommitAllPackets();
}

// A touched packet is compressed again unless it is compressed already or its name holds "GREP".
bool LeaveUncompressed(const std::string& path) {
  return IsCompressedPacket(path) || ContainsNoCase("GREP", NameExtPart(path));
}

void WriteCompressTime() {
  WriteAt(16, 50, SchemeColour(ColourRole::kText), "Elapsed Time : " + ElapsedText(g.watch));
}

void CompressTouchedFiles() {
  UpdateState& s = g.state;
  OpenSunkenWindow({16, 20, 3, 35}, SchemeWindowStyle(4, kShadowRight, kEffectExplode));
  s.asked = true;
  const bool yes =
      AskYesNo(17, 22, SchemeColour(ColourRole::kText), " Compress Files (Y/N) ", 'Y', s.answer);
  if (!yes) return;

  CloseWindow();
  CloseWindow();
  const PacketProgress progress{kCompressBar, ElapsedTimeProgress};
  s.item_counter = 0;
  StartTimer(g.watch);
  OpenFramedWindow({15, 8, 6, 65}, SchemeWindowStyle(3, kShadowRight, kEffectExplode), kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), " Compress ZEMP Files ");

  const std::vector<std::string>& touched = s.touched;
  const int count = static_cast<int>(touched.size());
  while (s.item_counter < count && !TakeKeyIf(kCodeEscape)) {
    ++s.item_counter;
    s.work_name = touched[s.item_counter - 1];
    WriteAt(16, 10, SchemeColour(ColourRole::kText),
            PadRight(NumberText(s.item_counter, 0, false) + " of " + NumberText(count, 0, false) +
                         " " + s.work_name,
                     55));
    WriteCompressTime();
    ShowProgress(17, 10, 61, SchemeColour(ColourRole::kHighlight), s.item_counter, count);
    if (LeaveUncompressed(s.work_name)) continue;
    WriteCompressTime();
    std::string name = s.work_name;
    CompressPacket(name, false, progress);
    if (IsCompressedPacket(name)) s.recompressed.push_back(NameExtPart(name));
  }
}

}  // namespace

const UpdateState& UpdateRun() { return g.state; }

void ResetUpdateRun(std::string_view work_name) {
  g = UpdateModule{};
  g.state.work_name = std::string(work_name);
}

bool ElapsedTimeProgress(std::uint32_t done, std::uint32_t total) {
  WriteCompressTime();
  return ArchiveBar(kCompressBar, done, total);
}

void RunUpdate(PacketStore& store) {
  UpdateState& s = g.state;
  const std::string work_name = s.work_name;
  ShowIntro();

  ShowStatusWindow(SchemeColour(ColourRole::kWindow), SchemeColour(ColourRole::kStatusFrame),
                   SchemeColour(ColourRole::kHighlight), ".. Finding ZEMP path ");
  FindCollectionDir(s.collection_dir);
  CloseWindow();

  if (AskCollectionDir(s.collection_dir, " Update ZEMP ", SchemeColour(ColourRole::kWindow),
                       SchemeColour(ColourRole::kInputField),
                       SchemeColour(ColourRole::kHighlight))) {
    ClaimCollection(s.collection_dir);
    MergeMessages(store);
  }
  s.touched = store.Duplicates().TouchedFiles();

  CloseAllFiles();
  store.Reading().CloseWorkPacket();
  EraseFile(work_name);

  if (s.touched.empty()) {
    WaitMs(kEndWaitMs);
  } else {
    CompressTouchedFiles();
  }

  ShowCursor();
  CloseAllWindows();
  if (FileExists(kClosingNote)) {
    s.closing_note_shown = true;
    ViewFile(kClosingNote, "", 15, 7, 14, 14, 15);
  }
  CurrentConsole().SetTextAttr(7);
}

std::string UpdateSummary() {
  const UpdateState& s = g.state;
  const std::string program(kInstallerName);
  if (!s.merged) return SummaryLines(program, {"nothing installed"});
  const int packets = static_cast<int>(s.created.size() + s.changed.size());
  std::string first = CountText(s.installed, "snippet", "snippets") + " added to " +
                      CountText(packets, "topic packet", "topic packets") + " (" +
                      std::to_string(s.present) + " already present, " +
                      std::to_string(s.skipped_topics + s.skipped_damaged) + " skipped)";
  const int handled = s.installed + s.present + s.skipped_topics + s.skipped_damaged;
  if (handled < s.messages) {
    first += ", stopped after " + std::to_string(handled) + " of " + std::to_string(s.messages);
  }
  std::vector<std::string> lines = {first + " in " + HostDirText(s.collection_dir)};

  std::vector<std::string> left_expanded;
  for (const std::string& path : s.touched) {
    const std::string name = NameExtPart(path);
    if (std::find(s.recompressed.begin(), s.recompressed.end(), name) == s.recompressed.end()) {
      left_expanded.push_back(name);
    }
  }
  std::string packets_line;
  const auto add = [&](std::string_view what, const std::vector<std::string>& names) {
    if (names.empty()) return;
    packets_line += (packets_line.empty() ? "topic packets " : "; ") + std::string(what) + ": " +
                    NameList(names);
  };
  add("created", s.created);
  add("changed", s.changed);
  add("compressed again", s.recompressed);
  add("left expanded", left_expanded);
  if (!packets_line.empty()) lines.push_back(packets_line);
  return SummaryLines(program, lines);
}

}  // namespace zemp
