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

std::pair<int, std::string> Tool(const std::string& args) {
  const std::string out =
      tmux::RunCommand("{ " + std::string(ZEMPTOOL_PATH) + " " + args + "; echo \"STATUS=$?\"; } 2>&1");
  const auto at = out.rfind("STATUS=");
  return {at == std::string::npos ? -1 : std::stoi(out.substr(at + 7)), out.substr(0, at)};
}

std::vector<std::string> Lines(const std::string& text) { return tmux::SplitLines(text); }

TEST(ZemptoolPacketTest, PackAndListTheSampleUpdate) {
  zemp::testing::TempDir tmp;
  const std::string out = tmp.Host("UPDATE.ZMP");
  const auto [pack_status, pack] =
      Tool("pack " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/update") + " " + Quote(out) + " 'My Update'");
  ASSERT_EQ(pack_status, 0) << pack;
  EXPECT_NE(pack.find("28 messages in 6 topics"), std::string::npos) << pack;
  const std::string bytes = tmp.ReadFile("UPDATE.ZMP");
  EXPECT_EQ(bytes.substr(49, 5), "00028");
  EXPECT_EQ(bytes.substr(63, 9), "MY UPDATE");

  const auto [list_status, list] = Tool("list " + Quote(out));
  ASSERT_EQ(list_status, 0) << list;
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 28u) << list;
  EXPECT_EQ(lines[0], "08224 00001 All         Dana Whitfield       √ Hide the text cursor     ");
  EXPECT_EQ(lines[27].substr(0, 11), "08224 00028");
}

TEST(ZemptoolPacketTest, FaultsAndMisuseEndWithAMessage) {
  zemp::testing::TempDir tmp;
  const auto [missing_status, missing] = Tool("pack " + Quote(tmp.Host("none")) + " " + Quote(tmp.Host("X.ZMP")));
  EXPECT_EQ(missing_status, 1);
  EXPECT_NE(missing.find("not a directory"), std::string::npos) << missing;
  EXPECT_FALSE(tmp.Exists("X.ZMP"));
  EXPECT_EQ(Tool("pack").first, 2);
  EXPECT_EQ(Tool("list").first, 2);
  tmp.WriteFile("TEXT.TXT", "no packet here, just text that goes on for a while....\n");
  EXPECT_EQ(Tool("list " + Quote(tmp.Host("TEXT.TXT"))).first, 1);
  EXPECT_EQ(Tool("frobnicate").first, 2);
}

TEST(ZemptoolPacketTest, DemoCollectionAndListingOfItsCompressedPacket) {
  zemp::testing::TempDir tmp;
  const auto [status, out] =
      Tool("demo-collection " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/demo") + " " + Quote(tmp.Host("demo")));
  ASSERT_EQ(status, 0) << out;
  const std::string dos = tmp.ReadFile("demo/DOS.ZMP");
  ASSERT_TRUE(testing::LooksCompressed(dos));
  EXPECT_TRUE(tmp.Exists("demo/NEWFOR.290"));
  const auto [list_status, list] = Tool("list " + Quote(tmp.Host("demo/DOS.ZMP")));
  ASSERT_EQ(list_status, 0) << list;
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 3u) << list;
  EXPECT_NE(lines[2].find("Free space on a drive"), std::string::npos);
  EXPECT_EQ(tmp.ReadFile("demo/DOS.ZMP"), dos);  // listing leaves the packet as it was
  EXPECT_EQ(Lines(Tool("list " + Quote(tmp.Host("demo/MATH.ZMP"))).second).size(), 3u);
}

TEST(ZemptoolPacketTest, AppendPayloadMakesAnInstallerThatCarriesThePacket) {
  zemp::testing::TempDir tmp;
  ASSERT_EQ(Tool("pack " + Quote(std::string(ZEMP_SOURCE_DIR) + "/samples/update") + " " + Quote(tmp.Host("U.ZMP"))).first, 0);
  const auto [status, out] = Tool("append-payload " + Quote(ZEMPUPD_BARE_PATH) + " " + Quote(tmp.Host("U.ZMP")) +
                                  " " + Quote(tmp.Host("ZEMPUPD")));
  ASSERT_EQ(status, 0) << out;
  const std::string installer = tmp.ReadFile("ZEMPUPD");
  const std::string packet = tmp.ReadFile("U.ZMP");
  ASSERT_GT(installer.size(), packet.size());
  EXPECT_EQ(installer.substr(installer.size() - packet.size()), packet);
  const ImageSizes sizes = ReadImageSize(HostToDosPath(tmp.Host("ZEMPUPD")));
  EXPECT_EQ(sizes.file_size - sizes.image_size, packet.size());
  const std::string version = tmux::RunCommand(Quote(tmp.Host("ZEMPUPD")) + " --version");
  EXPECT_EQ(version.rfind("ZEMPUPD ", 0), 0u) << version;
}

}  // namespace
}  // namespace zemp
