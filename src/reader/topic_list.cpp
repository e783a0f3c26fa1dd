/*
 * Shows the collection directory's topic packets in a list and acts on keys pressed there.
 * Lowercase letters and digits build a name prefix that jumps to the first matching packet. Other
 * keys move through the list, open a topic's message list, search, show the options or change the
 * directory. Whenever a message list, a search or a new directory returns, the topics are read
 * from disk again, and the packet selected before is found again by its name.
 */
#include "reader/topic_list.h"

#include <vector>

#include "collection/colour_scheme.h"
#include "collection/reader_settings.h"
#include "platform/dos_path.h"
#include "reader/list_screen.h"
#include "reader/message_list.h"
#include "reader/options_menu.h"
#include "reader/search_screen.h"
#include "shell/path_dialog.h"
#include "ui/keyboard.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr std::string_view kHeading =
    " Packet       Title                                        Msgs Pack       Size";
constexpr std::string_view kKeys =
    " ~F1~ Help  ~Enter~ Open  ~/~ Search  ~O~ptions  ~D~irectory  ~Q~uit       a..z: go to name";

void ShowHelp() {
  ShowKeyHelp(" TOPICS ", {"Up, Down, PgUp, PgDn, Home, End   Move",
                           "a..z 0..9   Go to the packet whose name starts so",
                           "Enter       Open the topic's message list",
                           "/           Search the whole collection (case ignored)",
                           "C           Search the whole collection (exact case)",
                           "O           Options",
                           "D           Choose the collection directory",
                           "Esc  Q      Quit"});
}

// The first topic at or after from whose name starts with the typed letters (case ignored).
int FindByName(const std::vector<TopicInfo>& topics, const std::string& typed) {
  // Scans from the first topic and compares upper-cased names, so a typed prefix of "cr" matches
  // "CRT.ZMP"; rfind at position 0 tests only the start of the name.
  for (std::size_t i = 0; i < topics.size(); ++i) {
    if (UpperCaseStr(topics[i].name).rfind(UpperCaseStr(typed), 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool IsNameKey(std::uint8_t key) {
  // Only lowercase letters count, so the uppercase command keys Q, C, O and D never go into the
  // prefix.
  return (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') || key == '_' || key == '.';
}

}  // namespace

std::string TopicRow(const TopicInfo& t) {
  std::string row = " " + PadRight(t.name, 12) + " ";
  if (!t.fault.empty()) {
    // The fault text fills the same 50 columns as the title and count, so the Pack and Size
    // columns stay aligned.
    row += PadRight("! " + t.fault, 43) + "       ";
  } else {
    row += PadRight(t.title, 43) + " " + PadLeft(std::to_string(t.count), 5) + " ";
  }
  row += t.compressed ? "LZH " : "    ";
  row += PadLeft(std::to_string(t.size), 11);
  return row;
}

void RunTopicList(ReaderSession& session) {
  std::vector<TopicInfo> topics;
  ListView list;
  std::string typed;
  std::string message;
  bool reload = true;
  for (;;) {
    if (reload) {
      // Read again after every other screen: packets may have changed meanwhile.
      const int at = list.Selected();
      // The name is kept rather than the index, since the reread list may gain or lose packets
      // ahead of it.
      const std::string keep = at >= 0 ? topics[static_cast<std::size_t>(at)].name : "";
      topics = ListTopics(session.Dir());
      list.SetCount(static_cast<int>(topics.size()));
      for (std::size_t i = 0; i < topics.size(); ++i) {
        if (topics[i].name == keep) list.Select(static_cast<int>(i));
      }
      reload = false;
    }
    DrawListFrame(" ZEMPREAD   " + AddBackslash(session.Dir()) + "   " +
                      std::to_string(topics.size()) + (topics.size() == 1 ? " topic" : " topics"),
                  kHeading, kKeys);
    list.Draw([&](int i) { return TopicRow(topics[static_cast<std::size_t>(i)]); },
              " No topic packets (*.ZMP) in this directory.  D chooses another one, Q quits.");
    ShowListMessage(!typed.empty() ? " Go to: " + typed : message);
    message.clear();

    const std::uint8_t key = ReadKeyCode();
    if (IsNameKey(key)) {
      typed += static_cast<char>(key);
      const int at = FindByName(topics, typed);
      if (at >= 0) {
        list.Select(at);
      } else {
        // A key that matches no name is dropped, so the prefix always names an existing packet.
        typed.pop_back();
      }
      continue;
    }
    // Backspace shortens the prefix; when there is no prefix, it falls through to the list keys
    // and commands.
    if (key == 8 && !typed.empty()) {
      typed.pop_back();
      continue;
    }
    // Any other key ends the typed prefix.
    typed.clear();
    if (list.Move(key)) continue;
    switch (key) {
      case kCodeEscape:
      case 'Q':
        return;
      case kCodeF1: ShowHelp(); break;
      case kCodeEnter:
        if (list.Selected() >= 0) {
          RunMessageList(session, topics[static_cast<std::size_t>(list.Selected())]);
          reload = true;
        }
        break;
      case '/':
      case 'C':
        RunSearch(session, topics, key == 'C');
        reload = true;
        break;
      case 'O': RunOptionsMenu(session.Settings()); break;
      case 'D': {
        std::string dir = AddBackslash(session.Dir());
        if (!AskCollectionDir(dir, " ZEMP Directory ", SchemeColour(ColourRole::kWindow),
                              SchemeColour(ColourRole::kInputField),
                              SchemeColour(ColourRole::kHighlight))) {
          break;
        }
        // The chosen directory is made absolute, given a trailing backslash and written into the
        // run's settings as well.
        session.SetDir(AddBackslash(DosFullPath(dir)));
        session.Settings().collection_dir = session.Dir();
        // A fresh view drops the position held in the old directory.
        list = ListView{};
        reload = true;
        break;
      }
      default: break;
    }
  }
}

}  // namespace zemp
