// The packet commands of the real zemptool: a distribution packet from snippet files, its
// listing, a demo collection with a compressed packet, and an installer carrying a packet.
#include <gtest/gtest.h>

#include "../installer/installer_fixture.h"
#include "../platform/temp_dir.h"
#include "../ui/tmux_session.h"
#include "installer/payload.h"

namespace zemp {
namespace {

using tmux::Quote;

// Runs the built zemptool with args appended to its path as one shell command line and gives its
// exit status and output; any argument holding spaces or quotes has to go through Quote first.
std::pair<int, std::string> Tool(const std::string& args) {
  return testing::RunWithStatus(std::string(ZEMPTOOL_PATH) + " " + args);
}

std::vector<std::string> Lines(const std::string& text) { return tmux::SplitLines(text); }

TEST(ZemptoolPacketTest, PackAndListTheSampleUpdate) {
  zemp::testing::TempDir tmp;
  const std::string out = tmp.Host("UPDATE.ZMP");
  // The third argument is the packet title; it is quoted so that its space keeps it one argument.
  const auto [pack_status, pack] =
      Tool("pack " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/update") + " " + Quote(out) + " 'My Update'");
  ASSERT_EQ(pack_status, 0) << pack;
  // Packing the sample update reports its message and topic counts on success.
  EXPECT_NE(pack.find("28 messages in 6 topics"), std::string::npos) << pack;
  const std::string bytes = tmp.ReadFile("UPDATE.ZMP");
  // The five bytes at offset 49 read 00028, the same 28 messages the pack reported.
  EXPECT_EQ(bytes.substr(49, 5), "00028");
  // The title is stored in capitals: 'My Update' is written as MY UPDATE.
  EXPECT_EQ(bytes.substr(63, 9), "MY UPDATE");

  const auto [list_status, list] = Tool("list " + Quote(out));
  ASSERT_EQ(list_status, 0) << list;
  const auto lines = Lines(list);
  // The listing has one line per message, so the 28 packed messages give exactly 28 lines.
  ASSERT_EQ(lines.size(), 28u) << list;
  // Each listing line holds fixed-width columns, padded with spaces, and the whole line is
  // compared.
  EXPECT_EQ(lines[0], "08224 00001 All         Dana Whitfield       √ Hide the text cursor     ");
  EXPECT_EQ(lines[27].substr(0, 11), "08224 00028");
}

TEST(ZemptoolPacketTest, FaultsAndMisuseEndWithAMessage) {
  zemp::testing::TempDir tmp;
  // A source directory that does not exist ends with status 1, and no output packet is left
  // behind.
  const auto [missing_status, missing] = Tool("pack " + Quote(tmp.Host("none")) + " " + Quote(tmp.Host("X.ZMP")));
  EXPECT_EQ(missing_status, 1);
  EXPECT_NE(missing.find("not a directory"), std::string::npos) << missing;
  EXPECT_FALSE(tmp.Exists("X.ZMP"));
  // Missing arguments are usage errors with status 2, unlike bad input, which gives status 1.
  EXPECT_EQ(Tool("pack").first, 2);
  EXPECT_EQ(Tool("list").first, 2);
  // A readable file that is not a packet, given to list, ends with status 1 rather than a usage
  // error.
  tmp.WriteFile("TEXT.TXT", "no packet here, just text that goes on for a while....\n");
  EXPECT_EQ(Tool("list " + Quote(tmp.Host("TEXT.TXT"))).first, 1);
  EXPECT_EQ(Tool("frobnicate").first, 2);
}

TEST(ZemptoolPacketTest, DemoCollectionAndListingOfItsCompressedPacket) {
  zemp::testing::TempDir tmp;
  const auto [status, out] =
      Tool("demo-collection " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/demo") + " " + Quote(tmp.Host("demo")));
  ASSERT_EQ(status, 0) << out;
  // The demo collection writes its DOS packet compressed, which the listing below must still read.
  const std::string dos = tmp.ReadFile("demo/DOS.ZMP");
  ASSERT_TRUE(testing::LooksCompressed(dos));
  // The demo collection also writes the NEWFOR.290 note beside the packets.
  EXPECT_TRUE(tmp.Exists("demo/NEWFOR.290"));
  const auto [list_status, list] = Tool("list " + Quote(tmp.Host("demo/DOS.ZMP")));
  ASSERT_EQ(list_status, 0) << list;
  const auto lines = Lines(list);
  // The compressed DOS packet lists three messages, and the third is the drive free-space snippet.
  ASSERT_EQ(lines.size(), 3u) << list;
  EXPECT_NE(lines[2].find("Free space on a drive"), std::string::npos);
  EXPECT_EQ(tmp.ReadFile("demo/DOS.ZMP"), dos);  // listing leaves the packet as it was
  // A second packet of the collection lists three messages as well.
  EXPECT_EQ(Lines(Tool("list " + Quote(tmp.Host("demo/MATH.ZMP"))).second).size(), 3u);
}

TEST(ZemptoolPacketTest, AppendPayloadMakesAnInstallerThatCarriesThePacket) {
  zemp::testing::TempDir tmp;
  ASSERT_EQ(Tool("pack " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/update") + " " + Quote(tmp.Host("U.ZMP"))).first, 0);
  // Takes the bare installer and the packet and writes a new installer named ZEMPUPD.
  const auto [status, out] = Tool("append-payload " + Quote(ZEMPUPD_BARE_PATH) + " " + Quote(tmp.Host("U.ZMP")) +
                                  " " + Quote(tmp.Host("ZEMPUPD")));
  ASSERT_EQ(status, 0) << out;
  const std::string installer = tmp.ReadFile("ZEMPUPD");
  const std::string packet = tmp.ReadFile("U.ZMP");
  ASSERT_GT(installer.size(), packet.size());
  // The packet is appended unchanged at the very end of the installer.
  EXPECT_EQ(installer.substr(installer.size() - packet.size()), packet);
  const ImageSizes sizes = ReadImageSize(HostToDosPath(tmp.Host("ZEMPUPD")));
  // The bytes past the size recorded in the installer's header are exactly the packet's length.
  EXPECT_EQ(sizes.file_size - sizes.image_size, packet.size());
  // The installer with its payload still runs and answers --version.
  const std::string version = testing::RunCommand(Quote(tmp.Host("ZEMPUPD")) + " --version").output;
  EXPECT_EQ(version.rfind("ZEMPUPD ", 0), 0u) << version;
}

// Snippets with what a round trip can lose: a tab, letters outside ASCII, an empty text, a last
// line without its line end, and two topics.
void WriteRoundTripSnippets(zemp::testing::TempDir& tmp) {
  // A body with a tab and non-ASCII UTF-8 bytes; there is no To or Time header.
  tmp.WriteFile("src/A.ZMP/1.txt", "From: Ann\nSubject: Tab and umlaut\nDate: 01-02-94\n\nbegin\n\tx := 1; { \xC3\xBC \xE2\x94\x80 }\nend.\n");
  // A header block followed only by the blank line, so the message text is empty.
  tmp.WriteFile("src/A.ZMP/2.txt", "From: Bob\nTo: Carl\nSubject: Empty\nDate: 12-31-99\nTime: 23:59\n\n");
  // A second topic folder whose only snippet ends without a line end.
  tmp.WriteFile("src/B.ZMP/x.txt", "From: Dee\nSubject: No line end\nDate: 05-05-95\n\nlast line");
}

TEST(ZemptoolReadTest, ExportThenPackGivesBackThePacketByteForByte) {
  zemp::testing::TempDir tmp;
  WriteRoundTripSnippets(tmp);
  // The round trip is checked on the tricky snippets and on the sample update.
  for (const std::string& source : {tmp.Host("src"), std::string(ZEMP_SOURCE_DIR) + "/samples/update"}) {
    // The out folder is removed each time because export refuses a folder that already exists.
    std::filesystem::remove_all(tmp.Host("out"));
    ASSERT_EQ(Tool("pack " + Quote(source) + " " + Quote(tmp.Host("P.ZMP")) + " 'Round Trip'").first, 0);
    const auto [status, out] = Tool("export " + Quote(tmp.Host("P.ZMP")) + " " + Quote(tmp.Host("out")));
    ASSERT_EQ(status, 0) << out;
    // Export reports the packet title in capitals.
    EXPECT_NE(out.find("title \"ROUND TRIP\""), std::string::npos) << out;
    ASSERT_EQ(Tool("pack " + Quote(tmp.Host("out")) + " " + Quote(tmp.Host("Q.ZMP")) + " 'Round Trip'").first, 0);
    // Packing the exported files again with the same title gives byte-identical packets.
    EXPECT_EQ(tmp.ReadFile("Q.ZMP"), tmp.ReadFile("P.ZMP")) << source;
  }
  // The exported file of the first snippet: UTF-8, LF line ends, the tab kept.
  std::filesystem::remove_all(tmp.Host("out"));
  // Packed without a title; the file checked below does not depend on it.
  ASSERT_EQ(Tool("pack " + Quote(tmp.Host("src")) + " " + Quote(tmp.Host("P.ZMP"))).first, 0);
  ASSERT_EQ(Tool("export " + Quote(tmp.Host("P.ZMP")) + " " + Quote(tmp.Host("out"))).first, 0);
  // The file name is the message number in five digits and the subject with spaces turned into
  // underscores; the missing To and Time headers come back as All and 00:00.
  EXPECT_EQ(tmp.ReadFile("out/A.ZMP/00001-Tab_and_umlaut.txt"),
            "From: Ann\nTo: All\nSubject: Tab and umlaut\nDate: 01-02-94\nTime: 00:00\n\nbegin\n\tx := 1; { \xC3\xBC \xE2\x94\x80 }\nend.\n");
  EXPECT_TRUE(tmp.Exists("out/B.ZMP/00001-No_line_end.txt"));
  // A second export into the same folder overwrites nothing.
  const auto [again, again_out] = Tool("export " + Quote(tmp.Host("P.ZMP")) + " " + Quote(tmp.Host("out")));
  // The second export ends with status 1.
  EXPECT_EQ(again, 1);
  EXPECT_NE(again_out.find("exists already"), std::string::npos) << again_out;
}

TEST(ZemptoolReadTest, ShowGrepAndExportReadCompressedPacketsWithoutChangingThem) {
  zemp::testing::TempDir tmp;
  ASSERT_EQ(Tool("demo-collection " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/demo") + " " + Quote(tmp.Host("demo"))).first, 0);
  const std::string dos = tmp.ReadFile("demo/DOS.ZMP");
  ASSERT_TRUE(testing::LooksCompressed(dos));

  // Shows message 3 of the compressed DOS packet.
  const auto [show_status, show] = Tool("show " + Quote(tmp.Host("demo/DOS.ZMP")) + " 3");
  ASSERT_EQ(show_status, 0) << show;
  // Output begins with the From header at position 0.
  EXPECT_EQ(show.rfind("From: ", 0), 0u) << show;
  EXPECT_NE(show.find("\nSubject: Free space on a drive\n"), std::string::npos) << show;
  EXPECT_NE(show.find("DiskFree(3)"), std::string::npos) << show;
  // Shown text has LF line ends only.
  EXPECT_EQ(show.find('\r'), std::string::npos);

  // grep: exact by default, -i ignores case; a directory means its packets, compressed ones too.
  EXPECT_EQ(Tool("grep DISKFREE " + Quote(tmp.Host("demo"))).first, 1);
  const auto [grep_status, grep] = Tool("grep -i DISKFREE " + Quote(tmp.Host("demo")));
  ASSERT_EQ(grep_status, 0) << grep;
  const auto lines = Lines(grep);
  ASSERT_EQ(lines.size(), 1u) << grep;
  // Each match is printed as path:message number:subject:line; only the part before the match is
  // compared.
  EXPECT_EQ(lines[0].substr(0, lines[0].find("DiskFree")),
            tmp.Host("demo") + "/DOS.ZMP:3:Free space on a drive:  Writeln('Free on C: ', ");
  // Several packets may be named at once; only the DOS packet holds the exact text.
  const auto [exact_status, exact] = Tool("grep DiskFree " + Quote(tmp.Host("demo/DOS.ZMP")) + " " + Quote(tmp.Host("demo/CRT.ZMP")));
  EXPECT_EQ(exact_status, 0) << exact;
  EXPECT_EQ(Lines(exact).size(), 1u) << exact;

  // Exporting a directory writes one subfolder per packet, each named after its packet.
  const auto [export_status, exported] = Tool("export " + Quote(tmp.Host("demo")) + " " + Quote(tmp.Host("out")));
  ASSERT_EQ(export_status, 0) << exported;
  EXPECT_TRUE(tmp.Exists("out/DOS.ZMP/00003-Free_space_on_a_drive.txt"));
  // The compressed packet is byte for byte the same after show, grep and export.
  EXPECT_EQ(tmp.ReadFile("demo/DOS.ZMP"), dos);
  for (const auto& e : std::filesystem::directory_iterator(tmp.Host("demo"))) {
    const std::string name = e.path().filename().string();
    // Only the packets and the note may remain, so no temporary file was left by reading.
    EXPECT_TRUE(name.ends_with(".ZMP") || name == "NEWFOR.290") << "left behind: " << name;
  }
}

TEST(ZemptoolReadTest, BadInputEndsWithAMessage) {
  zemp::testing::TempDir tmp;
  // A 301-byte text file with a packet's extension, used as a damaged packet.
  tmp.WriteFile("TEXT.ZMP", std::string(300, 'x') + "\n");
  // A folder holding files but no packets.
  tmp.WriteFile("empty/readme.txt", "nothing");
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // Each case gives the arguments, the expected status and text the output must contain; status 2
  // is usage and status 1 is bad input.
  const Case cases[] = {
      {"show", 2, "usage"},
      {"show " + Quote(tmp.Host("TEXT.ZMP")) + " x", 2, "usage"},
      {"show " + Quote(tmp.Host("none.ZMP")) + " 1", 1, "no such file"},
      {"show " + Quote(tmp.Host("TEXT.ZMP")) + " 1", 1, "no message 1"},
      {"grep x", 2, "usage"},
      {"grep x " + Quote(tmp.Host("empty")), 1, "no packet files"},
      {"export " + Quote(tmp.Host("none")) + " " + Quote(tmp.Host("out")), 1, "no such file"},
      {"export", 2, "usage"},
  };
  // Every case runs as its own process, so one failing case does not stop the others.
  for (const Case& c : cases) {
    const auto [status, out] = Tool(c.args);
    EXPECT_EQ(status, c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // A damaged packet is named and read as far as it goes.
  const auto [damaged_status, damaged] = Tool("grep x " + Quote(tmp.Host("TEXT.ZMP")));
  // A damaged packet makes grep end with status 1 while naming what is wrong.
  EXPECT_EQ(damaged_status, 1);
  EXPECT_NE(damaged.find("damaged: no packet header"), std::string::npos) << damaged;
}

}  // namespace
}  // namespace zemp
