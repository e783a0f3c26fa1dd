// The sweep of a collection directory: it removes the temporaries killed runs left, keeps
// everything else, and puts back a plain copy whose packet is gone.
#include "collection/leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "collection_fixture.h"

namespace zemp {
namespace {

using testing::CollectionFixture;
using testing::MakePacket;

class LeftoverSweepTest : public CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    tmp.MakeDir("ZEMP");
  }
  LeftoverSweep Sweep() {
    const int fd = open(tmp.Host("ZEMP").c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    LeftoverSweep sweep = RemoveLeftovers(fd);
    close(fd);
    return sweep;
  }
};

TEST_F(LeftoverSweepTest, RemovesEveryTemporaryAndKeepsEverythingElse) {
  const std::string crt = MakePacket("CRT", 5);
  Write("ZEMP/CRT.ZMP", crt);
  Write("ZEMP/DOS.ZMP", "a compressed packet");
  Write("ZEMP/crt.zmp", "a case twin");
  for (const char* name : {"CRT.___", "CRT.)0(", "CRT.)1(", "CRT.)2(", "DOS.)3(", "DOS.___",
                           "CRT.ZMP.NEW", "NEWTOPIC.ZMP.NEW", "crt.zmp~77.NEW", "crt~77.___"}) {
    Write(std::string("ZEMP/") + name, "left by a killed run");
  }
  const std::map<std::string, std::string> kept = {
      {"README.NEW", "a user's note"},
      {"READER.INI", "COLOR=1\r\n"},
      {"ZEMP9408.DDD", "the installer's work packet, erased by the installer itself"}};
  for (const auto& [name, bytes] : kept) Write("ZEMP/" + name, bytes);
  tmp.MakeDir("ZEMP/OLD.)0(");  // a directory is never a leftover
  // A link named like a temporary goes; what it points to stays.
  Write("OUTSIDE.ZMP", crt);
  std::filesystem::create_symlink(tmp.Host("OUTSIDE.ZMP"), tmp.Host("ZEMP/LINK.)1("));

  const LeftoverSweep sweep = Sweep();
  EXPECT_EQ(sweep.removed.size(), 11u);
  EXPECT_TRUE(sweep.restored.empty());
  EXPECT_TRUE(sweep.kept.empty());
  std::vector<std::string> expected = {"CRT.ZMP", "DOS.ZMP", "OLD.)0(", "README.NEW",
                                       "READER.INI", "ZEMP9408.DDD", "crt.zmp"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names("ZEMP"), expected);
  EXPECT_TRUE(Read("ZEMP/CRT.ZMP") == crt);
  for (const auto& [name, bytes] : kept) EXPECT_EQ(Read("ZEMP/" + name), bytes) << name;
  EXPECT_TRUE(Read("OUTSIDE.ZMP") == crt);
}

// A plain copy whose packet is not there holds the only copy of its messages: it becomes the
// packet again. One that is no plain packet is not this system's to judge, and stays.
TEST_F(LeftoverSweepTest, PlainCopyWithoutItsPacketIsPutBackAsThePacket) {
  const std::string gone = MakePacket("GONE", 4);
  Write("ZEMP/GONE.___", gone);
  Write("ZEMP/GONE.)0(", "half an archive");
  Write("ZEMP/ODD.___", "not a packet");
  Write("ZEMP/twin~7.___", gone);  // a case twin's copy
  Write("ZEMP/OUTSIDE.ZMP", gone);
  std::filesystem::create_symlink(tmp.Host("ZEMP/OUTSIDE.ZMP"), tmp.Host("ZEMP/LINKED.___"));

  const LeftoverSweep sweep = Sweep();
  EXPECT_EQ(sweep.restored, std::vector<std::string>{"GONE.___"});
  EXPECT_EQ(sweep.kept, (std::vector<std::string>{"LINKED.___", "ODD.___", "twin~7.___"}));
  EXPECT_EQ(Names("ZEMP"), (std::vector<std::string>{"GONE.ZMP", "LINKED.___", "ODD.___",
                                                     "OUTSIDE.ZMP", "twin~7.___"}));
  EXPECT_TRUE(Read("ZEMP/GONE.ZMP") == gone);
  EXPECT_EQ(Read("ZEMP/ODD.___"), "not a packet");
}

}  // namespace
}  // namespace zemp
