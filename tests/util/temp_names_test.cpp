/*
 * Checks the names given to temporary files kept beside a packet. A working copy gets .NEW added,
 * a plain temporary gets the extension ___, and archive names get the extensions )0( to )3(.
 * IsTemporaryName must recognise each of these. When a directory holds names that differ only in
 * case, each lower- or mixed-case one gets a ~ mark with two digits, so that their temporaries
 * differ too.
 */
#include "util/temp_names.h"

#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_dir.h"
#include "platform/dos_path.h"
#include "platform/text_case.h"

namespace zemp {
namespace {

using testing::TempDir;

class TempNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDriveRoot(tmp.path()); }
  TempDir tmp;
};

// Only one CRT.ZMP exists, so no mark is added and the host's case is kept. A name for a file not
// yet made is still given.
TEST_F(TempNamesTest, NamesBesideAPacketWithoutTwin) {
  tmp.WriteFile("ZEMP/CRT.ZMP", "x");
  tmp.WriteFile("ZEMP/dos.zmp", "x");
  EXPECT_EQ(WorkingCopyName("C:\\ZEMP\\CRT.ZMP"), "C:\\ZEMP\\CRT.ZMP.NEW");
  EXPECT_EQ(PlainTempName("C:\\ZEMP\\CRT.ZMP"), "C:\\ZEMP\\CRT.___");
  EXPECT_EQ(ArchiveWorkName("C:\\ZEMP\\CRT.ZMP"), "C:\\ZEMP\\CRT.)0(");
  EXPECT_EQ(PlainTempName("C:\\ZEMP\\dos.zmp"), "C:\\ZEMP\\dos.___");  // the host's case kept
  EXPECT_EQ(WorkingCopyName("NEW.ZMP"), "NEW.ZMP.NEW");                // still to be made
  EXPECT_EQ(ArchiveOldName("C:\\ZEMP\\CRT.)0("), "C:\\ZEMP\\CRT.)1(");
  EXPECT_EQ(ArchiveNewName("C:\\ZEMP\\CRT.)0("), "C:\\ZEMP\\CRT.)2(");
  EXPECT_EQ(ExtractTempName("C:\\ZEMP\\CRT.___"), "C:\\ZEMP\\CRT.)3(");
  EXPECT_EQ(ArchiveOldName("SET"), "SET.)1(");
}

// Case twins get names that differ in more than case: no lookup can mix them up. The all
// upper-case twin keeps the plain names.
TEST_F(TempNamesTest, CaseTwinsGetNamesThatNeverMeet) {
  const std::string twins[] = {"CRT.ZMP", "crt.zmp", "crt.ZMP", "Crt.Zmp"};
  for (const std::string& t : twins) tmp.WriteFile("ZEMP/" + t, t);
  // The all upper-case twin has no mark. For the others, PlainTempName puts the mark before the
  // extension, and WorkingCopyName puts it after the whole name.
  EXPECT_EQ(TwinMark("C:\\ZEMP\\CRT.ZMP"), "");
  EXPECT_EQ(TwinMark("C:\\ZEMP\\crt.zmp"), "~77");
  EXPECT_EQ(TwinMark("C:\\ZEMP\\crt.ZMP"), "~70");
  EXPECT_EQ(PlainTempName("C:\\ZEMP\\crt.zmp"), "C:\\ZEMP\\crt~77.___");
  EXPECT_EQ(WorkingCopyName("C:\\ZEMP\\Crt.Zmp"), "C:\\ZEMP\\Crt.Zmp~33.NEW");
  // Every ordered pair of distinct twins is checked under each of the three name functions.
  for (auto name : {WorkingCopyName, PlainTempName, ArchiveWorkName}) {
    for (const std::string& a : twins) {
      for (const std::string& b : twins) {
        if (a == b) continue;
        EXPECT_NE(UpperCaseStr(name("C:\\ZEMP\\" + a)), UpperCaseStr(name("C:\\ZEMP\\" + b)))
            << a << " and " << b;
      }
    }
  }
  // ArchiveOldName keeps the mark from the work name and only turns )0( into )1(.
  EXPECT_EQ(ArchiveOldName(ArchiveWorkName("C:\\ZEMP\\crt.zmp")), "C:\\ZEMP\\crt~77.)1(");
}

// Only the forms made above count: a ~ mark of letters, an empty name before ___, and )4( are not
// temporary.
TEST(IsTemporaryName, Table) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {"CRT.___", true},       {"crt~77.___", true},     {"CRT.)0(", true},
      {"CRT.)1(", true},       {"CRT.)2(", true},        {"CRT.)3(", true},
      {"CRT.ZMP.NEW", true},   {"crt.zmp~77.NEW", true}, {"C:\\ZEMP\\DOS.ZMP.NEW", true},
      {"CRT.ZMP", false},      {"README.NEW", false},    {"CRT.ZMP~XY.NEW", false},
      {".___", false},         {"NEWFOR.290", false},    {"CRT.)4(", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
}

}  // namespace
}  // namespace zemp
