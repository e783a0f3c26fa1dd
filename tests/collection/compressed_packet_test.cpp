/*
 * Exercises the compressed-packet routines: IsCompressedPacket recognises an archive by its first
 * bytes, CompressPacket turns a plain packet into an LZH archive with one member followed by a
 * copy of the header record, and ExpandPacket and DecompressPacket give the plain bytes back. Each
 * test writes files into the fixture's temporary tree and calls a routine with a name it may
 * rewrite. It then checks that name, the bytes on disk, the directory listing and the messages the
 * recorder captured. The failure tests share one rule: the packet keeps every byte and its name,
 * and nothing is left beside it.
 */
#include "collection/compressed_packet.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>

#include "collection/archive_check.h"
#include "collection_fixture.h"
#include "errors/open_files.h"
#include "lzh/archive.h"
#include "packet/packet_file.h"
#include "packet_test_support.h"
#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"

namespace zemp {
namespace {

using testing::CollectionFixture;
using testing::MakePacket;
using testing::PacketState;

// Every non-fatal file error begins with this text; the checks written rfind(kPrefix, 0) == 0 test
// that a message starts with it.
constexpr char kPrefix[] = "ERROR : ZEMP file. ";

class CompressedPacketTest : public CollectionFixture {
 protected:
  // The fixture's own SetUp runs first so tmp and the console exist; the recorder is installed
  // once the modules are started, and from then on each message box lands in recorder.messages.
  void SetUp() override {
    CollectionFixture::SetUp();
    StartModules();
    recorder.Install();
  }
  // Compresses and expects success: the name comes back with extension ZMP and nothing is shown.
  void Compress(std::string name, bool window = false, const PacketProgress& progress = {}) {
    CompressPacket(name, window, progress);
    // gtest builds the streamed text only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front();
  }
  // Builds an archive packet whose member is the file member_file holding plain, followed by the
  // header record copy.
  void MakeOddArchive(const std::string& packet, const std::string& member_file,
                      const std::string& plain) {
    // The member file must exist on disk for AddFiles to read it.
    Write(member_file, plain);
    Archiver archiver;
    ASSERT_EQ(archiver.CreateArchive(packet), 0);
    ASSERT_EQ(archiver.AddFiles(member_file), 0);
    archiver.CloseArchive();
    // Deleting the member's source leaves the archive as the only copy, so a wrong expansion
    // cannot be mistaken for it.
    std::filesystem::remove(tmp.Host(member_file));
    // Appending the first kRecordSize bytes copies the layout CompressPacket produces, so only the
    // member's name differs from a real compressed packet.
    Write(packet, Read(packet) + plain.substr(0, kRecordSize));
  }

  testing::MessageRecorder recorder;
};

struct FirstBytesCase {
  std::string bytes;
  // What IsCompressedPacket must answer for a file holding exactly bytes.
  bool compressed;
};

class FirstBytesTest : public CompressedPacketTest,
                       public ::testing::WithParamInterface<FirstBytesCase> {};

TEST_P(FirstBytesTest, RecognisesArchivesByTheirFirstBytes) {
  Write("P.ZMP", GetParam().bytes);
  EXPECT_EQ(IsCompressedPacket("P.ZMP"), GetParam().compressed);
}

// The explicit lengths keep the escape bytes intact. A PK signature, even the two bytes "PK"
// alone, and the -lh1- and -lh0- methods at offset 2 count as compressed. A plain packet, the
// -lz5- method, an empty file and a lone "P" do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstBytesTest,
    ::testing::Values(FirstBytesCase{MakePacket("CRT", 2), false},
                      FirstBytesCase{std::string("PK\x03\x04rest", 8), true},
                      FirstBytesCase{std::string("\x20\x7f-lh1-", 7), true},
                      FirstBytesCase{std::string("\x20\x7f-lh0-", 7), true},
                      FirstBytesCase{std::string("xx-lz5-", 7), false},
                      FirstBytesCase{"PK", true}, FirstBytesCase{"", false},
                      FirstBytesCase{"P", false}));

// A missing file is fatal: the recorder appends " [fatal]" and throws ProgramExit, so exactly one
// message is left.
TEST_F(CompressedPacketTest, MissingPacketEndsTheRun) {
  EXPECT_THROW(IsCompressedPacket("NONE.ZMP"), ProgramExit);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], "Error Extracting ZEMP pack [fatal]");
}

// For a packed size N, bytes N-kRecordSize to N-1 repeat the plain header record, byte
// N-kRecordSize-1 is the archive's zero end byte, and bytes 2 to 6 name the method.
TEST_F(CompressedPacketTest, CompressedPacketIsAnArchiveFollowedByTheHeaderRecord) {
  const std::string plain = MakePacket("CRT", 60);
  Write("CRT.ZMP", plain);
  std::string name = "CRT.ZMP";
  CompressPacket(name, false);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(name, "CRT.ZMP");
  EXPECT_EQ(Names(), std::vector<std::string>{"CRT.ZMP"});
  const std::string packed = Read("CRT.ZMP");
  EXPECT_TRUE(IsCompressedPacket("CRT.ZMP"));
  EXPECT_LT(packed.size(), plain.size() / 2);
  EXPECT_EQ(packed.substr(packed.size() - kRecordSize), plain.substr(0, kRecordSize));
  EXPECT_EQ(packed.substr(2, 5), "-lh1-");
  EXPECT_EQ(testing::MemberNamesOf("CRT.ZMP"), std::vector<std::string>{"CRT.___"});
  EXPECT_EQ(packed[packed.size() - kRecordSize - 1], '\0');  // the end byte
}

// lhasa judges the archive from outside: t tests it and x extracts into OUT. OnlyFileIn returns a
// "<n files>" marker unless exactly one file came out, so the comparison also proves there was a
// single member.
TEST_F(CompressedPacketTest, LhasaTestsAndExtractsOurPacketByteForByte) {
  if (!testing::HaveLhasa()) GTEST_SKIP() << "lhasa is not installed";
  const std::string plain = MakePacket("DOS", 80, 7);
  Write("DOS.ZMP", plain);
  Compress("DOS.ZMP");
  tmp.MakeDir("OUT");
  const auto test = testing::RunCommand("cd '" + tmp.path() + "' && lhasa t DOS.ZMP 2>&1");
  EXPECT_EQ(test.status, 0) << test.output;
  const auto extract = testing::RunCommand("cd '" + tmp.Host("OUT") + "' && lhasa xq ../DOS.ZMP 2>&1");
  EXPECT_EQ(extract.status, 0) << extract.output;
  EXPECT_TRUE(testing::OnlyFileIn(tmp.Host("OUT")) == plain);
}

struct RoundTripCase {
  const char* label;
  std::string plain;
};

class RoundTripTest : public CompressedPacketTest,
                      public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, CompressThenExpandGivesThePacketBack) {
  Write("TOPIC.ZMP", GetParam().plain);
  Compress("TOPIC.ZMP");
  ASSERT_TRUE(IsCompressedPacket("TOPIC.ZMP"));
  std::string name = "TOPIC.ZMP";
  ExpandPacket(name);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(name, "TOPIC.ZMP");
  EXPECT_TRUE(Read("TOPIC.ZMP") == GetParam().plain);
  EXPECT_EQ(Names(), std::vector<std::string>{"TOPIC.ZMP"});
}

// The lambda names each instance by its label. The Stored case puts 9000 bytes of noise after an
// empty packet's header.
INSTANTIATE_TEST_SUITE_P(
    Packets, RoundTripTest,
    ::testing::Values(RoundTripCase{"HeaderOnly", MakePacket("EMPTY", 0)},
                      RoundTripCase{"OneMessage", MakePacket("ONE", 1)},
                      RoundTripCase{"Large", MakePacket("BIG", 600, 3)},
                      // Random bytes after the header do not compress: stored as -lh0-.
                      RoundTripCase{"Stored",
                                    MakePacket("RND", 0) + testing::RandomBytes(9000, 5)}),
    [](const auto& info) { return std::string(info.param.label); });

// Moving the current directory elsewhere proves the routines work in the packet's own directory.
// The member keeps the full DOS path with extension ___, and expansion leaves the current
// directory as it found it.
TEST_F(CompressedPacketTest, FullPathsNameTheMemberWithItsDirectory) {
  const std::string plain = MakePacket("DOS", 20);
  Write("COLL/DOS.ZMP", plain);
  tmp.MakeDir("ELSEWHERE");
  ASSERT_EQ(DosChangeDir("C:\\ELSEWHERE"), 0);
  Compress("C:\\COLL\\DOS.ZMP");
  EXPECT_EQ(testing::MemberNamesOf("C:\\COLL\\DOS.ZMP"),
            std::vector<std::string>{"C:\\COLL\\DOS.___"});
  std::string name = "C:\\COLL\\DOS.ZMP";
  ExpandPacket(name);
  EXPECT_EQ(name, "C:\\COLL\\DOS.ZMP");
  EXPECT_EQ(DosCurrentDir(), "C:\\ELSEWHERE");
  EXPECT_TRUE(Read("COLL/DOS.ZMP") == plain);
  EXPECT_EQ(Names("COLL"), std::vector<std::string>{"DOS.ZMP"});
  EXPECT_TRUE(Names("ELSEWHERE").empty());
  // Returns to the root so later tests start from C:\.
  ASSERT_EQ(DosChangeDir("C:\\"), 0);
}

// The member still names C:\A\CRT.___ after the packet moves to B. Expansion writes beside the
// packet, so A stays empty.
TEST_F(CompressedPacketTest, MemberOfAnotherDirectoryIsExtractedBesideThePacket) {
  const std::string plain = MakePacket("CRT", 10);
  Write("A/CRT.ZMP", plain);
  Compress("C:\\A\\CRT.ZMP");
  tmp.MakeDir("B");
  std::filesystem::rename(tmp.Host("A/CRT.ZMP"), tmp.Host("B/CRT.ZMP"));
  std::string name = "C:\\B\\CRT.ZMP";
  ExpandPacket(name);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(Read("B/CRT.ZMP") == plain);
  EXPECT_TRUE(Names("A").empty());
}

// Unlike ExpandPacket, DecompressPacket points name at the ___ copy and leaves the compressed
// packet untouched.
TEST_F(CompressedPacketTest, DecompressLeavesBothFormsSideBySide) {
  const std::string plain = MakePacket("CRT", 10);
  Write("CRT.ZMP", plain);
  Compress("CRT.ZMP");
  const std::string packed = Read("CRT.ZMP");
  std::string name = "CRT.ZMP";
  DecompressPacket(name);
  EXPECT_EQ(name, "CRT.___");
  EXPECT_TRUE(Read("CRT.___") == plain);
  EXPECT_TRUE(Read("CRT.ZMP") == packed);
}

// A packet that is not compressed comes through both routines with its name, bytes and directory
// unchanged, and no message is shown.
TEST_F(CompressedPacketTest, PlainPacketIsLeftAloneByDecompressAndExpand) {
  const std::string plain = MakePacket("CRT", 3);
  Write("CRT.ZMP", plain);
  std::string name = "CRT.ZMP";
  DecompressPacket(name);
  EXPECT_EQ(name, "CRT.ZMP");
  ExpandPacket(name);
  EXPECT_EQ(name, "CRT.ZMP");
  EXPECT_TRUE(Read("CRT.ZMP") == plain);
  EXPECT_EQ(Names(), std::vector<std::string>{"CRT.ZMP"});
  EXPECT_TRUE(recorder.messages.empty());
}

// A packet that cannot be expanded is reported once, naming it, and the run goes on: the packet
// keeps every byte, its name is unchanged, and nothing is left beside it.
TEST_F(CompressedPacketTest, ZipPacketCannotBeExpanded) {
  // The PK signature makes the file look compressed, but it is no LZH archive. Each routine shows
  // one message, so the count reaches 2 after DecompressPacket.
  const std::string zip = std::string("PK\x03\x04", 4) + testing::RandomBytes(300, 9);
  Write("ZIP.ZMP", zip);
  std::string name = "ZIP.ZMP";
  ExpandPacket(name);
  EXPECT_EQ(name, "ZIP.ZMP");
  EXPECT_EQ(recorder.messages,
            std::vector<std::string>{std::string(kPrefix) + "Not an LZH file : ZIP.ZMP"});
  EXPECT_TRUE(Read("ZIP.ZMP") == zip);
  EXPECT_EQ(Names(), std::vector<std::string>{"ZIP.ZMP"});
  DecompressPacket(name);
  EXPECT_EQ(name, "ZIP.ZMP");
  EXPECT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(Names(), std::vector<std::string>{"ZIP.ZMP"});
}

// The member is OTHER.TXT rather than ODD.___, so expansion refuses to write it and reports the
// packet.
TEST_F(CompressedPacketTest, MemberUnderAnotherNameIsNeverWritten) {
  const std::string plain = MakePacket("ODD", 5);
  MakeOddArchive("ODD.ZMP", "OTHER.TXT", plain);
  const std::string packed = Read("ODD.ZMP");
  std::string name = "ODD.ZMP";
  ExpandPacket(name);
  EXPECT_EQ(name, "ODD.ZMP");
  EXPECT_EQ(recorder.messages,
            std::vector<std::string>{std::string(kPrefix) + "Unable to create output file : ODD.ZMP"});
  EXPECT_EQ(Names(), std::vector<std::string>{"ODD.ZMP"});
  EXPECT_TRUE(Read("ODD.ZMP") == packed);
}

// The member is added under the packet's own file name instead of the ___ name. Expansion reports
// one message, the packet keeps its bytes, and no CRT.___ is left.
TEST_F(CompressedPacketTest, MemberNamedLikeThePacketCannotOverwriteIt) {
  const std::string plain = MakePacket("CRT", 5);
  tmp.MakeDir("SRC");
  Write("SRC/CRT.ZMP", plain);
  Archiver archiver;
  ASSERT_EQ(archiver.CreateArchive("C:\\CRT.ZMP"), 0);
  ASSERT_EQ(archiver.AddFiles("SRC\\CRT.ZMP"), 0);
  archiver.CloseArchive();
  const std::string packed = Read("CRT.ZMP");
  std::string name = "CRT.ZMP";
  ExpandPacket(name);
  EXPECT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(Read("CRT.ZMP") == packed);
  EXPECT_FALSE(Exists("CRT.___"));
}

// A compressed packet cut short anywhere: the expansion shows the archiver's message naming the
// packet, which keeps every byte; or, when only the end byte or the header record copy is cut, it
// expands whole; a remnant too short to be recognised as compressed is left alone.
TEST_F(CompressedPacketTest, TruncatedCompressedPacketIsKeptOrExpandedWhole) {
  const std::string plain = MakePacket("CRT", 30);
  Write("CRT.ZMP", plain);
  Compress("CRT.ZMP");
  const std::string packed = Read("CRT.ZMP");
  // kLeftAlone: no message and the cut bytes stay; kFails: one prefixed message naming the packet;
  // kExpands: the full plain packet comes back.
  enum Outcome { kLeftAlone, kFails, kExpands };
  struct Cut {
    const char* name;
    std::size_t size;
    Outcome outcome;
  } cuts[] = {{"shorter than the archive mark", 4, kLeftAlone},
              {"right after the archive mark", 5, kFails},
              {"inside the member header", 15, kFails},
              {"right after the member header", 31, kFails},
              {"inside the data", packed.size() / 2, kFails},
              {"without the end byte", packed.size() - kRecordSize - 1, kExpands},
              {"inside the last data byte", packed.size() - kRecordSize - 2, kFails},
              {"inside the header record copy", packed.size() - 50, kExpands},
              {"without the header record copy", packed.size() - kRecordSize, kExpands}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    const std::string cut = packed.substr(0, c.size);
    // The file is rewritten for each cut because a successful expansion earlier in the loop
    // replaced it with the plain bytes.
    Write("CRT.ZMP", cut);
    // Clearing keeps each cut's count of 1 or 0 independent of earlier cuts.
    recorder.messages.clear();
    std::string name = "CRT.ZMP";
    if (c.outcome == kFails) {
      ExpandPacket(name);
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages.back().rfind(kPrefix, 0), 0u) << recorder.messages.back();
      EXPECT_TRUE(recorder.messages.back().ends_with(" : CRT.ZMP")) << recorder.messages.back();
    } else {
      ExpandPacket(name);
      EXPECT_TRUE(recorder.messages.empty());
    }
    EXPECT_EQ(name, "CRT.ZMP");
    EXPECT_TRUE(Read("CRT.ZMP") == (c.outcome == kExpands ? plain : cut));
    EXPECT_EQ(Names(), std::vector<std::string>{"CRT.ZMP"});
  }
}

// A byte of the coded data changed: the coded member fails in its decoding or its CRC, the stored
// one (random bytes do not compress) in its CRC.
TEST_F(CompressedPacketTest, DamagedDataNeverTakesThePacketsPlace) {
  struct Case {
    const char* label;
    std::string plain;
    // No text is fixed for the coded member because its decoding may fail before the CRC is
    // checked.
    const char* reason;  // the status text, or nullptr for any
  } cases[] = {{"coded", MakePacket("CRT", 40), nullptr},
               {"stored", MakePacket("RND", 0) + testing::RandomBytes(5000, 4),
                "Bad CRC, file is probably corrupted"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Compress expects an empty message list, so the previous case's message must be cleared
    // first.
    recorder.messages.clear();
    Write("CRT.ZMP", c.plain);
    Compress("CRT.ZMP");
    std::string packed = Read("CRT.ZMP");
    // XOR with 0x55 always changes the byte, and the middle offset falls inside the member's data
    // rather than its header or the record copy.
    packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x55);
    Write("CRT.ZMP", packed);
    std::string name = "CRT.ZMP";
    ExpandPacket(name);
    EXPECT_EQ(name, "CRT.ZMP");
    ASSERT_EQ(recorder.messages.size(), 1u);
    const std::string& shown = recorder.messages[0];
    EXPECT_EQ(shown.rfind(kPrefix, 0), 0u) << shown;
    EXPECT_TRUE(shown.ends_with(" : CRT.ZMP")) << shown;
    if (c.reason) {
      EXPECT_EQ(shown, std::string(kPrefix) + c.reason + " : CRT.ZMP");
    }
    EXPECT_TRUE(Read("CRT.ZMP") == packed);
    EXPECT_EQ(Names(), std::vector<std::string>{"CRT.ZMP"});
  }
}

// The stale CRT.___ is read-only and holds other bytes. Expansion must report a prefixed message
// and keep the packet rather than pass the old file off as its result.
TEST_F(CompressedPacketTest, StaleReadOnlyExpansionIsNeverTakenForThePacket) {
  const std::string plain = MakePacket("CRT", 20);
  Write("CRT.ZMP", plain);
  Compress("CRT.ZMP");
  const std::string packed = Read("CRT.ZMP");
  Write("CRT.___", "an old, different packet");
  ASSERT_EQ(DosSetAttributes("CRT.___", kAttrReadOnly), 0);
  std::string name = "CRT.ZMP";
  ExpandPacket(name);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages.back().rfind(kPrefix, 0), 0u) << recorder.messages.back();
  EXPECT_EQ(name, "CRT.ZMP");
  EXPECT_TRUE(Read("CRT.ZMP") == packed);
}

// Before compressing there is a stale ___ copy, three partial archives named .)0( to .)2( and a
// .NEW copy. After it, only the packet remains, and it expands to plain.
TEST_F(CompressedPacketTest, LeftoversOfKilledRunsAreErased) {
  const std::string plain = MakePacket("CRT", 30);
  Write("CRT.ZMP", plain);
  Write("CRT.___", "half a packet from an earlier run");
  Write("CRT.)0(", "half an archive");
  Write("CRT.)1(", "x");
  Write("CRT.)2(", "y");
  Write("CRT.ZMP.NEW", plain + "an installer's working copy");
  Compress("CRT.ZMP");
  EXPECT_EQ(Names(), std::vector<std::string>{"CRT.ZMP"});
  EXPECT_EQ(testing::StateIn(tmp, "CRT.ZMP", plain), PacketState::kCompressed);
}

// Case twins are packets of their own: each is compressed into itself and expanded into itself,
// and neither step ever reaches the other twin, whichever goes first.
TEST_F(CompressedPacketTest, CaseTwinsAreEachCompressedAndExpandedIntoThemselves) {
  // The map iterates in byte order, CRT.ZMP before crt.ZMP before crt.zmp, and both loops use
  // other orders.
  const std::map<std::string, std::string> twins = {{"CRT.ZMP", MakePacket("UPPER", 30, 1)},
                                                    {"crt.zmp", MakePacket("LOWER", 40, 2)},
                                                    {"crt.ZMP", MakePacket("MIXED", 20, 3)}};
  for (const auto& [name, plain] : twins) Write(name, plain);
  for (const std::string first : {"crt.zmp", "crt.ZMP", "CRT.ZMP"}) {
    Compress(first);
    for (const auto& [name, plain] : twins) {
      // A twin counts as compressed when it is the one just compressed or when its host file
      // already starts like an archive from an earlier round; otherwise it must still be plain.
      const bool done = name == first || testing::IsCompressedFile(tmp.Host(name));
      EXPECT_EQ(testing::StateIn(tmp, name, plain),
                done ? PacketState::kCompressed : PacketState::kPlain)
          << name << " after compressing " << first;
    }
  }
  // The member name is upper-cased, so all three twins carry CRT.___, yet each expands only into
  // itself.
  EXPECT_EQ(testing::MemberNamesOf("crt.zmp"), std::vector<std::string>{"CRT.___"});
  for (const std::string first : {"crt.ZMP", "CRT.ZMP", "crt.zmp"}) {
    std::string name = first;
    ExpandPacket(name);
    EXPECT_EQ(name, first);
    EXPECT_TRUE(Read(first) == twins.at(first)) << first;
  }
  EXPECT_TRUE(recorder.messages.empty());
  // Sorted by byte value, upper-case names come first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"CRT.ZMP", "crt.ZMP", "crt.zmp"}));
}

// A packet that is a symbolic link is compressed and expanded where its target lives, in the
// target's directory; the link stays a link, and the packet keeps its permission bits.
TEST_F(CompressedPacketTest, LinkedPacketIsReplacedAtItsTargetAndKeepsItsMode) {
  const std::string plain = MakePacket("CRT", 30);
  Write("STORE/crt.zmp", plain);
  // A mode that is not the default is set on the target so the check can see whether the
  // replacement kept it.
  ASSERT_EQ(chmod(tmp.Host("STORE/crt.zmp").c_str(), 0664), 0);
  tmp.MakeDir("COLL");
  ASSERT_EQ(symlink("../STORE/crt.zmp", tmp.Host("COLL/CRT.ZMP").c_str()), 0);
  // Checks that the collection entry is still a link, that the target keeps mode 0664 and is in
  // the expected state, and that each directory holds only its single entry, so no temporaries are
  // left in either one.
  const auto expect_link_to = [&](PacketState state) {
    struct stat st;
    ASSERT_EQ(lstat(tmp.Host("COLL/CRT.ZMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(tmp.Host("STORE/crt.zmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(testing::StateIn(tmp, "STORE/crt.zmp", plain), state);
    EXPECT_EQ(Names("COLL"), std::vector<std::string>{"CRT.ZMP"});
    EXPECT_EQ(Names("STORE"), std::vector<std::string>{"crt.zmp"});
  };
  Compress("C:\\COLL\\CRT.ZMP");
  expect_link_to(PacketState::kCompressed);
  // The member is named for the packet as the collection names it.
  EXPECT_EQ(testing::MemberNamesOf("C:\\COLL\\CRT.ZMP"),
            std::vector<std::string>{"C:\\COLL\\CRT.___"});
  std::string name = "C:\\COLL\\CRT.ZMP";
  ExpandPacket(name);
  EXPECT_EQ(name, "C:\\COLL\\CRT.ZMP");
  expect_link_to(PacketState::kPlain);
  EXPECT_TRUE(recorder.messages.empty());
}

// The general Compress helper is not used because a failure is expected here. Three bytes are
// shorter than one record, and the message carries no " : name" suffix.
TEST_F(CompressedPacketTest, PacketShorterThanOneRecordIsReportedAndKept) {
  Write("SHORT.ZMP", "abc");
  std::string name = "SHORT.ZMP";
  CompressPacket(name, false);
  EXPECT_EQ(recorder.messages,
            std::vector<std::string>{std::string(kPrefix) + "Attempt to read beyond end of file"});
  EXPECT_EQ(Read("SHORT.ZMP"), "abc");
  EXPECT_EQ(Names(), std::vector<std::string>{"SHORT.ZMP"});
}

TEST_F(CompressedPacketTest, WindowAndBarAreDrawnWhileCompressing) {
  Write("CRT.ZMP", MakePacket("CRT", 200));
  const std::string before = console.Dump();
  std::string title_row, bar_row;
  int calls = 0;
  PacketProgress progress;
  // The routine wraps ArchiveBar and returns its result, so compression goes on exactly as the bar
  // decides. On the second call the window and bar are on screen, so rows 15 and 16 are captured
  // then.
  progress.routine = [&](std::uint32_t done, std::uint32_t total) {
    const bool r = ArchiveBar(progress.bar, done, total);
    if (++calls == 2) {
      title_row = console.RowText(15);
      bar_row = console.RowText(16);
    }
    return r;
  };
  Compress("CRT.ZMP", true, progress);
  EXPECT_GE(calls, 2);
  EXPECT_NE(title_row.find(" Compress ZEMP File "), std::string::npos) << title_row;
  EXPECT_NE(bar_row.find("█"), std::string::npos) << bar_row;
  // An unchanged dump shows the window's area was restored after compression.
  EXPECT_EQ(console.Dump(), before);  // the window is gone again
}

TEST_F(CompressedPacketTest, ArchiveBarDrawsAtItsPositionInSchemeColourThree) {
  // Row 18, column 10.
  const BarPlace place{18, 10};
  EXPECT_TRUE(ArchiveBar(place, 100, 100));
  const std::string attrs = console.RowAttrs(18);
  // Attributes are two hex characters per cell, so column 10 (index 9) starts at offset 18.
  EXPECT_EQ(attrs.substr(2 * 9, 2), "70");           // column 10, LIGHTGRAY colour 3
  // At 100 of 100 the whole bar is filled: cells 9 to 69, which is 61 columns.
  EXPECT_EQ(console.RowBytes(18).substr(9, 61), std::string(61, '\xB1'));
  EXPECT_EQ(console.RowBytes(18)[70], ' ');          // 61 columns wide
  // A zero total is accepted and still returns true.
  EXPECT_TRUE(ArchiveBar(place, 0, 0));
}

}  // namespace
}  // namespace zemp
