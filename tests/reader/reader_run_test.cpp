// Whole runs of the reader on the in-memory console: opening a compressed topic, tags, extract,
// print, sorting, the search and its stop, the settings file, damaged and empty collections, and
// the private temporary directory.
#include <sys/stat.h>
#include <unistd.h>

#include "reader_fixture.h"
#include "collection/reader_settings.h"
#include "reader/private_temp.h"
#include "ui/printer.h"

namespace zemp::testing {
namespace {

// Gives the text of a screen row counted from 1, or an empty string for a row outside the screen,
// so a check on a missing row fails on its text instead of reading past the end of the lines.
std::string Row(const std::string& screen, int row) {
  const auto lines = SplitLines(screen);
  return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)] : "";
}

class ReaderRun : public ReaderTest {};

TEST_F(ReaderRun, TagsAndExtractsFromACompressedTopicWithoutOverwriting) {
  // Row 1 of the message list names the tag count, and row 24 is the message row where the extract
  // reports its result.
  MakeDemo();
  // DOS.ZMP (compressed): tag messages 1 and 3, extract them; then extract the first again.
  TypeAll({kKeyDown, kKeyEnter, kKeySpace, kKeyDown, kKeySpace, 'E'});
  std::string after_extract, after_second;
  ScreenAtNextKey(after_extract);
  // The second E writes a single file, and since the name it would take is already in C:\WORK it
  // gets -2 appended instead of overwriting the first extract.
  TypeAll({'-', kKeyHome, 'E'});
  ScreenAtNextKey(after_second);
  EXPECT_EQ(Run(), 0);

  // After the extract the tags are kept: the header still counts two, and the row of message 1
  // still begins with the tag mark.
  EXPECT_EQ(Row(after_extract, 1).find("2 tagged") != std::string::npos, true) << after_extract;
  EXPECT_EQ(Row(after_extract, 3).rfind("■  08224      1", 0), 0u) << after_extract;
  EXPECT_NE(Row(after_extract, 24).find("2 extracted: Current_drive_letter.PAS .. Free_space_on_a_drive.PAS in C:\\WORK\\"),
            std::string::npos) << after_extract;
  EXPECT_NE(Row(after_second, 24).find("Extracted to C:\\WORK\\Current_drive_letter-2.PAS"), std::string::npos)
      << after_second;
  const std::string text = tmp.ReadFile("WORK/Free_space_on_a_drive.PAS");
  EXPECT_EQ(text.rfind("uses Dos;\nbegin\n", 0), 0u) << text;
  // Extracted text has plain line feeds unless the options ask for the stored line ends.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(tmp.ReadFile("WORK/Current_drive_letter-2.PAS"), tmp.ReadFile("WORK/Current_drive_letter.PAS"));
  // Two messages from the first E plus one from the second.
  EXPECT_EQ(LastReaderRun().counts.messages_extracted, 3);
}

TEST_F(ReaderRun, ExtractKeepsTheOriginalBytesWhenTheOptionsSaySo) {
  // The body holds multi-byte characters and a tab, so the raw extract below can be told apart
  // from a converted one.
  MakeTopic("ART.ZMP", {Snippet("Ann", "Box", "01-02-94", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\tx\n")});
  // Options: down five times to the line ends, change them; then extract the one message.
  TypeAll({'O', kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEscape, kKeyEnter, 'e'});
  EXPECT_EQ(Run(), 0);
  // With the option changed, the text keeps its stored bytes and ends its lines with CR LF; the
  // setting is written to the fallback settings file because C:\WORK has none.
  EXPECT_EQ(tmp.ReadFile("WORK/Box.PAS"), "\xDA\xC4\xBF\r\n\tx\r\n");
  EXPECT_NE(tmp.ReadFile("CFG/zemp/READER.INI").find("EXTRACTCRLF=YES\r\n"), std::string::npos);
}

TEST_F(ReaderRun, SortKeysOrderTheListAndTheKeyIsSaved) {
  MakeTopic("T.ZMP", {Snippet("Zed", "beta", "01-01-94", "x\n", "Mia"),
                      Snippet("amy", "Alpha", "01-02-94", "y\n", "zoe"),
                      Snippet("Bob", "gamma", "01-03-94", "z\n", "Al")});
  struct Case {
    KeyWord key;
    std::vector<int> numbers;
  };
  // Each key sorts without regard to case. For 's' the subjects beta, Alpha, gamma give Alpha (2),
  // beta (1), gamma (3); for 'f' the senders Zed, amy, Bob give amy (2), Bob (3), Zed (1); for 't'
  // the receivers Mia, zoe, Al give Al (3), Mia (1), zoe (2); 'n' keeps the numbers.
  const Case cases[] = {{'s', {2, 1, 3}}, {'f', {2, 3, 1}}, {'t', {3, 1, 2}}, {'n', {1, 2, 3}}};
  Type(kKeyEnter);
  std::vector<std::string> screens(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Type(cases[i].key);
    ScreenAtNextKey(screens[i]);
  }
  // The sort menu is opened and 't' chosen there, so the key the settings file must name is the
  // one picked last.
  Type('S');
  Type('t');  // the sort menu
  EXPECT_EQ(Run(), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (std::size_t r = 0; r < 3; ++r) {
      // Columns 11 to 16 of each list row hold the message number.
      EXPECT_EQ(std::stoi(Row(screens[i], 3 + static_cast<int>(r)).substr(10, 6)), cases[i].numbers[r])
          << "key " << static_cast<char>(cases[i].key) << "\n" << screens[i];
    }
  }
  const std::string ini = tmp.ReadFile("CFG/zemp/READER.INI");
  EXPECT_NE(ini.find("SORT=t\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ZEMPDIR=C:\\ZEMP\\\r\n"), std::string::npos) << ini;
  // With no READER.INI in the current directory, the settings go to the fallback and no file is
  // made in C:\WORK.
  EXPECT_FALSE(tmp.Exists("WORK/READER.INI"));
}

TEST_F(ReaderRun, SettingsInTheCurrentDirectoryWinAndAreWrittenBackThere) {
  MakeDemo();
  // A settings file in the current directory is read instead of the fallback; its SORT=s shows as
  // the subject order in the list header.
  tmp.WriteFile("WORK/READER.INI", "COLOR=BLUE\r\nSORT=s\r\nTEXTEXT=TXT\r\n");
  std::string screen;
  Type(kKeyEnter);
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Row(screen, 1).find("by subject"), std::string::npos) << screen;
  const std::string ini = tmp.ReadFile("WORK/READER.INI");
  // On writing back, the known keys come out in a fixed order, with the missing 43/50 key added
  // after COLOR.
  EXPECT_EQ(ini.rfind("COLOR=BLUE\r\n43/50=NO\r\nSORT=s\r\nTEXTEXT=TXT\r\n", 0), 0u) << ini;
  EXPECT_FALSE(tmp.Exists("CFG/zemp/READER.INI"));
}

TEST_F(ReaderRun, ZempdirOfTheSettingsNamesTheCollectionWhenZempIsNotSet) {
  MakeDemo();
  // The environment is set again without ZEMP, so the collection can only come from the ZEMPDIR
  // line of the settings file.
  OverrideEnvironment({{"TMPDIR", tmp.Host("TMP")}, {"XDG_CONFIG_HOME", tmp.Host("CFG")}});
  tmp.WriteFile("CFG/zemp/READER.INI", "ZEMPDIR=C:\\ZEMP\\\r\n");
  std::string screen;
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Row(screen, 1).find("C:\\ZEMP\\   3 topics"), std::string::npos) << screen;
}

TEST_F(ReaderRun, ViewMovesThroughTheListAndEscReturnsToTheSameRow) {
  MakeDemo();
  std::string first, next, back, list, list_attrs;
  TypeAll({kKeyEnter, kKeyEnter});
  ScreenAtNextKey(first);
  Type('>');
  ScreenAtNextKey(next);
  // The second '>' is pressed on the last message and leaves the view there, so '<' goes back to
  // message 2; the views counted are 1, 2, 3 and 2, which makes four.
  TypeAll({'>', '>', '<'});
  ScreenAtNextKey(back);
  Type(kKeyEscape);
  AtNextKey([&] {
    list = console.GlyphPlane();
    list_attrs = console.AttrPlane();
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Row(first, 3).find("Number : 1   [1 of 3]"), std::string::npos) << first;
  EXPECT_NE(Row(next, 3).find("Number : 2   [2 of 3]"), std::string::npos) << next;
  EXPECT_NE(Row(back, 3).find("Number : 2   [2 of 3]"), std::string::npos) << back;
  // Back in the list the second message is selected: its row alone has other colours.
  EXPECT_EQ(Row(list, 1).rfind(" CRT.ZMP", 0), 0u) << list;
  // Only the selected row, row 4 for message 2, differs in colour from the rows around it.
  EXPECT_NE(Row(list_attrs, 4), Row(list_attrs, 3));
  EXPECT_EQ(Row(list_attrs, 5), Row(list_attrs, 3));
  EXPECT_EQ(LastReaderRun().counts.messages_viewed, 4);
}

TEST_F(ReaderRun, CollectionSearchFindsInCompressedTopicsAndEnterViewsTheMatchingLine) {
  MakeDemo();
  std::string results, view;
  Type('/');
  TypeText("diskfree");
  // Home is typed after Enter so the search, which reads waiting keys to find Esc, does not take
  // it; it moves the results list to its first row.
  TypeAll({kKeyEnter, kKeyHome});
  ScreenAtNextKey(results);
  Type(kKeyEnter);
  ScreenAtNextKey(view);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Row(results, 3).find("DOS.ZMP           3 Free space on a drive     Writeln('Free on C: '"),
            std::string::npos) << results;
  EXPECT_NE(Row(results, 24).find("1 found in 3 of 3 topics"), std::string::npos) << results;
  // The view starts at the matching line (line 4 of the text).
  EXPECT_NE(Row(view, 5).find("DiskFree(3)"), std::string::npos) << view;
  EXPECT_NE(Row(view, 25).find("Line : 4"), std::string::npos) << view;
}

TEST_F(ReaderRun, ACompressedTopicOverTheMemoryLimitIsExpandedIntoThePrivateDirectory) {
  MakeDemo();
  // The limit is lowered for this test only, so opening DOS.ZMP expands it into the reader's
  // private directory instead of memory.
  const MemoryExpandLimitOverride small_limit(100);  // DOS.ZMP holds more
  std::vector<std::string> spilled;
  std::string view;
  TypeAll({kKeyDown, kKeyEnter, kKeyEnd, kKeyEnter});
  // The look is taken while the view is open, before the reader ends and removes its private
  // directory, which is the only directory under C:\TMP.
  AtNextKey([&] {
    view = console.GlyphPlane();
    for (const auto& dir : std::filesystem::directory_iterator(tmp.Host("TMP"))) {
      for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
        spilled.push_back(f.path().filename().string());
      }
    }
  });
  EXPECT_EQ(Run(), 0);
  std::sort(spilled.begin(), spilled.end());
  // Both the expanded topic and the text of the viewed message are files in the private directory.
  EXPECT_EQ(spilled, (std::vector<std::string>{"MESSAGE.TXT", "TOPIC.ZMP"}));
  EXPECT_NE(Row(view, 2).find("Free space on a drive"), std::string::npos) << view;
  EXPECT_NE(Row(view, 8).find("DiskFree(3)"), std::string::npos) << view;
}

TEST_F(ReaderRun, EscStopsTheSearch) {
  MakeDemo();
  std::string results;
  Type('/');
  TypeText("e");
  // The Esc right after Enter is read by the search and stops it after the first topic, which had
  // no match.
  TypeAll({kKeyEnter, kKeyEscape, kKeyHome});
  ScreenAtNextKey(results);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Row(results, 24).find("0 found in 1 of 3 topics  (stopped)"), std::string::npos) << results;
}

TEST_F(ReaderRun, PrintsTheTaggedMessagesOnThePrinter) {
  MakeDemo();
  std::string printed;
  // Every byte sent to the printer is collected and reported as accepted.
  SetPrinterService([&](int, std::uint8_t byte) {
    printed += static_cast<char>(byte);
    return kPrinterReady;
  });
  std::string screen;
  // Three messages are printed, each ended by a form feed, and every line ends with CR LF.
  TypeAll({kKeyEnter, '*', 'P'});
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  SetPrinterService({});
  EXPECT_NE(Row(screen, 24).find("3 printed on LPT1"), std::string::npos) << screen;
  EXPECT_NE(printed.find("Subject: Read the video mode\r\n"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 3);
}

TEST_F(ReaderRun, APrinterThatRefusesIsNamedInTheMessageRow) {
  MakeDemo();
  // Every byte times out, so the print stops at once and counts nothing.
  SetPrinterService([](int, std::uint8_t) { return kPrinterTimeOut; });
  std::string screen;
  TypeAll({kKeyEnter, 'P'});
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  SetPrinterService({});
  EXPECT_NE(Row(screen, 24).find("LPT1 not ready"), std::string::npos) << screen;
  EXPECT_EQ(LastReaderRun().counts.messages_printed, 0);
}

TEST_F(ReaderRun, MessagesAddedByAnUpdateCarryTheNewMarkWhenZempaddsIsOn) {
  MakeTopic("T.ZMP", {Snippet("Ann", "Old one", "01-02-94", "a\n"), Snippet("Bob", "Added one", "09-02-94", "b\n")});
  // The second message as the installer appends it: the update's tag in the topic field.
  std::string bytes = tmp.ReadFile("ZEMP/T.ZMP");
  // The first replacement writes the update's tag into a 12-byte field of the second message, and
  // the second writes spaces into another 12-byte field, so in the list only row 4 may carry the
  // new mark.
  const std::size_t second = bytes.find("Bob") - 46;
  bytes.replace(second + 96, 12, "ZEMP9408    ");
  bytes.replace(96 + 128, 12, std::string(12, ' '));
  tmp.WriteFile("ZEMP/T.ZMP", bytes);
  std::string on, off;
  Type(kKeyEnter);
  ScreenAtNextKey(on);
  // The sixth option is ZEMPADDS; turning it off removes the mark from row 4 and is saved as
  // ZEMPADDS=NO.
  TypeAll({'O', kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEscape});
  ScreenAtNextKey(off);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Row(on, 3).substr(0, 3), "   ") << on;
  EXPECT_EQ(Row(on, 4).substr(0, 5), " √ ") << on;
  EXPECT_EQ(Row(off, 4).substr(0, 3), "   ") << off;
  EXPECT_NE(tmp.ReadFile("CFG/zemp/READER.INI").find("ZEMPADDS=NO\r\n"), std::string::npos);
}

TEST_F(ReaderRun, APacketChangedOnDiskIsReadAgainWhenReopened) {
  MakeTopic("T.ZMP", {Snippet("Ann", "One", "01-02-94", "a\n")});
  // This snippet is written after the packet was built, so it only enters the packet when the
  // action below builds it again.
  tmp.WriteFile("SRC/T.ZMP/200.txt", Snippet("Bob", "Two", "01-03-94", "b\n"));
  std::string first, second;
  Type(kKeyEnter);
  ScreenAtNextKey(first);
  Type(kKeyEscape);
  AtNextKey([this] {
    // Another program replaces the packet while the reader shows the topics.
    TopicSnippets topic;
    std::string error;
    ASSERT_TRUE(ReadTopicFolder(tmp.Host("SRC/T.ZMP"), topic, error)) << error;
    tmp.WriteFile("ZEMP/T.ZMP", BuildDistributionPacket({topic}, "TEST TOPIC"));
  });
  Type(kKeyEnter);
  ScreenAtNextKey(second);
  // The fixture's Run is not used: it would fail the test because the packet changes during the
  // run on purpose.
  console.SetKeyWhenEmpty(kKeyEscape);
  EXPECT_EQ(RunReader(last_run), 0);
  EXPECT_NE(Row(first, 1).find("1 messages"), std::string::npos) << first;
  EXPECT_NE(Row(second, 1).find("2 messages"), std::string::npos) << second;
  EXPECT_NE(Row(second, 4).find("Two"), std::string::npos) << second;
}

TEST_F(ReaderRun, DamagedPacketsAreNamedAndOpenAsFarAsTheyGo) {
  MakeTopic("GOOD.ZMP", {Snippet("Ann", "One", "01-02-94", "a\n"), Snippet("Bob", "Two", "01-02-94", "b\n")});
  // CUT.ZMP: the second message's last block cut off; NOPE.ZMP: not a packet; BAD.ZMP: an archive
  // cut in the middle of its data.
  std::string good = tmp.ReadFile("ZEMP/GOOD.ZMP");
  // Dropping the last 128-byte block cuts short the second message of GOOD.ZMP.
  tmp.WriteFile("ZEMP/CUT.ZMP", good.substr(0, good.size() - 128));
  tmp.WriteFile("ZEMP/NOPE.ZMP", std::string(300, 'x'));
  MakeTopic("BAD.ZMP", {Snippet("Cy", "Three", "01-02-94", std::string(3000, 'q') + "\n")}, "BAD", true);
  const std::string bad = tmp.ReadFile("ZEMP/BAD.ZMP");
  // The archive keeps its first half and its last 129 bytes, so its title can still be read for
  // the topic list while its data is broken.
  tmp.WriteFile("ZEMP/BAD.ZMP", bad.substr(0, bad.size() / 2) + bad.substr(bad.size() - 129));
  std::string topics, box, cut_list;
  ScreenAtNextKey(topics);
  // The topics are listed by name (BAD, CUT, GOOD, NOPE) and the cursor starts on BAD, so one Down
  // selects CUT.ZMP.
  Type(kKeyDown);  // CUT.ZMP
  Type(kKeyEnter);
  ScreenAtNextKey(box);
  Type(kKeyEnter);  // the message box takes a key
  ScreenAtNextKey(cut_list);
  EXPECT_EQ(Run(), 0);
  // The damaged archive still lists its title, while NOPE.ZMP shows the fault in place of one.
  EXPECT_NE(Row(topics, 3).find("BAD.ZMP      BAD"), std::string::npos) << topics;
  EXPECT_NE(Row(topics, 6).find("NOPE.ZMP     ! damaged: no packet header"), std::string::npos) << topics;
  EXPECT_NE(box.find("CUT.ZMP : damaged: message 2 cut short"), std::string::npos) << box;
  EXPECT_NE(Row(cut_list, 4).find("Two"), std::string::npos) << cut_list;
  // The cut packet opens with both messages, and the fault stays in the message row after the box
  // is closed.
  EXPECT_NE(Row(cut_list, 24).find("CUT.ZMP : damaged: message 2 cut short"), std::string::npos) << cut_list;
}

TEST_F(ReaderRun, CompressedPacketCutShortIsNamedWhenOpened) {
  MakeTopic("BAD.ZMP", {Snippet("Cy", "Three", "01-02-94", std::string(3000, 'q') + "\n")}, "BAD", true);
  const std::string bad = tmp.ReadFile("ZEMP/BAD.ZMP");
  // Half the archive is cut out, and the fault is only found when the topic is opened.
  tmp.WriteFile("ZEMP/BAD.ZMP", bad.substr(0, bad.size() / 2) + bad.substr(bad.size() - 129));
  std::string box;
  Type(kKeyEnter);
  ScreenAtNextKey(box);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(box.find("BAD.ZMP : damaged:"), std::string::npos) << box;
}

TEST_F(ReaderRun, EmptyDirectoryShowsAHintAndDChangesTheDirectory) {
  MakeDemo();
  tmp.MakeDir("EMPTY");
  OverrideEnvironment({{"ZEMP", "C:\\EMPTY"}, {"TMPDIR", tmp.Host("TMP")}, {"XDG_CONFIG_HOME", tmp.Host("CFG")}});
  std::string empty, changed;
  ScreenAtNextKey(empty);
  Type('D');
  Type(25);  // Ctrl-Y empties the field
  TypeText("C:\\ZEMP");
  Type(kKeyEnter);
  ScreenAtNextKey(changed);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Row(empty, 3).find("No topic packets (*.ZMP) in this directory."), std::string::npos) << empty;
  EXPECT_NE(Row(changed, 1).find("C:\\ZEMP\\   3 topics"), std::string::npos) << changed;
  // The directory changed with D is saved as ZEMPDIR in the fallback settings file.
  EXPECT_NE(tmp.ReadFile("CFG/zemp/READER.INI").find("ZEMPDIR=C:\\ZEMP\\\r\n"), std::string::npos);
}

// Makes the collection unwritable for the time of a test: permissions for a user, the immutable
// attribute for root (whom permissions do not stop); taken back at the end.
class ReadOnlyCollection {
 public:
  // A user is stopped by permissions on the directory; root is not, so for root every file and the
  // directory itself get the immutable attribute. Made() tells whether either worked.
  explicit ReadOnlyCollection(const TempDir& tmp) : tmp_(tmp) {
    if (::geteuid() != 0) {
      made_ = ::chmod(tmp.Host("ZEMP").c_str(), 0555) == 0;
    } else {
      made_ = std::system(("chattr +i " + Files() + " 2>/dev/null").c_str()) == 0;
    }
  }
  // The destructor puts write access back, so that the files can be removed when the temporary
  // directory is cleaned up.
  ~ReadOnlyCollection() {
    if (::geteuid() != 0) {
      ::chmod(tmp_.Host("ZEMP").c_str(), 0755);
    } else if (std::system(("chattr -i " + Files() + " 2>/dev/null").c_str()) != 0) {
      ADD_FAILURE() << "the immutable attribute stays on " << Files();
    }
  }
  bool Made() const { return made_; }

 private:
  // Builds the shell argument list: the directory and each entry in it, each in single quotes.
  std::string Files() const {
    std::string list = Quoted(tmp_.Host("ZEMP"));
    for (const auto& e : std::filesystem::directory_iterator(tmp_.Host("ZEMP"))) {
      list += " " + Quoted(e.path().string());
    }
    return list;
  }
  static std::string Quoted(const std::string& s) { return "'" + s + "'"; }
  // A reference to the fixture's directory, which must live longer than this object.
  const TempDir& tmp_;
  bool made_ = false;
};

TEST_F(ReaderRun, ReadOnlyCollectionIsRead) {
  MakeDemo();
  std::string view, results;
  {
    ReadOnlyCollection read_only(tmp);
    if (!read_only.Made()) GTEST_SKIP() << "the collection cannot be made read-only here";
    // Creating a file in the collection must fail, otherwise the run would not show that the
    // reader does without writing.
    ASSERT_FALSE(std::ofstream(tmp.Host("ZEMP/PROBE")).is_open()) << "the collection is writable";
    TypeAll({kKeyDown, kKeyEnter, kKeyEnter});
    ScreenAtNextKey(view);
    TypeAll({kKeyEscape, kKeyEscape, '/'});
    TypeText("dos");
    TypeAll({kKeyEnter, kKeyHome});
    ScreenAtNextKey(results);
    EXPECT_EQ(Run(), 0);
  }
  EXPECT_NE(Row(view, 2).find("Current drive letter"), std::string::npos) << view;
  EXPECT_NE(Row(results, 24).find("3 found in 3 of 3 topics"), std::string::npos) << results;
}

TEST_F(ReaderRun, TypingANamesFirstLettersMovesThere) {
  MakeDemo();
  std::string screen;
  // Typing the first letters of a topic's name moves the cursor to that topic, and Enter opens it,
  // so row 1 begins with its name.
  TypeText("ma");
  Type(kKeyEnter);
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Row(screen, 1).rfind(" MATH.ZMP", 0), 0u) << screen;
}

TEST_F(ReaderRun, TallModeAndColoursFromTheOptionsAreUsedAndSaved) {
  MakeDemo();
  std::string screen;
  TypeAll({'O', kKeyEnter, kKeyEnd, kKeyEnter, kKeyEscape});
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  // The options turn on the 50-row mode and save it together with the colour setting.
  EXPECT_EQ(SplitLines(screen).size(), 50u);
  EXPECT_NE(Row(screen, 50).find("F1 Help"), std::string::npos) << screen;
  const std::string ini = tmp.ReadFile("CFG/zemp/READER.INI");
  EXPECT_EQ(ini.rfind("COLOR=BLUE\r\n43/50=YES\r\n", 0), 0u) << ini;
}

TEST_F(ReaderRun, TallModeOfTheSettingsFileIsUsedFromTheStart) {
  MakeDemo();
  tmp.WriteFile("CFG/zemp/READER.INI", "43/50=YES\r\n");
  std::string screen;
  ScreenAtNextKey(screen);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(SplitLines(screen).size(), 50u);
  EXPECT_NE(Row(screen, 50).find("F1 Help"), std::string::npos) << screen;
  // The 50-row mode is on during the run, and leaving the reader puts the 25-row screen back.
  EXPECT_EQ(console.Height(), 25);  // the exit processing puts the screen back
}

TEST_F(ReaderRun, LeftoversOfAKilledReaderAreRemovedAtTheNextStart) {
  MakeDemo();
  // A private directory of a process id that is not running is a leftover and is removed at start.
  tmp.WriteFile("TMP/zempread.999999999.abcdef/MESSAGE.TXT", "left by a killed run");
  tmp.WriteFile("TMP/zempread." + std::to_string(::getpid()) + ".live/MESSAGE.TXT", "a running reader's");
  tmp.WriteFile("TMP/other.1.x/keep", "not ours");
  // Run is not used because the directory of this process stays under C:\TMP, and so does the one
  // without the reader's prefix.
  console.SetKeyWhenEmpty(kKeyEscape);
  EXPECT_EQ(RunReader(last_run), 0);
  EXPECT_FALSE(tmp.Exists("TMP/zempread.999999999.abcdef"));
  EXPECT_TRUE(tmp.Exists("TMP/zempread." + std::to_string(::getpid()) + ".live/MESSAGE.TXT"));
  EXPECT_TRUE(tmp.Exists("TMP/other.1.x/keep"));
}

}  // namespace
}  // namespace zemp::testing
