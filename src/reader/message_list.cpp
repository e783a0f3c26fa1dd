/*
 * Runs the message list of one open topic. Each turn redraws the frame and the rows, shows the
 * status text once and acts on one key. Rows go through order, an index list into the topic's
 * messages built by SortedOrder for the current sort key. It is rebuilt when the key changes or
 * the message count no longer matches. Tags live on the messages themselves, so they survive
 * re-sorting. Extract and Print use the tagged messages or else the selected one.
 */
#include "reader/message_list.h"

#include <algorithm>
#include <vector>

#include "collection/colour_scheme.h"
#include "collection/reader_settings.h"
#include "reader/extract_print.h"
#include "reader/list_screen.h"
#include "reader/message_order.h"
#include "reader/message_text.h"
#include "reader/message_view.h"
#include "reader/options_menu.h"
#include "reader/search_screen.h"
#include "ui/keyboard.h"
#include "ui/printer.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/strings.h"
#include "viewer/text_browser.h"

namespace zemp {
namespace {

constexpr std::string_view kKeys =
    " ~F1~ Help ~Enter~ View ~Space~ Tag ~*~/~-~ All/None ~E~xtract ~P~rint ~/~ Find ~S~ort ~Esc~";

// A column heading: the label ("~"-marked sort letter) with an arrow when it is the sort key,
// padded to the column's width and the space after it.
std::string Heading(std::string_view label, int width, bool sorted) {
  // The two "~" take no cell, so padding to width + 2 shows width cells, then the arrow byte or a
  // blank. Each heading takes width + 1 cells, matching a row's column and the space after it.
  return PadRight(label, width + 2) + (sorted ? '\x19' : ' ');
}

std::string HeadingRow(char key) {
  return "   " + Heading("~C~ONF", 5, key == 'c') + Heading("~N~UMBER", 6, key == 'n') +
         Heading("~F~ROM", 16, key == 'f') + Heading("~S~UBJECT", 25, key == 's') +
         Heading("~T~O", 12, key == 't') + "DATE";
}

// The sort menu: one letter per key; Escape keeps the key.
char AskSortKey(char current) {
  const std::vector<std::string> lines = {" ~C~onference", " ~N~umber", " ~F~rom", " ~S~ubject",
                                          " ~T~o"};
  const int top = (ScreenHeight() - 7) / 2 + 1, left = 30;
  if (!OpenWindow({top, left, 7, 20}, SchemeWindowStyle(kFrameSingle, kShadowRight, kEffectPlain))) {
    return current;
  }
  WriteTitle(kTitleTop, kTitleCentre, SchemeColour(ColourRole::kTitle), " SORT BY ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    WriteHighlighted(top + 1 + static_cast<int>(i), left + 2, SchemeColour(ColourRole::kHighlight),
                     SchemeColour(ColourRole::kText), PadRight(lines[i], 18));
  }
  // The key is lower-cased so C, N, F, S and T also choose. Any other key, Escape included, keeps
  // the current key.
  const char key = LowerCaseChar(static_cast<char>(ReadKeyCode()));
  CloseWindow();
  return IsSortKey(key) ? key : current;
}

void ShowHelp() {
  ShowKeyHelp(" MESSAGE LIST ",
              {"Up, Down, PgUp, PgDn, Home, End   Move",
               "Enter       View the message (> and < next, previous)",
               "Space       Tag or untag the message",
               "*  -        Tag all, untag all",
               "E           Extract the tagged messages (or this one)",
               "P           Print the tagged messages (or this one)",
               "/  C        Find in this topic (case ignored / exact)",
               "c n f s t   Sort by conference, number, from, subject, to",
               "S           Sort menu",
               "O           Options",
               "Esc         Back to the topics"});
}

}  // namespace

// True when the header names a topic that does not end in ".ZMP": "CRT.ZMP" gives false, and an
// empty topic field gives false.
bool AddedByUpdate(const MessageHeader& h) {
  const std::string topic = UpperCaseStr(TrimBoth(h.topic));
  return !topic.empty() && !topic.ends_with(".ZMP");
}

// The column widths match HeadingRow: 3 cells of marks and a space, then conference 5, number 6,
// from 16, subject 25 and to 12, each after a space.
std::string MessageRow(const MessageEntry& m, bool new_mark) {
  const MessageHeader& h = m.header;
  std::string row;
  row += m.tagged ? kTagMark : ' ';
  row += new_mark && AddedByUpdate(h) ? kNewMark : ' ';
  row += " " + NumberText(h.conference, 5, true);
  row += " " + PadLeft(std::to_string(h.number), 6);
  row += " " + PadRight(FieldText(h.from), 16);
  row += " " + PadRight(FieldText(h.subject), 25);
  row += " " + PadRight(FieldText(h.to), 12);
  row += " " + FieldText(h.date);
  return row;
}

void RunMessageList(ReaderSession& session, const TopicInfo& info) {
  TopicPacket& topic = session.Topic(info.path, true);
  std::vector<MessageEntry>& messages = topic.Messages();
  ReaderSettings& settings = session.Settings();
  char sorted_by = 0;
  std::vector<int> order;
  ListView list;
  std::string message;
  // The message in row i of the list.
  auto row = [&](int i) -> MessageEntry& {
    return messages[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
  };
  // The tagged messages in list order, or the selected one when none is tagged.
  auto chosen = [&] {
    std::vector<const MessageEntry*> out;
    for (int i = 0; i < list.Count(); ++i) {
      if (row(i).tagged) out.push_back(&row(i));
    }
    if (out.empty() && list.Selected() >= 0) out.push_back(&row(list.Selected()));
    return out;
  };

  for (;;) {
    // A packet read again by the view (it changed on disk) may hold other messages.
    if (order.size() != messages.size()) sorted_by = 0;
    if (sorted_by != settings.sort_key) {
      // The same message stays selected when the order changes.
      const int keep = list.Selected() >= 0 ? order[static_cast<std::size_t>(list.Selected())] : 0;
      order = SortedOrder(messages, settings.sort_key);
      sorted_by = settings.sort_key;
      list.SetCount(static_cast<int>(order.size()));
      list.Select(static_cast<int>(std::find(order.begin(), order.end(), keep) - order.begin()));
    }
    // Counts tags over all messages, the same ones the list shows.
    const auto tagged = std::count_if(messages.begin(), messages.end(),
                                      [](const MessageEntry& m) { return m.tagged; });
    std::string title = " " + info.name;
    if (!topic.Header().title.empty()) title += "  " + topic.Header().title;
    title = PadRight(title, 40) + std::to_string(messages.size()) + " messages  " +
            std::to_string(tagged) + " tagged  by " + SortKeyName(settings.sort_key);
    DrawListFrame(title, HeadingRow(settings.sort_key), kKeys);
    list.Draw([&](int i) { return MessageRow(row(i), settings.added_snippets); },
              topic.Fault().empty() ? " No messages in this topic."
                                    : " No readable messages: " + topic.Fault());
    // A damaged packet says so until another message takes the row.
    if (message.empty() && !topic.Fault().empty()) message = " " + info.name + " : " + topic.Fault();
    ShowListMessage(message);
    message.clear();

    const std::uint8_t key = ReadKeyCode();
    // Movement keys are handled first, so they never reach the sort or command checks.
    if (list.Move(key)) continue;
    if (key == kCodeEscape) return;
    // The lower-case sort letters are checked before the switch, so 'c' sorts while 'C' searches.
    if (IsSortKey(static_cast<char>(key))) {
      settings.sort_key = static_cast<char>(key);
      continue;
    }
    switch (key) {
      case kCodeF1: ShowHelp(); break;
      case 'S': settings.sort_key = AskSortKey(settings.sort_key); break;
      case 'O':
      case 'o': RunOptionsMenu(settings); break;
      case ' ':
        if (list.Selected() >= 0) {
          row(list.Selected()).tagged = !row(list.Selected()).tagged;
          // Moving down after tagging lets Space tag a run of rows.
          list.Move(kCodeDown);
        }
        break;
      case '*': for (MessageEntry& m : messages) m.tagged = true; break;
      case '-': for (MessageEntry& m : messages) m.tagged = false; break;
      case kCodeEnter:
        if (list.Selected() >= 0) {
          std::vector<MessageRef> refs;
          // The references follow the list order, so next and previous in the view walk the sorted
          // list. The row the view ended on is then selected.
          for (int i = 0; i < list.Count(); ++i) refs.push_back({info.path, info.name, row(i).record, 1});
          list.Select(ViewMessages(session, refs, list.Selected()));
        }
        break;
      case 'E':
      case 'e': {
        const auto which = chosen();
        if (which.empty()) break;
        const ExtractResult r = ExtractMessages(topic, which, settings.extract_dir,
                                                settings.text_ext, settings.extract_crlf);
        // Counts only the files actually written, even when the extraction stopped on an error.
        session.Counts().messages_extracted += static_cast<int>(r.files.size());
        message = " " + ExtractSummary(r);
        break;
      }
      case 'P':
      case 'p': {
        const auto which = chosen();
        if (which.empty()) break;
        const int status = PrintMessages(topic, which, info.name);
        if (status == 0) {
          session.Counts().messages_printed += static_cast<int>(which.size());
          message = " " + std::to_string(which.size()) + " printed on " + PrinterName();
        } else {
          message = " " + PrinterFailureMessage(status);
        }
        break;
      }
      case '/':
      // 'C' asks for an exact search; '/' ignores case.
      case 'C': RunSearch(session, {info}, key == 'C'); break;
      default: break;
    }
  }
}

}  // namespace zemp
