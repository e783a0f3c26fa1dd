// ZEMPPACK as a whole program, through the in-memory console and a fake clock.
#include "compressor/compressor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <map>
#include <random>

#include "../collection/collection_fixture.h"
#include "../collection/packet_test_support.h"
#include "../golden/golden.h"
#include "collection/collection_lock.h"
#include "collection/compressed_packet.h"
#include "platform/console_keys.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "ui/keyboard.h"

namespace zemp {
namespace {

using testing::MakePacket;
using testing::PacketState;


// The fake clock, with a look at the screen whenever the program reads the time.
class WatchingClock final : public Clock {
 public:
  std::uint32_t Ticks() override {
    if (on_ticks) on_ticks();
    return inner.Ticks();
  }
  void WaitMs(std::uint32_t ms) override {
    if (on_wait) on_wait();
    inner.WaitMs(ms);
  }
  DateTime Now() override { return inner.Now(); }
  std::function<void()> on_ticks;
  std::function<void()> on_wait;  // tones and pauses wait through the clock
  FakeClock inner;
};

class CompressorTest : public testing::CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    SetClock(&clock_);
    crt = MakePacket("CRT", 120, 1);
    dos = MakePacket("DOS", 40, 2);
    grep = MakePacket("GREPZEMP", 30, 3);
    Write("ZEMP/CRT.ZMP", crt);
    Write("ZEMP/DOS.ZMP", dos);
    Write("ZEMP/GREPZEMP.ZMP", grep);
    // DOS.ZMP is compressed before the program runs.
    StartModules();
    std::string name = "C:\\ZEMP\\DOS.ZMP";
    CompressPacket(name, false);
    EndRun();
    dos_packed = Read("ZEMP/DOS.ZMP");
    ASSERT_NE(dos_packed, dos);
    OverrideEnvironment({{"ZEMP", "C:\\ZEMP"}});
  }
  void TearDown() override {
    SetClock(nullptr);
    CollectionFixture::TearDown();
  }
  PacketState CrtState() { return testing::StateIn(tmp, "ZEMP/CRT.ZMP", crt); }

  // A whole run of the program; what it did stays readable afterwards.
  int RunCompressor() { return zemp::RunCompressor(last_run); }
  const CompressorState& Compressor() const { return last_run; }
  std::string CompressorSummary() const { return zemp::CompressorSummary(last_run); }

  CompressorState last_run;
  WatchingClock clock_;
  std::string crt, dos, grep, dos_packed;
};

TEST_F(CompressorTest, CompressesThePlainPacketOnlyAndCountsEveryFile) {
  std::vector<std::string> counters;
  clock_.on_ticks = [&] {
    const std::string row = console.RowBytes(16).substr(9, 20);
    if (row.find(" of ") != std::string::npos && (counters.empty() || counters.back() != row)) {
      counters.push_back(row);
    }
  };
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  EXPECT_EQ(RunCompressor(), 0);
  clock_.on_ticks = nullptr;

  EXPECT_EQ(CrtState(), PacketState::kCompressed);
  EXPECT_TRUE(Read("ZEMP/DOS.ZMP") == dos_packed);
  EXPECT_TRUE(Read("ZEMP/GREPZEMP.ZMP") == grep);
  EXPECT_EQ(Names("ZEMP"), (std::vector<std::string>{"CRT.ZMP", "DOS.ZMP", "GREPZEMP.ZMP"}));
  EXPECT_EQ(counters, (std::vector<std::string>{"1 of 3 CRT.ZMP      ", "2 of 3 DOS.ZMP      ",
                                                "3 of 3 GREPZEMP.ZMP "}));
  EXPECT_EQ(Compressor().packet_count, 3);
  EXPECT_EQ(Compressor().item_counter, 3);
  EXPECT_EQ(Compressor().collection_dir, "C:\\ZEMP\\");
  EXPECT_EQ(DosCurrentDir(), "C:\\");  // back where it started
  EXPECT_TRUE(console.CursorVisible());
}

// "CRT.ZMP" and "crt.zmp" are two packets on this system: each is compressed into itself, none
// is written over the other, and no temporary file of either stays.
TEST_F(CompressorTest, CaseTwinsAreEachCompressedIntoThemselves) {
  const std::string twin = MakePacket("LOWER CASE TWIN", 70, 9);
  Write("ZEMP/crt.zmp", twin);
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  EXPECT_EQ(RunCompressor(), 0);
  EXPECT_EQ(CrtState(), PacketState::kCompressed);
  EXPECT_EQ(testing::StateIn(tmp, "ZEMP/crt.zmp", twin), PacketState::kCompressed);
  EXPECT_EQ(Names("ZEMP"),
            (std::vector<std::string>{"CRT.ZMP", "DOS.ZMP", "GREPZEMP.ZMP", "crt.zmp"}));
  EXPECT_EQ(Compressor().item_counter, 4);
}

TEST_F(CompressorTest, ScreensAtTheIntroAndWhileCompressingMatchTheGoldenFiles) {
  std::string intro, working;
  console.PushAction([&] { intro = console.Dump(); });
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  int calls = 0;
  clock_.on_ticks = [&] {
    // The second look at the clock while CRT.ZMP is compressed: inside the progress routine.
    if (console.RowBytes(16).find("1 of 3") != std::string::npos &&
        console.RowBytes(18).find('\xB1') != std::string::npos && ++calls == 2) {
      working = console.Dump();
    }
  };
  EXPECT_EQ(RunCompressor(), 0);
  clock_.on_ticks = nullptr;
  EXPECT_TRUE(testing::MatchesGolden("compressor_intro", intro));
  ASSERT_FALSE(working.empty());
  EXPECT_TRUE(testing::MatchesGolden("compressor_working", working));
}

TEST_F(CompressorTest, SecondRunChangesNothing) {
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  ASSERT_EQ(RunCompressor(), 0);
  const auto after_first = Files("ZEMP");
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  ASSERT_EQ(RunCompressor(), 0);
  EXPECT_TRUE(Files("ZEMP") == after_first);
}

// Another program holds the collection: a message says so, nothing changes (a killed run's
// leftovers included, which may be that program's work), and the exit status is 3.
TEST_F(CompressorTest, CollectionInUseIsRefusedAndNothingChanges) {
  Write("ZEMP/CRT.)1(", "an archive being built");
  const auto before = Files("ZEMP");
  CollectionLock other;
  ASSERT_EQ(other.Take("C:\\ZEMP"), CollectionLock::Outcome::kTaken);
  std::string box;
  console.PushPause();
  console.PushKey(kKeyEnter);
  console.PushAction([&] { box = console.GlyphPlane(); });
  console.PushKey(kKeyEscape);
  EXPECT_EQ(RunCompressor(), kExitCollectionInUse);
  EXPECT_NE(box.find(kCollectionInUseMessage), std::string::npos) << box;
  EXPECT_EQ(Compressor().item_counter, 0);
  EXPECT_TRUE(Files("ZEMP") == before);
  EXPECT_EQ(DosCurrentDir(), tmp.Dos());
}

// The leftovers of killed runs go before the work, also beside a packet this run leaves alone.
TEST_F(CompressorTest, LeftoversOfKilledRunsAreRemovedFirst) {
  for (const char* name : {"DOS.___", "DOS.)0(", "DOS.)1(", "DOS.)2(", "GREPZEMP.)3(",
                           "GREPZEMP.ZMP.NEW"}) {
    Write(std::string("ZEMP/") + name, "left by a killed run");
  }
  console.PushPause();
  console.PushKey(kKeyEnter);
  ASSERT_EQ(RunCompressor(), 0);
  EXPECT_EQ(Names("ZEMP"), (std::vector<std::string>{"CRT.ZMP", "DOS.ZMP", "GREPZEMP.ZMP"}));
  EXPECT_TRUE(Read("ZEMP/DOS.ZMP") == dos_packed);
  EXPECT_TRUE(Read("ZEMP/GREPZEMP.ZMP") == grep);
  EXPECT_EQ(CrtState(), PacketState::kCompressed);
}

TEST_F(CompressorTest, EscapeInTheDialogChangesNothing) {
  const auto before = Files("ZEMP");
  console.PushPause();
  console.PushKey(kKeyEscape);
  EXPECT_EQ(RunCompressor(), 0);
  EXPECT_TRUE(Files("ZEMP") == before);
  EXPECT_EQ(Compressor().item_counter, 0);
}

// Enter on a path that is no directory (missing, a packet file, a mask) shows a message box
// naming it and opens the dialog again with the path kept; Esc there ends as before.
TEST_F(CompressorTest, PathThatIsNoDirectoryIsReportedAndAskedAgain) {
  const auto before = Files("ZEMP");
  for (const std::string typed : {"C:\\NOWHERE", "C:\\ZEMP\\CRT.ZMP", "C:\\ZEMP\\*.ZMP"}) {
    SCOPED_TRACE(typed);
    std::string message_row, dialog_row, message_screen;
    console.PushPause();
    console.PushText(typed);
    console.PushPause();
    console.PushKey(kKeyEnter);
    console.PushAction([&] {
      message_row = console.RowText(13);
      message_screen = console.Dump();
    });
    console.PushKey(kKeyEnter);  // the message box's button
    console.PushPause();
    console.PushAction([&] { dialog_row = console.RowText(15); });
    console.PushKey(kKeyEscape);
    const int bells = console.Bells();
    EXPECT_EQ(RunCompressor(), 0);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(console.Bells() - bells, 1);  // the message's error tone, once
    EXPECT_NE(message_row.find("\"" + typed + "\" is not a directory"), std::string::npos)
        << message_row;
    EXPECT_NE(dialog_row.find(" ZEMP Files Path : " + typed + " "), std::string::npos)
        << dialog_row;
    EXPECT_EQ(Compressor().collection_dir, typed);
    EXPECT_EQ(Compressor().item_counter, 0);
    EXPECT_TRUE(Files("ZEMP") == before);
    if (typed == "C:\\NOWHERE") {
      EXPECT_TRUE(testing::MatchesGolden("compressor_not_a_directory", message_screen));
    }
  }
}

// A correction after the message goes on as with a good path at once.
TEST_F(CompressorTest, CorrectedPathAfterTheMessageIsCompressed) {
  console.PushPause();
  console.PushText("C:\\ZEMP\\CRT.ZMP");
  console.PushPause();
  console.PushKey(kKeyEnter);
  console.PushKey(kKeyEnter);  // the message box's button
  console.PushPause();
  console.PushText("C:\\ZEMP");
  console.PushPause();
  console.PushKey(kKeyEnter);
  EXPECT_EQ(RunCompressor(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(Compressor().collection_dir, "C:\\ZEMP");
  EXPECT_EQ(CrtState(), PacketState::kCompressed);
}

// "ZEMP" naming a file: said once while the path is being found, then the search proposes the
// directory that holds the packets.
TEST_F(CompressorTest, VariableNamingAFileIsReportedBeforeTheSearchProposesAnother) {
  OverrideEnvironment({{"ZEMP", "C:\\ZEMP\\CRT.ZMP"}});
  std::string screen, message_row;
  console.PushPause();
  console.PushAction([&] {
    screen = console.GlyphPlane();
    message_row = console.RowText(13);
  });
  console.PushKey(kKeyEnter);  // the message box's button
  console.PushPause();
  console.PushKey(kKeyEnter);  // the proposed directory
  const int bells = console.Bells();
  EXPECT_EQ(RunCompressor(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(console.Bells() - bells, 1);
  EXPECT_NE(message_row.find("ZEMP: \"C:\\ZEMP\\CRT.ZMP\" is not a directory"), std::string::npos)
      << message_row;
  // Shown while the path is being found, before any dialog.
  EXPECT_NE(screen.find(".. Finding ZEMP path"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("ZEMP Files Path"), std::string::npos) << screen;
  EXPECT_EQ(Compressor().collection_dir, "C:\\ZEMP\\");
  EXPECT_EQ(CrtState(), PacketState::kCompressed);
}

TEST_F(CompressorTest, EscapeBetweenFilesLeavesTheRestAsItWas) {
  Write("ZEMP/BIOS.ZMP", MakePacket("BIOS", 50, 4));
  const std::string bios = Read("ZEMP/BIOS.ZMP");
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  bool typed = false;
  // Esc is typed while BIOS.ZMP, the first file, is being compressed.
  clock_.on_ticks = [&] {
    if (!typed && console.RowBytes(16).find("1 of 4") != std::string::npos &&
        console.RowBytes(18).find('\xB1') != std::string::npos) {
      typed = true;
      console.PushKey(kKeyEscape);
    }
  };
  EXPECT_EQ(RunCompressor(), 0);
  clock_.on_ticks = nullptr;
  ASSERT_TRUE(typed);
  EXPECT_NE(Read("ZEMP/BIOS.ZMP"), bios);  // compressed
  EXPECT_EQ(Compressor().item_counter, 1);
  EXPECT_TRUE(Read("ZEMP/CRT.ZMP") == crt);     // never reached
}

TEST_F(CompressorTest, EmptyDirectoryRunsNoLoop) {
  tmp.MakeDir("EMPTY");
  OverrideEnvironment({{"ZEMP", "C:\\EMPTY"}});
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  EXPECT_EQ(RunCompressor(), 0);
  EXPECT_EQ(Compressor().packet_count, 0);
  EXPECT_EQ(Compressor().item_counter, 0);
  EXPECT_TRUE(Names("EMPTY").empty());
}

TEST_F(CompressorTest, DirectoryNamedLikeAPacketIsCountedAndSkipped) {
  tmp.MakeDir("ZEMP/OLD.ZMP");
  console.PushPause();
  console.PushKey(kKeyEnter);
  EXPECT_EQ(RunCompressor(), 0);
  EXPECT_EQ(Compressor().packet_count, 4);
  EXPECT_EQ(Compressor().item_counter, 4);
  EXPECT_EQ(CrtState(), PacketState::kCompressed);
  EXPECT_TRUE(Names("ZEMP/OLD.ZMP").empty());
}

// A named pipe under a packet's name (as a hostile disk may hold) cannot be read: the run ends with
// the message for a packet that cannot be opened, at once; the packets before it are compressed.
TEST_F(CompressorTest, NamedPipeNamedLikeAPacketIsReportedAndNeverWaitedOn) {
  ASSERT_EQ(mkfifo(tmp.Host("ZEMP/PIPE.ZMP").c_str(), 0666), 0);
  std::string box;
  clock_.on_wait = [&] {
    const std::string screen = console.GlyphPlane();
    if (box.empty() && screen.find("Error Extracting ZEMP pack") != std::string::npos) box = screen;
  };
  console.PushPause();
  console.PushKey(kKeyEnter);
  console.SetKeyWhenEmpty(kKeyEnter);
  EXPECT_EQ(RunCompressor(), kFailureExitCode);
  clock_.on_wait = nullptr;
  EXPECT_NE(box.find("4 of 4 PIPE.ZMP"), std::string::npos) << box;
  EXPECT_EQ(CrtState(), PacketState::kCompressed);
  struct stat st;
  ASSERT_EQ(stat(tmp.Host("ZEMP/PIPE.ZMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(CompressorTest, CompressedPacketPassesLhasa) {
  if (!testing::HaveLhasa()) GTEST_SKIP() << "lhasa is not installed";
  console.PushPause();  // keys typed once the program runs
  console.PushKey(kKeyEnter);
  ASSERT_EQ(RunCompressor(), 0);
  tmp.MakeDir("OUT");
  const auto t = testing::RunCommand("cd '" + tmp.Host("ZEMP") + "' && lhasa t CRT.ZMP 2>&1");
  EXPECT_EQ(t.status, 0) << t.output;
  const auto x = testing::RunCommand("cd '" + tmp.Host("OUT") + "' && lhasa xq ../ZEMP/CRT.ZMP 2>&1");
  EXPECT_EQ(x.status, 0) << x.output;
  EXPECT_TRUE(testing::OnlyFileIn(tmp.Host("OUT")) == crt);
}

TEST_F(CompressorTest, CountPacketsCountsEveryMatchingEntry) {
  tmp.MakeDir("ZEMP/SUB.ZMP");
  Write("ZEMP/NOTES.TXT", "x");
  EXPECT_EQ(CountPackets("C:\\ZEMP\\"), 4);
  EXPECT_EQ(CountPackets("C:\\ZEMP\\SUB.ZMP\\"), 0);
  EXPECT_EQ(CountPackets("C:\\MISSING\\"), 0);
}

TEST_F(CompressorTest, ElapsedTimeProgressShowsTimeAndBar) {
  StartModules();
  EXPECT_TRUE(ElapsedTimeProgress(program->Watch(), 50, 100));
  const std::string row = console.RowBytes(16);
  EXPECT_EQ(row.substr(49, 15), "Elapsed Time : ");
  const std::size_t colon = row.find(':', 64);
  ASSERT_NE(colon, std::string::npos);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(row[colon - 1])) &&
              std::isdigit(static_cast<unsigned char>(row[colon + 1])) &&
              std::isdigit(static_cast<unsigned char>(row[colon + 2])))
      << row;
  EXPECT_NE(console.RowBytes(18).find('\xB1'), std::string::npos);
}

// The summary for standard output: what was compressed, left alone and failed, and the sizes.
TEST_F(CompressorTest, SummaryCountsEveryPacketAndTheBytes) {
  Write("ZEMP/TINY.ZMP", "short");  // no header record: reported, left plain
  console.PushPause();
  console.PushKey(kKeyEnter);
  console.SetKeyWhenEmpty(kKeyEnter);  // dismisses the report
  ASSERT_EQ(RunCompressor(), kSuccessExitCode);
  EXPECT_EQ(Read("ZEMP/TINY.ZMP"), "short");
  EXPECT_EQ(CompressorSummary(),
            "ZEMPPACK: 1 packet compressed, 2 left alone (already compressed or GREP), 1 failed in " +
                tmp.Host("ZEMP") + "\nZEMPPACK: " + std::to_string(crt.size()) + " bytes before, " +
                std::to_string(Read("ZEMP/CRT.ZMP").size()) + " bytes after\n");

  console.PushPause();
  console.PushKey(kKeyEscape);
  ASSERT_EQ(RunCompressor(), kSuccessExitCode);
  EXPECT_EQ(CompressorSummary(), "ZEMPPACK: nothing compressed\n");
}

}  // namespace
}  // namespace zemp
