/*
 * Asks for the search text, then searches the given topics one after another. Each hit is added to
 * a list that is redrawn, with progress on the message row, whenever a work tick has passed.
 * Escape taken while a topic is being searched stops the whole run, and the summary then counts
 * only the topics reached. Afterwards the results list opens the hits in the message viewer at
 * their matching lines.
 */
#include "reader/search_screen.h"

#include "collection/colour_scheme.h"
#include "platform/console.h"
#include "reader/collection_search.h"
#include "reader/list_screen.h"
#include "reader/message_view.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "util/strings.h"
#include "viewer/search_match.h"

namespace zemp {
namespace {

constexpr std::string_view kHeading = " Packet       Number Subject                   Line";
constexpr std::string_view kKeys =
    " ~F1~ Help  ~Enter~ View  ~Esc~ Back  (~Esc~ stops a search that runs)";

std::string ResultRow(const SearchHit& hit) {
  // A line number of 0 marks a hit in the subject, which has no text line to show.
  const std::string line = hit.line_number == 0 ? "(subject)" : TrimLeading(hit.line);
  return " " + PadRight(hit.packet, 12) + " " + PadLeft(std::to_string(hit.number), 6) + " " +
         PadRight(hit.subject, 25) + " " + line;
}

}  // namespace

void RunSearch(ReaderSession& session, const std::vector<TopicInfo>& topics, bool case_sensitive) {
  std::uint8_t exit_key = 0;
  // A reference into the session, so the text asked for here is offered again by the next search.
  std::string& asked_text = session.SearchText();
  InputDialog(asked_text, case_sensitive ? " Search (exact case) " : " Search (case ignored) ",
              " Find : ", SchemeColour(ColourRole::kWindow), SchemeColour(ColourRole::kInputField),
              SchemeColour(ColourRole::kHighlight), 0, exit_key);
  // Escape or an empty text leaves before the search is counted.
  if (exit_key != kCodeEnter || asked_text.empty()) return;
  const std::string search = PrepareSearchText(asked_text, case_sensitive);
  ++session.Counts().searches;

  std::vector<SearchHit> hits;
  ListView list;
  const std::string title = " Search for \"" + asked_text + "\"" +
                            (case_sensitive ? " (exact case)" : " (case ignored)");
  // The count is set on every draw because hits grows between draws.
  auto draw = [&] {
    list.SetCount(static_cast<int>(hits.size()));
    list.Draw([&](int i) { return ResultRow(hits[static_cast<std::size_t>(i)]); },
              " Nothing found yet.");
  };
  DrawListFrame(title, kHeading, kKeys);
  bool stopped = false;
  int searched = 0;
  for (const TopicInfo& t : topics) {
    auto progress = [&] {
      ShowListMessage(" Searching " + t.name + "  (" + std::to_string(searched + 1) + " of " +
                      std::to_string(topics.size()) + ")   " + std::to_string(hits.size()) +
                      " found   Esc stops");
      draw();
    };
    progress();
    if (WorkTickPassed()) CurrentConsole().Present();
    // Opens the topic through the session, which hands back the packet opened last when its file
    // is unchanged.
    TopicPacket& topic = session.Topic(t.path);
    const bool whole = SearchTopic(
        topic, t.name, search, case_sensitive, false,
        [&](const SearchHit& hit) {
          hits.push_back(hit);
          return true;
        },
        [&] {
          // The list grows on the screen while the search runs.
          if (WorkTickPassed()) {
            progress();
            CurrentConsole().Present();
          }
          return TakeKeyIf(kCodeEscape);
        });
    // A topic stopped part way is counted too, so a run stopped in the third of ten topics reports
    // 3 of 10.
    ++searched;
    if (!whole) {
      stopped = true;
      break;
    }
  }
  std::string summary = " " + std::to_string(hits.size()) + " found in " +
                        std::to_string(searched) + " of " + std::to_string(topics.size()) +
                        (topics.size() == 1 ? " topic" : " topics");
  if (stopped) summary += "  (stopped)";

  for (;;) {
    DrawListFrame(title, kHeading, kKeys);
    draw();
    ShowListMessage(summary);
    const std::uint8_t key = ReadKeyCode();
    if (list.Move(key)) continue;
    if (key == kCodeEscape) return;
    if (key == kCodeF1) {
      ShowKeyHelp(" SEARCH RESULTS ", {"Up, Down, PgUp, PgDn, Home, End   Move",
                                       "Enter       View the message at the matching line",
                                       ">  <        (in the view) next and previous result",
                                       "Esc         Back (while searching: stop)"});
    }
    if (key == kCodeEnter && list.Selected() >= 0) {
      std::vector<MessageRef> refs;
      for (const SearchHit& h : hits) {
        refs.push_back({h.path, h.packet, h.record, std::max(1, h.line_number)});
      }
      // The viewer gives back a result index, which becomes the list's selection.
      list.Select(ViewMessages(session, refs, list.Selected()));
    }
  }
}

}  // namespace zemp
