// The whole installer, run through its entry on the in-memory console and the fake clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "../golden/golden.h"
#include "installer_fixture.h"
#include "packet/check_value.h"
#include "packet/duplicates.h"
#include "packet/packet_file.h"
#include "packet/text_blocks.h"
#include "platform/program_exit.h"
#include "shell/program_run.h"
#include "util/strings.h"

namespace zemp {
namespace {

using testing::InstallerTest;
using testing::LooksCompressed;

// Subjects of a topic's messages, trimmed.
std::vector<std::string> Subjects(const testing::TopicContent& t) {
  std::vector<std::string> out;
  for (const auto& m : t.messages) out.push_back(TrimBoth(m.header.subject));
  return out;
}

// The texts of a topic's messages are all different.
bool NoDuplicates(const testing::TopicContent& t) {
  std::set<std::string> texts;
  for (const auto& m : t.messages) texts.insert(m.text);
  return texts.size() == t.messages.size();
}

class InstallerRunTest : public InstallerTest {};

TEST_F(InstallerRunTest, SampleUpdateInstallsIntoTheDemoCollection) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  ASSERT_TRUE(LooksCompressed(Collection("DOS.ZMP")));
  TypeAll({kKeyEnter, KeyWordForChar('n'), kKeyEscape});  // path dialog, compress question, closing note
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);

  const UpdateState& s = UpdateRun();
  EXPECT_EQ(s.collection_dir, "C:\\ZEMP\\");
  EXPECT_TRUE(s.merged);
  EXPECT_EQ(s.item_counter, 28);
  EXPECT_EQ(s.installed, 25);  // three of the 28 were in the demo collection already
  EXPECT_TRUE(s.asked);
  EXPECT_TRUE(s.closing_note_shown);
  EXPECT_EQ(Store().Duplicates().TouchedFiles(), std::vector<std::string>{"C:\\ZEMP\\DOS.ZMP"});
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
  EXPECT_FALSE(LooksCompressed(Collection("DOS.ZMP")));  // "n" leaves it plain

  struct Expect {
    std::string name;
    std::size_t count;
    std::string title;
  };
  const Expect expected[] = {{"CRT.ZMP", 7, "CRT AND SCREEN ROUTINES"}, {"DOS.ZMP", 8, "DOS SERVICES"},
                             {"KEYBOARD.ZMP", 3, ""},  {"MATH.ZMP", 8, "MATH ROUTINES"},
                             {"SORTING.ZMP", 3, ""},   {"STRINGS.ZMP", 5, ""}};
  for (const auto& e : expected) {
    const testing::TopicContent t = Topic(e.name);
    EXPECT_EQ(t.fault, "") << e.name;
    EXPECT_EQ(t.messages.size(), e.count) << e.name;
    EXPECT_EQ(t.info.title, e.title) << e.name;
    EXPECT_TRUE(NoDuplicates(t)) << e.name;
  }
  // The CRT packet: its own three, then the four new ones numbered on, with the update tag and
  // the packet's name hash.
  const testing::TopicContent crt = Topic("CRT.ZMP");
  EXPECT_EQ(Subjects(crt), (std::vector<std::string>{"Read the video mode", "Hide the text cursor",
                                                     "Bright backgrounds", "Direct video writes",
                                                     "Save and restore screen", "Wait for vertical retrace",
                                                     "Colour attribute table"}));
  for (std::size_t i = 3; i < crt.messages.size(); ++i) {
    const MessageHeader& h = crt.messages[i].header;
    EXPECT_EQ(h.number, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(h.topic, "ZEMP9408    ");
    EXPECT_EQ(h.conference, PacketNameHash("CRT.ZMP") & 0xFFFF);
  }
  // The tab of the last CRT snippet is stored as spaces.
  EXPECT_EQ(crt.messages.back().text.find('\t'), std::string::npos);
  EXPECT_NE(crt.messages.back().text.find("Bits        Meaning"), std::string::npos);
}

TEST_F(InstallerRunTest, SecondRunAppendsNothingSkipsTheQuestionAndWaitsThreeSeconds) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  TypeAll({kKeyEnter, KeyWordForChar('n'), kKeyEscape});
  ASSERT_EQ(Run(), 0);
  const auto after_first = CollectionFiles();

  std::uint64_t at_dialog = 0, at_note = 0;
  AtNextKey([&] { at_dialog = clock.TotalWaitedMs(); });
  Type(kKeyEnter);
  AtNextKey([&] { at_note = clock.TotalWaitedMs(); });
  Type(kKeyEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(UpdateRun().installed, 0);
  EXPECT_FALSE(UpdateRun().asked);
  EXPECT_TRUE(Store().Duplicates().TouchedFiles().empty());
  EXPECT_EQ(CollectionFiles(), after_first);  // not a byte changed, the tab snippet included
  EXPECT_GE(at_note - at_dialog, 3000u);
}

TEST_F(InstallerRunTest, AfterTheQuestionThereIsNoThreeSecondWait) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  std::uint64_t at_question = 0, at_note = 0;
  Type(kKeyEnter);
  AtNextKey([&] { at_question = clock.TotalWaitedMs(); });
  Type(KeyWordForChar('n'));
  AtNextKey([&] { at_note = clock.TotalWaitedMs(); });
  Type(kKeyEscape);
  ASSERT_EQ(Run(), 0);
  EXPECT_LT(at_note - at_question, 3000u);
}

struct AnswerCase {
  const char* name;
  KeyWord key;
  bool compresses;
};

class CompressAnswerTest : public InstallerTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CompressAnswerTest, OnlyYesOrEnterCompressesTheExpandedPackets) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  TypeAll({kKeyEnter, GetParam().key});
  console.SetKeyWhenEmpty(kKeyEscape);  // leaves the closing note; a key typed ahead would stop the pass
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(LooksCompressed(Collection("DOS.ZMP")), GetParam().compresses);
  // Either way the packet holds the update, and only DOS.ZMP, the one expanded, is compressed.
  const testing::TopicContent dos = Topic("DOS.ZMP");
  EXPECT_EQ(dos.fault, "");
  EXPECT_EQ(dos.messages.size(), 8u);
  for (const char* plain : {"CRT.ZMP", "MATH.ZMP", "KEYBOARD.ZMP"})
    EXPECT_FALSE(LooksCompressed(Collection(plain))) << plain;
  for (const auto& [name, bytes] : CollectionFiles()) {
    EXPECT_EQ(name.find("___"), std::string::npos) << name;
    EXPECT_EQ(name.find(".NEW"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CompressAnswerTest,
                         ::testing::Values(AnswerCase{"n", KeyWordForChar('n'), false}, AnswerCase{"Esc", kKeyEscape, false},
                                           AnswerCase{"space", kKeySpace, false},
                                           AnswerCase{"Enter", kKeyEnter, true}, AnswerCase{"y", KeyWordForChar('y'), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerRunTest, EscTypedDuringTheCompressPassStopsItBeforeTheNextFile) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  TypeAll({kKeyEnter, KeyWordForChar('y'), kKeyEscape});  // the Esc waits when the pass looks for it before the first file
  console.SetKeyWhenEmpty(kKeyEscape);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(UpdateRun().item_counter, 0);
  EXPECT_FALSE(LooksCompressed(Collection("DOS.ZMP")));
  EXPECT_EQ(Topic("DOS.ZMP").messages.size(), 8u);
}

TEST_F(InstallerRunTest, TouchedGrepPacketIsCountedButNeverCompressed) {
  WriteSnippet("demo/DOS.ZMP/1.txt", "Old DOS", "old\n");
  WriteSnippet("demo/GREPZEMP.ZMP/1.txt", "Old grep", "old grep\n");
  tmp.WriteFile("demo/DOS.ZMP/.compress", "");
  tmp.WriteFile("demo/GREPZEMP.ZMP/.compress", "");
  std::string error;
  ProgramRun program_run;
  ASSERT_TRUE(MakeDemoCollection(tmp.Host("demo"), tmp.Host("ZEMP"), error)) << error;
  program_run.End();
  ASSERT_TRUE(LooksCompressed(Collection("GREPZEMP.ZMP")));
  WriteSnippet("upd/DOS.ZMP/1.txt", "New DOS", "new\n");
  WriteSnippet("upd/GREPZEMP.ZMP/1.txt", "New grep", "new grep\n");
  MakeInstaller(PacketOf(tmp.Host("upd")));

  TypeAll({kKeyEnter, KeyWordForChar('y')});
  // The compress pass looks for Esc before each file, and compressing a file discards waiting
  // keys: a look at the screen, a key it leaves waiting, and the same again for the next file.
  std::vector<std::string> screens;
  for (int i = 0; i < 2; ++i) {
    AtNextKey([&] { screens.push_back(console.GlyphPlane()); });
    console.PushKey(kKeySpace);
  }
  ASSERT_EQ(Run(), 0);
  ASSERT_GE(screens.size(), 2u);
  EXPECT_NE(screens[0].find("Compress ZEMP Files"), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("1 of 2 C:\\ZEMP\\DOS.ZMP"), std::string::npos) << screens[1];
  EXPECT_NE(screens[1].find("Elapsed Time : 00:0"), std::string::npos) << screens[1];
  EXPECT_EQ(Store().Duplicates().TouchedFiles(), (std::vector<std::string>{"C:\\ZEMP\\DOS.ZMP", "C:\\ZEMP\\GREPZEMP.ZMP"}));
  EXPECT_EQ(UpdateRun().item_counter, 2);  // both shown in the compress window
  EXPECT_TRUE(LooksCompressed(Collection("DOS.ZMP")));
  EXPECT_FALSE(LooksCompressed(Collection("GREPZEMP.ZMP")));
  EXPECT_EQ(Topic("GREPZEMP.ZMP").messages.size(), 2u);
  EXPECT_EQ(Topic("DOS.ZMP").messages.size(), 2u);
}

TEST_F(InstallerRunTest, EscInTheDialogInstallsNothingButErasesTheWorkPacketAndShowsTheNote) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  const auto before = CollectionFiles();
  std::uint64_t at_dialog = 0, at_note = 0;
  std::string note_screen;
  AtNextKey([&] { at_dialog = clock.TotalWaitedMs(); });
  Type(kKeyEscape);
  AtNextKey([&] {
    at_note = clock.TotalWaitedMs();
    note_screen = console.GlyphPlane();
  });
  Type(kKeyEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_FALSE(UpdateRun().merged);
  EXPECT_FALSE(UpdateRun().asked);
  EXPECT_TRUE(UpdateRun().closing_note_shown);
  EXPECT_NE(note_screen.find("What is new in this ZEMP update"), std::string::npos) << note_screen;
  EXPECT_NE(note_screen.find("NEWFOR.290"), std::string::npos) << note_screen;
  EXPECT_GE(at_note - at_dialog, 3000u);
  auto after = CollectionFiles();
  EXPECT_EQ(after, before);  // the work packet is gone again, nothing else changed
}

// A typed path that is no directory (here the closing note's file) is named in a message box and
// the dialog comes back with it for correcting; Esc there ends as before.
TEST_F(InstallerRunTest, PathThatIsNoDirectoryIsReportedAndTheDialogComesBack) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  const auto before = CollectionFiles();
  std::string message_row, dialog_row;
  console.PushPause();
  console.PushText("C:\\ZEMP\\NEWFOR.290");
  Type(kKeyEnter);
  AtNextKey([&] { message_row = console.RowText(13); });
  Type(kKeyEnter);  // the message box's button
  AtNextKey([&] { dialog_row = console.RowText(15); });
  Type(kKeyEscape);   // the dialog again
  Type(kKeyEscape);   // the closing note
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_NE(message_row.find("\"C:\\ZEMP\\NEWFOR.290\" is not a directory"), std::string::npos)
      << message_row;
  EXPECT_NE(dialog_row.find(" ZEMP Files Path : C:\\ZEMP\\NEWFOR.290 "), std::string::npos)
      << dialog_row;
  EXPECT_FALSE(UpdateRun().merged);
  EXPECT_TRUE(UpdateRun().closing_note_shown);
  EXPECT_EQ(CollectionFiles(), before);
}

TEST_F(InstallerRunTest, WithoutTheClosingNoteTheRunEndsAfterTheWait) {
  MakeInstaller(SampleUpdate());
  Type(kKeyEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_FALSE(UpdateRun().closing_note_shown);
  EXPECT_TRUE(CollectionFiles().empty());
}

TEST_F(InstallerRunTest, TopicOfThreeMessagesGetsTheNewOneAsNumberFourAndKeepsItsTitle) {
  MakeDemo();
  WriteSnippet("upd/MATH.ZMP/1.txt", "Cube root", "function Cbrt;\n");
  MakeInstaller(PacketOf(tmp.Host("upd")));
  ASSERT_EQ(Topic("MATH.ZMP").messages.size(), 3u);
  TypeAll({kKeyEnter, kKeyEscape});
  ASSERT_EQ(Run(), 0);
  const std::string bytes = Collection("MATH.ZMP");
  EXPECT_EQ(bytes.substr(49, 5), "00004");
  const testing::TopicContent math = Topic("MATH.ZMP");
  EXPECT_EQ(math.fault, "");
  EXPECT_EQ(math.info.title, "MATH ROUTINES");
  ASSERT_EQ(math.messages.size(), 4u);
  EXPECT_EQ(math.messages[3].header.number, 4);
  EXPECT_EQ(TrimBoth(math.messages[3].header.subject), "Cube root");
}

// Texts whose last block holds only the end mark have equal check values; each is new all the same.
TEST_F(InstallerRunTest, NewSnippetWithTheSameLastBlockAsAStoredOneIsInstalled) {
  const std::string a = std::string(127, 'a') + "\r\n", b = std::string(127, 'b') + "\r\n";
  ASSERT_EQ(StoredTextCheckValue(a), StoredTextCheckValue(b));
  tmp.WriteFile("ZEMP/CRT.ZMP", BuildDistributionPacket({{"CRT.ZMP", {{"A", "All", "Old", "01-01-94", "10:00", a}}}}, "CRT"));
  MakeInstaller(BuildDistributionPacket(
      {{"CRT.ZMP", {{"A", "All", "Old", "01-01-94", "10:00", a}, {"B", "All", "New", "08-24-94", "10:00", b}}}}, "T"));
  Type(kKeyEnter);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(UpdateRun().installed, 1);
  EXPECT_EQ(Subjects(Topic("CRT.ZMP")), (std::vector<std::string>{"Old", "New"}));
}

TEST_F(InstallerRunTest, TopicNamesThatLeadOutOfTheCollectionAreSkippedWithAMessage) {
  Snippet s{"A", "All", "Evil", "08-24-94", "10:00", "rm\r\n"};
  Snippet good{"A", "All", "Good", "08-24-94", "10:00", "ok\r\n"};
  MakeInstaller(BuildDistributionPacket(
      {{"..\\EVIL.ZMP", {s}}, {"CRT.ZMP", {good}}, {"/TMP/X.ZMP", {s}}, {"..", {s}}}, "T"));
  std::vector<std::string> boxes;
  Type(kKeyEnter);
  for (int i = 0; i < 3; ++i) {
    AtNextKey([&] { boxes.push_back(console.GlyphPlane()); });
    Type(kKeyEnter);
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("Message skipped : bad topic file name \"..\\EVIL.ZMP\""), std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[1].find("\"/TMP/X.ZMP\""), std::string::npos) << boxes[1];
  EXPECT_EQ(UpdateRun().skipped_topics, 3);
  EXPECT_EQ(UpdateRun().installed, 1);
  EXPECT_EQ(Topic("CRT.ZMP").messages.size(), 1u);
  for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name != "EVIL.ZMP" && name != "X.ZMP" && name != "TMP") << e.path();
  }
}

TEST_F(InstallerRunTest, TooLittleFreeSpaceEndsBeforeAnythingIsTouched) {
  // A program file of a terabyte (sparse): twice its payload is more than any test disk has.
  tmp.WriteFile("BIN/ZEMPUPD", std::string("MZ\0\0\1\0", 6) + std::string(506, '\0'));
  ASSERT_EQ(truncate(tmp.Host("BIN/ZEMPUPD").c_str(), 1LL << 40), 0);
  MakeDemo();
  const auto before = CollectionFiles();
  std::string screen;
  AtNextKey([&] { screen = console.GlyphPlane(); });
  Type(kKeyEnter);
  EXPECT_EQ(Run(), kFailureExitCode);  // a fatal message is a failure
  EXPECT_NE(screen.find(FreeSpaceMessage(2 * ((1ULL << 40) - 512))), std::string::npos) << screen;
  EXPECT_EQ(CollectionFiles(), before);
}

TEST_F(InstallerRunTest, ProgramWithoutAnUpdateSaysSo) {
  tmp.WriteFile("BIN/ZEMPUPD", std::string("MZ\0\0\2\0", 6) + std::string(1018, '\0'));
  std::string screen;
  AtNextKey([&] { screen = console.GlyphPlane(); });
  Type(kKeyEnter);
  EXPECT_EQ(Run(), kFailureExitCode);  // a fatal message is a failure
  EXPECT_NE(screen.find("ERROR : No update packet in ZEMPUPD"), std::string::npos) << screen;
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
}

TEST_F(InstallerRunTest, FailedCopyIsReportedAndNothingIsTouched) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  tmp.MakeDir("ZEMP/ZEMP9408.DDD");  // the work packet's name is taken by a directory
  const auto before = CollectionFiles();
  std::string screen;
  AtNextKey([&] { screen = console.GlyphPlane(); });
  Type(kKeyEnter);
  EXPECT_EQ(Run(), kFailureExitCode);  // a fatal message is a failure
  EXPECT_NE(screen.find(CopyFailedMessage("ZEMP9408.DDD")), std::string::npos) << screen;
  EXPECT_EQ(CollectionFiles(), before);
}

// A console that counts how often the display is brought up to date; keys come from a script.
class CountingConsole final : public Console {
 public:
  std::uint8_t Adapter() const override { return kAdapterVgaColour; }
  std::optional<KeyWord> PeekKey() override { return keys.PeekKey(); }
  KeyWord ReadKey() override { return keys.ReadKey(); }
  void FlushKeys() override { keys.FlushKeys(); }
  void Bell() override {}
  void Present() override {
    ++presents;
    MarkPresented();
  }
  MemoryConsole keys;
  int presents = 0;

 protected:
  int DisplayRows() const override { return 25; }
};

TEST_F(InstallerRunTest, MergeDrawsTheDisplayAtMostOncePerClockTick) {
  TopicSnippets many{"MANY.ZMP", {}};
  for (int i = 1; i <= 400; ++i)
    many.snippets.push_back({"A", "All", "Snippet " + std::to_string(i), "08-24-94", "10:00", "x" + std::to_string(i) + "\r\n"});
  MakeInstaller(BuildDistributionPacket({many}, "T"));
  CountingConsole counting;
  counting.SetLiveRedraw(true);  // as on the terminal: every change asks for a drawing
  SetConsole(&counting);
  int at_dialog = 0, at_end = 0;
  counting.keys.PushAction([&] { at_dialog = counting.presents; });
  counting.keys.PushKey(kKeyEnter);
  counting.keys.SetKeyWhenEmpty(kKeyEscape);
  ASSERT_EQ(Run(), 0);
  at_end = counting.presents;
  EXPECT_EQ(UpdateRun().installed, 400);
  // The clock stands still while messages are merged: only the window's opening steps and the
  // end are drawn, not 400 progress lines.
  EXPECT_LT(at_end - at_dialog, 60);
  SetConsole(&console);
}

TEST_F(InstallerRunTest, GoldenScreensOfIntroMergeAndQuestion) {
  MakeDemo();
  MakeInstaller(SampleUpdate());
  std::string intro, merge, question;
  AtNextKey([&] {
    intro = console.Dump();
    // A look at the merge window as the twelfth message is written.
    Store().Copies().SetWriteFaults({nullptr, [&] {
      if (merge.empty() && UpdateRun().item_counter == 12) merge = console.Dump();
    }});
  });
  Type(kKeyEnter);
  AtNextKey([&] { question = console.Dump(); });
  TypeAll({KeyWordForChar('n'), kKeyEscape});
  ASSERT_EQ(Run(), 0);
  Store().Copies().SetWriteFaults({});
  EXPECT_TRUE(testing::MatchesGolden("installer_intro", intro));
  EXPECT_TRUE(testing::MatchesGolden("installer_merge", merge));
  EXPECT_TRUE(testing::MatchesGolden("installer_question", question));
}

}  // namespace
}  // namespace zemp
