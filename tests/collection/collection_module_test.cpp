// The collection module's message box, drawn in a run of the program shell.
#include "collection/collection_module.h"

#include <gtest/gtest.h>

#include "collection_fixture.h"
#include "packet/message_box.h"

namespace zemp {
namespace {

class CollectionModuleTest : public testing::CollectionFixture {};

TEST_F(CollectionModuleTest, MessageBoxNotFatalRestoresScreen) {
  StartModules();
  const std::string before = console.Dump();
  const std::string text = "ERROR : ZEMP file. Disk is full";
  std::string during_text, during_attrs;
  console.PushAction([&] {
    during_text = console.RowBytes(13);
    during_attrs = console.RowAttrs(13);
  });
  console.PushKey(0x1C0D);
  const int bells = console.Bells();
  ShowMessageBox(text, false);
  EXPECT_GT(console.Bells(), bells);  // the error tone rings the bell
  EXPECT_EQ(console.Dump(), before);
  // The button's text row: column 40 - 31/2 = 25, text from column 27 in scheme colour 8.
  EXPECT_EQ(during_text.substr(26, text.size()), text);
  EXPECT_EQ(during_attrs.substr(2 * 26, 2), "B8");  // colour 8 (38) with the blink bit
}

}  // namespace
}  // namespace zemp
