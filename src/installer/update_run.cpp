#include "installer/update_run.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "collection/colour_scheme.h"
#include "collection/compressed_packet.h"
#include "errors/open_files.h"
#include "installer/installer_main.h"
#include "packet/message_box.h"
#include "packet/store.h"
#include "packet/topic_name.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "platform/interrupt.h"
#include "shell/program_run.h"
#include "shell/program_screen.h"
#include "shell/run_summary.h"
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

constexpr ProgramTexts kTexts = {" ZEMP Disk Update Program ", kIntroLines, " Update ZEMP "};

constexpr std::uint32_t kEndWaitMs = 3000;

// How a topic packet looked when the run first met it.
enum class TopicKind { kNew, kUnrecognised, kRecognised };

// The work of one update run: the run it is part of, what it records, and what it learns of the
// topic packets on the way.
class UpdateWork {
 public:
  UpdateWork(ProgramRun& run, UpdateState& state) : run_(run), store_(run.Store()), s(state) {}
  void Run(std::string_view work_name);

 private:
  ExpandResult ExpandTopicPacket(std::string_view path);
  std::string TopicTitlePart(const std::string& path, bool existed_before_test);
  void ShowMergeProgress(const MessageHeader& h, const std::string& title_part, int total);
  void NoteAppendedTo(const std::string& path);
  void MergeMessages();
  void CompressTouchedFiles();

  ProgramRun& run_;
  PacketStore& store_;  // the run's
  UpdateState& s;
  std::map<std::string, TopicKind> topics_;  // by path, as first met in this run
  std::set<std::string> damaged_;  // compressed topic packets that could not be expanded
};

// True when the file's first record carries the packet maker word.
bool HasPacketHeader(std::string_view path) {
  DosFile file;
  if (file.Open(path, DosFile::Mode::kRead) != 0) return false;
  PacketRecord record{};
  std::size_t done = 0;
  return file.Read(record.data(), record.size(), done) == 0 && done == record.size() &&
         HasMakerWord(record);
}

// The expansion step of the duplicate test: a compressed topic packet is put back in its plain
// form under its own name. One that cannot be expanded is reported the first time only and stays
// as it is for the rest of the run.
ExpandResult UpdateWork::ExpandTopicPacket(std::string_view path) {
  const std::string name(path);
  if (damaged_.count(name) != 0) return ExpandResult::kFailed;
  if (!IsCompressedPacket(path)) return ExpandResult::kNotCompressed;
  std::string expanded = name;
  ExpandPacket(expanded);
  if (!IsCompressedPacket(expanded)) return ExpandResult::kExpanded;
  damaged_.insert(name);
  return ExpandResult::kFailed;
}

// The title part of the progress line for the topic packet at path, tested just now.
std::string UpdateWork::TopicTitlePart(const std::string& path, bool existed_before_test) {
  auto it = topics_.find(path);
  if (it == topics_.end()) {
    const TopicKind kind = !existed_before_test    ? TopicKind::kNew
                           : HasPacketHeader(path) ? TopicKind::kRecognised
                                                   : TopicKind::kUnrecognised;
    it = topics_.emplace(path, kind).first;
  }
  switch (it->second) {
    case TopicKind::kNew: return std::string(kNewTopicTitle);
    case TopicKind::kUnrecognised: return std::string(kUntitledTopicTitle);
    case TopicKind::kRecognised: break;
  }
  return store_.Duplicates().TopicTitle();
}

void UpdateWork::ShowMergeProgress(const MessageHeader& h, const std::string& title_part,
                                   int total) {
  WriteAt(16, 7, SchemeColour(ColourRole::kText),
          PadRight(NumberText(s.item_counter, 0, false), 4) + PadRight(h.topic + title_part, 58));
  WriteAt(16, 59, SchemeColour(ColourRole::kText), "Time : " + ElapsedText(run_.Watch()));
  ShowProgress(17, 7, 64, SchemeColour(ColourRole::kText), s.item_counter, total);
}

// Counts a topic packet that got a message, once, as created by this run or changed.
void UpdateWork::NoteAppendedTo(const std::string& path) {
  const std::string name = NameExtPart(path);
  auto& list = topics_.at(path) == TopicKind::kNew ? s.created : s.changed;
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void UpdateWork::MergeMessages() {
  s.merged = true;
  WriteCollectionPathLine(s.collection_dir);
  s.item_counter = 0;
  StartTimer(run_.Watch());
  OpenFramedWindow({15, 5, 5, 68}, SchemeWindowStyle(kFrameSingle, kShadowRight, kEffectExplode), kEdgeRaised);
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle),
             " Update ZEMP : " + NamePart(s.work_name) + " ");

  WorkPacketReader& reading = store_.Reading();
  WorkingCopies& copies = store_.Copies();
  // The expansion step serves the merge only: it keeps this run's list of damaged packets.
  struct ExpanderOfTheMerge {
    DuplicateCheck& check;
    ~ExpanderOfTheMerge() { check.SetPacketExpander(nullptr); }
  } expander{store_.Duplicates()};
  expander.check.SetPacketExpander(
      [this](std::string_view path) { return ExpandTopicPacket(path); });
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
    const bool existed = !topics_.contains(path) && FileExists(copies.CurrentPacketPath(packet));
    const bool present = store_.IsAlreadyPresent(packet);
    if (damaged_.count(path) != 0) {
      // Its compressed packet cannot be expanded: it stays as it is, without this message.
      ++s.skipped_damaged;
      ShowMergeProgress(h, " ", total);
      continue;
    }
    ShowMergeProgress(h, TopicTitlePart(path, existed), total);
    if (!present) {
      store_.AppendMessage(packet, h, reading.LoadedText());
      ++s.installed;
      NoteAppendedTo(path);
    } else {
      ++s.present;
    }
    if (last_message.at(path) == i) copies.CommitPacket(packet);
  }
  copies.CommitAllPackets();
}

void UpdateWork::CompressTouchedFiles() {
  OpenSunkenWindow({16, 20, 3, 35}, SchemeWindowStyle(kFrameDouble, kShadowRight, kEffectExplode));
  s.asked = true;
  const bool yes =
      AskYesNo(17, 22, SchemeColour(ColourRole::kText), " Compress Files (Y/N) ", 'Y', s.answer);
  if (!yes) return;

  CloseWindow();
  CloseWindow();
  const std::vector<std::string>& touched = s.touched;
  std::size_t taken = 0;
  const NextCompressItem next = [&]() -> std::optional<CompressItem> {
    if (taken == touched.size()) return std::nullopt;
    s.work_name = touched[taken++];
    return CompressItem{s.work_name};
  };
  RunCompressPass(run_.Watch(), " Compress ZEMP Files ", static_cast<int>(touched.size()), next,
                  s);
}

void UpdateWork::Run(std::string_view work_name_in) {
  const std::string work_name(work_name_in);
  s = UpdateState{};
  s.work_name = work_name;
  ShowIntroPanel(kTexts);
  if (ChooseCollection(run_, kTexts, s.collection_dir)) MergeMessages();
  s.touched = store_.Duplicates().TouchedFiles();

  CloseAllFiles();
  store_.Reading().CloseWorkPacket();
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

}  // namespace

void RunUpdate(ProgramRun& run, std::string_view work_name, UpdateState& state) {
  UpdateWork(run, state).Run(work_name);
}

std::string UpdateSummary(const UpdateState& s) {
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
    if (std::find(s.compressed.begin(), s.compressed.end(), name) == s.compressed.end()) {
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
  add("compressed again", s.compressed);
  add("left expanded", left_expanded);
  if (!packets_line.empty()) lines.push_back(packets_line);
  return SummaryLines(program, lines);
}

}  // namespace zemp
