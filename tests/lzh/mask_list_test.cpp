/*
 * Tests mask entries built from wildcard text (AddMask) or exact file names (AddFileName),
 * matching names against them, sorting, and expanding masks into files found on disk. Each entry
 * holds a directory, a name and an extension. MatchesMask and the directory search in ExpandMasks
 * must split names the same way. ExpandMasks appends matches to a second list and returns a
 * status. The disk tests run in a temporary directory that SetUp makes the drive root.
 */
#include "lzh/mask_list.h"

#include <gtest/gtest.h>

#include "../platform/temp_dir.h"
#include "lzh/archive_status.h"
#include "platform/dos_path.h"

namespace zemp {
namespace {

// Asserts that AddMask accepts the text and returns the first entry; at() throws rather than
// reading past an empty list.
MaskEntry Mask(const std::string& text) {
  MaskList list;
  EXPECT_TRUE(AddMask(text, list));
  return list.at(0);
}

TEST(AddMask, WidensStarsAndEmptyParts) {
  // Masks are stored upper-case, with forward slashes turned to backslashes, split into directory,
  // name and extension.
  const MaskEntry all = Mask("*.*");
  EXPECT_EQ(all.directory, "");
  EXPECT_EQ(all.name, "*");
  EXPECT_EQ(all.extension, "*");
  const MaskEntry ab = Mask("ab*");
  EXPECT_EQ(ab.name, "AB*");
  EXPECT_EQ(ab.extension, "*");  // no extension given: any
  const MaskEntry ab_dot = Mask("AB*.");
  EXPECT_EQ(ab_dot.extension, "");  // only names without extension
  const MaskEntry a_star_b = Mask("A*B");
  EXPECT_EQ(a_star_b.name, "A*");  // what follows the star is dropped
  const MaskEntry dir = Mask("c:/zemp/crt.___");
  EXPECT_EQ(dir.directory, "C:\\ZEMP\\");
  EXPECT_EQ(dir.name, "CRT");
  EXPECT_EQ(dir.extension, "___");
  EXPECT_EQ(Mask("C:\\X\\").name, "*");  // a directory alone: all its files
}

TEST(AddFileName, KeepsNameAsIs) {
  // Unlike AddMask, a name without a dot gets an empty extension, not "*", and MaskEntryPath
  // leaves out the dot for it.
  MaskList list;
  ASSERT_TRUE(AddFileName("sub/readme", list));
  ASSERT_TRUE(AddFileName("C:\\A\\file.txt", list));
  EXPECT_EQ(list[0].directory, "SUB\\");
  EXPECT_EQ(list[0].name, "README");
  EXPECT_EQ(list[0].extension, "");
  EXPECT_EQ(MaskEntryPath(list[0]), "SUB\\README");
  EXPECT_EQ(MaskEntryPath(list[1]), "C:\\A\\FILE.TXT");
}

struct MatchCase {
  const char* mask;
  const char* name;
  bool matches;
};

class MatchesMaskTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchesMaskTable, Matches) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(MatchesMask(c.name, Mask(c.mask)), c.matches) << c.mask << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchesMaskTable,
    ::testing::Values(MatchCase{"*.*", "ANY.TXT", true}, MatchCase{"*.*", "NOEXT", true},
                      MatchCase{"*.*", "C:\\DIR\\X.Y", true},
                      MatchCase{"*.*", "a-very-long-host-name.extension", true},
                      MatchCase{"AB*", "AB", true}, MatchCase{"AB*", "ABC.TXT", true},
                      MatchCase{"AB*", "ABCDEFGH.X", true}, MatchCase{"AB*", "XAB", false},
                      MatchCase{"AB*.", "AB", true}, MatchCase{"AB*.", "ABC", true},
                      MatchCase{"AB*.", "ABC.TXT", false}, MatchCase{"A*B", "AXYZ", true},
                      MatchCase{"CRT.ZMP", "crt.zmp", true}, MatchCase{"CRT.ZMP", "CRT.ZM", false},
                      MatchCase{"CRT.ZMP", "CRTX.ZMP", false}, MatchCase{"C?T.*", "CT.X", false},
                      MatchCase{"CR?.*", "CR.X", true}, MatchCase{"CR?.*", "CRTX.X", false},
                      MatchCase{"C:\\ZEMP\\CRT.___", "C:\\ZEMP\\CRT.___", true},
                      MatchCase{"C:\\ZEMP\\CRT.___", "CRT.___", false},
                      MatchCase{"C:\\ZEMP\\CRT.___", "C:\\OTHER\\CRT.___", false},
                      MatchCase{"C:\\ZEMP\\*.*", "c:/zemp/dos.___", true},
                      MatchCase{"*.TXT", "DIR\\README.TXT", true},
                      // A name with several dots splits at its first, in the mask and the name.
                      MatchCase{"*.Z", "X.Y.Z", false}, MatchCase{"*.Y*", "X.Y.Z", true},
                      MatchCase{"X.Y.Z", "x.y.z", true}, MatchCase{"*.Y", "X.Y.Z", false}));

TEST(MatchesAnyMask, EmptyListMatchesEverything) {
  MaskList list;
  EXPECT_TRUE(MatchesAnyMask("X.Y", list));
  AddMask("*.PAS", list);
  AddMask("*.TXT", list);
  EXPECT_TRUE(MatchesAnyMask("a.txt", list));
  EXPECT_FALSE(MatchesAnyMask("a.bin", list));
  FreeMaskList(list);
  EXPECT_TRUE(list.empty());
}

TEST(SortMaskList, ByDirectoryNameExtensionWithPrefixesFirst) {
  MaskList list;
  for (const char* n : {"B\\Z.A", "A\\X.B", "A\\X.A", "A\\B\\A.A", "A\\W.Z", "A\\X.", "AB\\A.A"})
    AddFileName(n, list);
  SortMaskList(list);
  std::vector<std::string> got;
  for (const auto& e : list) got.push_back(MaskEntryPath(e));
  // Directories compare bytewise with a shorter prefix first. 'B' (0x42) is below '\' (0x5C), so
  // "AB\" sorts before "A\", and "A\" sorts before "A\B\". An empty extension sorts before any
  // other.
  EXPECT_EQ(got, (std::vector<std::string>{"AB\\A.A", "A\\W.Z", "A\\X", "A\\X.A", "A\\X.B", "A\\B\\A.A",
                                      "B\\Z.A"}));
}

class ExpandMasksTest : public ::testing::Test {
 protected:
  // Points the drive root at the temporary directory, so the relative masks below are searched
  // there.
  void SetUp() override { SetDriveRoot(tmp.path()); }
  testing::TempDir tmp;
};

TEST_F(ExpandMasksTest, ListsMatchingFilesWithTheMaskDirectory) {
  tmp.WriteFile("sub/one.txt", "1");
  tmp.WriteFile("sub/Two.TXT", "2");
  tmp.WriteFile("sub/three.bin", "3");
  tmp.MakeDir("sub/dir.txt");
  MaskList masks, files;
  AddMask("sub/*.txt", masks);
  const ArchiveStatus status = ExpandMasks(masks, files);
  EXPECT_EQ(status, 0);
  // Sorting makes the checks independent of the order in which ExpandMasks appends files;
  // "Two.TXT" is listed upper-cased.
  SortMaskList(files);
  ASSERT_EQ(files.size(), 2u);  // the directory is not listed
  EXPECT_EQ(MaskEntryPath(files[0]), "SUB\\ONE.TXT");
  EXPECT_EQ(MaskEntryPath(files[1]), "SUB\\TWO.TXT");
}

// The directory search splits a name with several dots at its first dot, as the mask does: what a
// mask finds on the disk is what it matches by name.
TEST_F(ExpandMasksTest, NamesWithSeveralDotsSplitAtTheFirstDotAsTheMaskDoes) {
  tmp.WriteFile("X.Y.Z", "1");
  struct Case {
    const char* mask;
    bool finds;
  };
  // "X.Y.Z" splits into name X and extension "Y.Z", so "*.Z" finds nothing while "*.Y*" and "X.*"
  // do.
  for (const Case& c : {Case{"*.Z", false}, Case{"*.Y*", true}, Case{"X.*", true}}) {
    MaskList masks, files;
    AddMask(c.mask, masks);
    const ArchiveStatus status = ExpandMasks(masks, files);
    EXPECT_EQ(files.size(), c.finds ? 1u : 0u) << c.mask;
    EXPECT_EQ(status, c.finds ? 0 : kStatusFileNotFound) << c.mask;
    EXPECT_EQ(MatchesMask("X.Y.Z", masks[0]), c.finds) << c.mask;
  }
}

TEST_F(ExpandMasksTest, NothingFoundGivesFileNotFound) {
  tmp.WriteFile("a.txt", "1");
  MaskList masks, files;
  AddMask("*.zzz", masks);
  const ArchiveStatus status = ExpandMasks(masks, files);
  EXPECT_EQ(status, kStatusFileNotFound);
  EXPECT_TRUE(files.empty());
}

TEST_F(ExpandMasksTest, MissingDirectoryGivesItsCodeAndTheNextMaskIsTried) {
  tmp.WriteFile("a.txt", "1");
  MaskList masks, files;
  AddMask("nodir/*.*", masks);
  const ArchiveStatus status = ExpandMasks(masks, files);
  EXPECT_EQ(status, kStatusPathNotFound);
  AddMask("*.txt", masks);
  // Cleared so the count below holds only what the second call adds. The second mask still finds
  // A.TXT, even though the first mask's error is returned.
  files.clear();
  EXPECT_EQ(ExpandMasks(masks, files), kStatusPathNotFound);  // the first mask's code stays
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(MaskEntryPath(files[0]), "A.TXT");
}

}  // namespace
}  // namespace zemp
