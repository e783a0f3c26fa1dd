// The installer on collections as real Linux directories hold them: packets beside a case twin,
// packets that are symbolic links, a link left under the work packet's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "installer_fixture.h"
#include "shell/program_run.h"
#include "util/strings.h"

namespace zemp {
namespace {

using testing::InstallerTest;
using testing::LooksCompressed;

class LinksAndTwinsTest : public InstallerTest {
 protected:
  // A topic packet "CRT.ZMP" of one snippet, made as the demo collection makes its packets
  // (compressed when asked), then moved to rel under the temporary directory.
  void MakeTopicPacket(const std::string& rel, const std::string& subject, bool compressed) {
    const std::string n = std::to_string(++made_);
    WriteSnippet("src" + n + "/CRT.ZMP/1.txt", subject, subject + " text\n");
    if (compressed) tmp.WriteFile("src" + n + "/CRT.ZMP/.compress", "");
    std::string error;
    ProgramRun program_run;
    const bool ok = MakeDemoCollection(tmp.Host("src" + n), tmp.Host("made" + n), error);
    program_run.End();
    ASSERT_TRUE(ok) << error;
    std::filesystem::create_directories(std::filesystem::path(tmp.Host(rel)).parent_path());
    std::filesystem::rename(tmp.Host("made" + n + "/CRT.ZMP"), tmp.Host(rel));
  }
  // An installer whose update adds one snippet to CRT.ZMP.
  void MakeUpdateForCrt() {
    WriteSnippet("upd/CRT.ZMP/1.txt", "New one", "the new snippet\n");
    MakeInstaller(PacketOf(tmp.Host("upd")));
  }
  std::vector<std::string> SubjectsOf(const std::string& plain) {
    std::vector<std::string> out;
    for (const auto& m : testing::ReadTopic(plain).messages) {
      out.push_back(TrimBoth(m.header.subject));
    }
    return out;
  }
  std::set<std::string> NamesIn(const std::string& rel) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Host(rel))) {
      names.insert(e.path().filename().string());
    }
    return names;
  }
  int made_ = 0;
};

struct TwinCase {
  const char* chosen;  // the twin the topic name "CRT.ZMP" finds
  const char* other;
  bool chosen_compressed;
  bool other_compressed;
};

class InstallerTwins : public LinksAndTwinsTest, public ::testing::WithParamInterface<TwinCase> {};

// The update goes into the twin the topic name finds (exact case, else the first in byte order),
// expanded, appended and compressed again into itself; the other twin is never touched, and no
// temporary file of the run stays.
TEST_P(InstallerTwins, OnlyTheTwinTheTopicFindsIsChanged) {
  const TwinCase& c = GetParam();
  MakeTopicPacket(std::string("ZEMP/") + c.chosen, "Chosen old", c.chosen_compressed);
  MakeTopicPacket(std::string("ZEMP/") + c.other, "Other old", c.other_compressed);
  const std::string other_bytes = Collection(c.other);
  MakeUpdateForCrt();
  TypeAll({kKeyEnter, KeyWordForChar('y')});
  console.SetKeyWhenEmpty(kKeyEscape);
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Collection(c.other) == other_bytes);
  EXPECT_EQ(LooksCompressed(Collection(c.chosen)), c.chosen_compressed);
  EXPECT_EQ(SubjectsOf(PlainBytes(c.chosen)), (std::vector<std::string>{"Chosen old", "New one"}));
  EXPECT_EQ(NamesIn("ZEMP"), (std::set<std::string>{c.chosen, c.other}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerTwins,
    ::testing::Values(TwinCase{"CRT.ZMP", "crt.zmp", true, true},
                      TwinCase{"CRT.ZMP", "crt.zmp", true, false},
                      TwinCase{"Crt.zmp", "crt.zmp", true, true},
                      TwinCase{"crt.ZMP", "crt.zmp", false, true}),
    [](const auto& info) {
      std::string name = std::string(info.param.chosen) + "_" + info.param.other +
                         (info.param.chosen_compressed ? "_packed" : "_plain") +
                         (info.param.other_compressed ? "_packed" : "_plain");
      for (char& ch : name) {
        if (ch == '.') ch = '_';
      }
      return name;
    });

// A topic packet that is a link into another directory is expanded, appended to and compressed
// where the file lives: the link stays a link, the file keeps its permission bits, and nothing is
// left in either directory.
TEST_F(LinksAndTwinsTest, LinkedPacketIsUpdatedAtItsTarget) {
  MakeTopicPacket("STORE/crt.zmp", "Old one", true);
  ASSERT_EQ(chmod(tmp.Host("STORE/crt.zmp").c_str(), 0664), 0);
  ASSERT_EQ(symlink("../STORE/crt.zmp", tmp.Host("ZEMP/CRT.ZMP").c_str()), 0);
  MakeUpdateForCrt();
  TypeAll({kKeyEnter, KeyWordForChar('y')});
  console.SetKeyWhenEmpty(kKeyEscape);
  ASSERT_EQ(Run(), 0);
  struct stat st;
  ASSERT_EQ(lstat(tmp.Host("ZEMP/CRT.ZMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(tmp.Host("STORE/crt.zmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_TRUE(LooksCompressed(tmp.ReadFile("STORE/crt.zmp")));
  EXPECT_EQ(SubjectsOf(PlainBytes("CRT.ZMP")), (std::vector<std::string>{"Old one", "New one"}));
  EXPECT_EQ(NamesIn("ZEMP"), std::set<std::string>{"CRT.ZMP"});
  EXPECT_EQ(NamesIn("STORE"), std::set<std::string>{"crt.zmp"});
}

// A link left under the work packet's name is never written through: the file it points at stays
// as it was, and the run installs the update all the same.
TEST_F(LinksAndTwinsTest, LinkUnderTheWorkPacketsNameIsNeverWrittenThrough) {
  tmp.WriteFile("VICTIM.TXT", "precious, outside the collection");
  ASSERT_EQ(symlink(tmp.Host("VICTIM.TXT").c_str(), tmp.Host("ZEMP/ZEMP9408.DDD").c_str()), 0);
  MakeTopicPacket("ZEMP/CRT.ZMP", "Old one", false);
  MakeUpdateForCrt();
  TypeAll({kKeyEnter});
  console.SetKeyWhenEmpty(kKeyEscape);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(tmp.ReadFile("VICTIM.TXT"), "precious, outside the collection");
  EXPECT_FALSE(tmp.Exists("ZEMP/ZEMP9408.DDD"));
  EXPECT_EQ(SubjectsOf(Collection("CRT.ZMP")), (std::vector<std::string>{"Old one", "New one"}));
}

}  // namespace
}  // namespace zemp
