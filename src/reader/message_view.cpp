/*
 * Shows messages one after another in the file viewer. For each entry the topic packet is got from
 * the session and the message is found by its header record. Its lines are written to one
 * temporary file with CR LF ends, the three header rows are drawn above the viewer, and the file
 * is erased after viewing. The screen and text attribute are saved first and restored when the
 * loop ends.
 */
#include "reader/message_view.h"

#include <algorithm>

#include "collection/colour_scheme.h"
#include "packet/message_box.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "reader/message_text.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "util/strings.h"
#include "viewer/file_viewer.h"

namespace zemp {
namespace {

// The viewer's colours: those of the installer's closing note.
constexpr ViewerColours kViewColours{15, 7, 14, 14, 15};

// Every message shown reuses this one name in the private temporary directory.
constexpr std::string_view kTextFileName = "MESSAGE.TXT";

// Writes the message's lines with CR LF line ends for the viewer; false when it cannot.
bool WriteViewText(const std::string& name, const std::string& blocks) {
  std::string text;
  for (const std::string& line : StoredTextLines(blocks)) text += line + "\r\n";
  DosFile file;
  // The result is true only when Create, Write and Close each return 0.
  if (file.Create(name) != 0) return false;
  std::size_t put = 0;
  return file.Write(text.data(), text.size(), put) == 0 && file.Close() == 0;
}

void DrawHeader(const MessageHeader& h, const MessageRef& ref, const TopicPacket& topic,
                int position, int count) {
  const int width = ScreenWidth();
  const std::uint8_t normal = SchemeColour(ColourRole::kText),
                     hi = SchemeColour(ColourRole::kHighlight);
  // From is padded to 27 so that To and Date start in the same column of rows 1 and 2.
  const std::string row1 =
      " ~From :~ " + PadRight(FieldText(h.from), 27) + "~To :~ " + FieldText(h.to);
  const std::string row2 = " ~Subj :~ " + PadRight(FieldText(h.subject), 27) + "~Date :~ " +
                           FieldText(h.date) + " " + FieldText(h.time);
  std::string row3 = " ~Topic:~ " + ref.packet;
  if (!topic.Header().title.empty()) row3 += " (" + topic.Header().title + ")";
  // Position is 1-based, as in "[3 of 10]".
  row3 = PadRight(row3, 38) + "~Number :~ " + std::to_string(h.number) + "   [" +
         std::to_string(position) + " of " + std::to_string(count) + "]";
  const std::string rows[] = {row1, row2, row3};
  for (int r = 0; r < kMessageHeaderRows; ++r) {
    const std::string& text = rows[r];
    const auto marks = static_cast<int>(std::count(text.begin(), text.end(), '~'));
    // Each row is padded and cut to the screen width plus its count of '~', so the marks are left
    // out of the row's width.
    WriteHighlighted(r + 1, 1, hi, normal, PadRight(text, width + marks).substr(0, width + marks));
  }
}

}  // namespace

// lower_bound relies on the messages being sorted by record. Example: records 10, 20 and 30 find
// 20, but 25 lands on 30, which differs, and gives null.
const MessageEntry* FindMessage(const TopicPacket& topic, std::int32_t record) {
  const auto& messages = topic.Messages();
  const auto before = [](const MessageEntry& m, std::int32_t r) { return m.record < r; };
  const auto it = std::lower_bound(messages.begin(), messages.end(), record, before);
  return it != messages.end() && it->record == record ? &*it : nullptr;
}

int ViewMessages(ReaderSession& session, const std::vector<MessageRef>& refs, int index) {
  const std::string text_file = session.Temp().DosFile(kTextFileName);
  Console& con = CurrentConsole();
  ScreenSave screen;
  SaveScreen(screen);
  const std::uint8_t kept_attr = con.TextAttr();
  // An index outside refs at the start skips the loop, and only the clamp at the end applies.
  while (index >= 0 && index < static_cast<int>(refs.size())) {
    const MessageRef& ref = refs[static_cast<std::size_t>(index)];
    TopicPacket& topic = session.Topic(ref.path);
    const MessageEntry* m = FindMessage(topic, ref.record);
    // The packet is read again through the session, so a message can be gone from it; viewing then
    // stops.
    if (m == nullptr) {
      ShowMessageBox(ref.packet + " : the message is no longer there", false);
      break;
    }
    // An empty name means the temporary directory has no DOS path.
    if (text_file.empty() || !WriteViewText(text_file, topic.StoredBlocks(*m))) {
      ShowMessageBox("ERROR : Can not write the message to the temporary directory", false);
      break;
    }
    // A message counts as viewed once its file is written, before the viewer opens.
    ++session.Counts().messages_viewed;
    DrawHeader(m->header, ref, topic, index + 1, static_cast<int>(refs.size()));
    con.SetTextAttr(kViewColours.text);
    std::uint8_t key = kCodeEscape;
    {
      // The viewer's scope ends before DosErase, so it no longer exists when the file is erased.
      FileViewer viewer(kViewColours, session.ViewerMemory(), kMessageHeaderRows + 1);
      const std::string title = ref.packet + " #" + std::to_string(m->header.number);
      // When Open fails the whole loop ends.
      if (viewer.Open(text_file, title) != FileViewer::OpenResult::kReady) break;
      viewer.GoHome();
      if (ref.line > 1) {
        viewer.SetTopLine(std::min(ref.line, std::max(1, viewer.LineCount())));
        viewer.DrawAllRows();
      }
      for (;;) {
        key = viewer.HandleKey();
        if (key == kCodeEscape) break;
        // ">" on the last message and "<" on the first are not acted on, and the viewer keeps
        // going.
        if (key == '>' && index + 1 < static_cast<int>(refs.size())) break;
        if (key == '<' && index > 0) break;
      }
    }
    DosErase(text_file);
    if (key == kCodeEscape) break;
    // Only '>' and '<' reach this point.
    index += key == '>' ? 1 : -1;
  }
  RestoreScreen(screen);
  con.SetTextAttr(kept_attr);
  // The clamp gives 0 for an empty list and otherwise keeps the result inside refs.
  return std::clamp(index, 0, std::max(0, static_cast<int>(refs.size()) - 1));
}

}  // namespace zemp
