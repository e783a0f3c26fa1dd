// The compress pass both writing programs run, on a list of its own, and the reader's settings
// each run owns for itself.
#include "shell/compress_pass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "collection/compressed_packet.h"
#include "collection/reader_settings.h"
#include "shell/program_run.h"

namespace zemp {
namespace {

using testing::MakePacket;
using testing::PacketState;

class CompressPassTest : public testing::CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    StartModules();
    recorder.Install();
    crt = MakePacket("CRT", 40, 1);
    Write("ZEMP/CRT.ZMP", crt);
    Write("ZEMP/GREPZEMP.ZMP", MakePacket("GREPZEMP", 10, 2));
    Write("ZEMP/TINY.ZMP", "short");  // no header record: cannot be compressed
    tmp.MakeDir("ZEMP/SUB.ZMP");
  }

  // The items in order, one per call.
  NextCompressItem ItemsOf(std::vector<CompressItem> items) {
    return
        [items = std::move(items), at = std::size_t{0}]() mutable -> std::optional<CompressItem> {
          if (at == items.size()) return std::nullopt;
          return items[at++];
        };
  }

  testing::MessageRecorder recorder;
  std::string crt;
};

TEST_F(CompressPassTest, CompressesWhatItShouldAndCountsEveryItem) {
  CompressTally tally;
  RunCompressPass(program->Watch(), " Compress ZEMP Files ", 4,
                  ItemsOf({{"C:\\ZEMP\\CRT.ZMP"},
                           {"C:\\ZEMP\\GREPZEMP.ZMP"},
                           {"C:\\ZEMP\\SUB.ZMP", false},
                           {"C:\\ZEMP\\TINY.ZMP"}}),
                  tally);
  EXPECT_EQ(tally.item_counter, 4);
  EXPECT_EQ(tally.compressed, std::vector<std::string>{"CRT.ZMP"});
  EXPECT_EQ(tally.left_alone, 1);
  EXPECT_EQ(tally.failed, 1);
  EXPECT_EQ(tally.bytes_before, crt.size());
  EXPECT_EQ(tally.bytes_after, Read("ZEMP/CRT.ZMP").size());
  EXPECT_EQ(testing::StateIn(tmp, "ZEMP/CRT.ZMP", crt), PacketState::kCompressed);
  EXPECT_EQ(recorder.messages.size(), 1u);  // the packet that could not be compressed
  EXPECT_NE(console.RowText(16).find("4 of 4 C:\\ZEMP\\TINY.ZMP"), std::string::npos)
      << console.RowText(16);
}

TEST_F(CompressPassTest, EscapeBetweenTwoFilesStopsThePass) {
  console.PushKey(0x011B);
  CompressTally tally;
  RunCompressPass(program->Watch(), " Compress ZEMP Files ", 1, ItemsOf({{"C:\\ZEMP\\CRT.ZMP"}}),
                  tally);
  EXPECT_EQ(tally.item_counter, 0);
  EXPECT_EQ(Read("ZEMP/CRT.ZMP"), crt);
}

TEST_F(CompressPassTest, EachRunHasSettingsOfItsOwn) {
  Settings().sort_key = 't';
  EXPECT_EQ(program->Settings().sort_key, 't');
  StartModules();  // a fresh run
  EXPECT_EQ(Settings().sort_key, 'n');
  program.reset();
  EXPECT_EQ(Settings().sort_key, 'n');  // outside a run: the defaults
}

}  // namespace
}  // namespace zemp
