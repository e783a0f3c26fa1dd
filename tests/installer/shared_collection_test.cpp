// The installer on a collection as real ones end up: held by another program, holding the
// leftovers of a killed run, or holding a compressed topic packet that cannot be expanded.
#include <gtest/gtest.h>

#include <filesystem>

#include "collection/collection_lock.h"
#include "installer_fixture.h"
#include "packet/duplicates.h"
#include "platform/program_exit.h"
#include "util/strings.h"

namespace zemp {
namespace {

using testing::InstallerTest;
using testing::LooksCompressed;

// Messages of each topic packet once the sample update is in the demo collection.
const std::map<std::string, std::size_t> kCompleteCounts = {
    {"CRT.ZMP", 7}, {"DOS.ZMP", 8}, {"KEYBOARD.ZMP", 3}, {"MATH.ZMP", 8}, {"SORTING.ZMP", 3},
    {"STRINGS.ZMP", 5}};

class SharedCollectionTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    MakeDemo();
    MakeInstaller(SampleUpdate());
  }
};

// Another program holds the collection: the installer says so, changes nothing (not even a killed
// run's leftovers, which may be the other program's work), and ends with exit status 3.
TEST_F(SharedCollectionTest, CollectionInUseIsRefusedAndNothingChanges) {
  tmp.WriteFile("ZEMP/DOS.)1(", "an archive being built");
  tmp.WriteFile("ZEMP/CRT.ZMP.NEW", "a working copy being written");
  const auto before = CollectionFiles();
  CollectionLock other;
  ASSERT_EQ(other.Take("C:\\ZEMP\\"), CollectionLock::Outcome::kTaken);

  std::string box;
  Type(kKeyEnter);
  AtNextKey([&] { box = console.GlyphPlane(); });
  console.SetKeyWhenEmpty(kKeyEscape);
  EXPECT_EQ(Run(), kExitCollectionInUse);
  EXPECT_NE(box.find(kCollectionInUseMessage), std::string::npos) << box;
  EXPECT_FALSE(UpdateRun().merged);
  EXPECT_FALSE(UpdateRun().closing_note_shown);
  EXPECT_TRUE(CollectionFiles() == before);  // the work packet is gone again
}

// A kill during the compress pass left copies and archive temporaries beside DOS.ZMP, and a kill
// during the merge a working copy. The next run has nothing to add to either packet, and still
// removes them all.
TEST_F(SharedCollectionTest, NextRunRemovesTheLeftoversOfAKilledRun) {
  TypeAll({kKeyEnter, KeyWordForChar('n'), kKeyEscape});
  ASSERT_EQ(Run(), 0);
  const auto after_first = CollectionFiles();
  const std::string dos = Collection("DOS.ZMP");
  tmp.WriteFile("ZEMP/DOS.___", dos);
  tmp.WriteFile("ZEMP/DOS.)1(", "");
  tmp.WriteFile("ZEMP/DOS.)2(", dos.substr(0, 300));
  tmp.WriteFile("ZEMP/DOS.)0(", "a finished archive not yet in place");
  tmp.WriteFile("ZEMP/MATH.ZMP.NEW", Collection("MATH.ZMP").substr(0, 512));

  TypeAll({kKeyEnter, kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(UpdateRun().installed, 0);
  EXPECT_TRUE(CollectionFiles() == after_first);
}

// A compressed topic packet whose data is damaged: one message names it and the reason, it stays
// byte for byte, its messages are skipped and counted, and every other topic gets its update.
TEST_F(SharedCollectionTest, DamagedCompressedTopicIsSkippedAndTheRunGoesOn) {
  std::string dos = Collection("DOS.ZMP");
  ASSERT_TRUE(LooksCompressed(dos));
  dos[dos.size() / 2] = static_cast<char>(dos[dos.size() / 2] ^ 0x55);
  tmp.WriteFile("ZEMP/DOS.ZMP", dos);
  std::size_t dos_updates = 0;
  for (const auto& e : std::filesystem::directory_iterator(Source("samples/update/DOS.ZMP"))) {
    if (e.path().filename().string()[0] != '.') ++dos_updates;
  }
  ASSERT_GT(dos_updates, 1u);

  const int bells = console.Bells();
  const std::string box = RunToFirstMessage(kSuccessExitCode);
  const std::size_t at = box.find("ERROR : ZEMP file. ");
  ASSERT_NE(at, std::string::npos) << box;
  const std::string line = TrimBoth(box.substr(at, box.find('\n', at) - at));
  EXPECT_NE(line.find(" : DOS.ZMP"), std::string::npos) << line;
  EXPECT_EQ(console.Bells() - bells, 1);  // one message for all of the topic's messages

  const UpdateState& s = UpdateRun();
  EXPECT_EQ(s.item_counter, 28);
  EXPECT_EQ(s.skipped_damaged, static_cast<int>(dos_updates));
  EXPECT_TRUE(Store().Duplicates().TouchedFiles().empty());
  EXPECT_TRUE(Collection("DOS.ZMP") == dos);
  for (const auto& [name, count] : kCompleteCounts) {
    if (name == "DOS.ZMP") continue;
    const testing::TopicContent t = Topic(name);
    EXPECT_EQ(t.fault, "") << name;
    EXPECT_EQ(t.messages.size(), count) << name;
  }
  EXPECT_TRUE(s.closing_note_shown);
  EXPECT_FALSE(tmp.Exists("ZEMP/DOS.___"));
}

}  // namespace
}  // namespace zemp
