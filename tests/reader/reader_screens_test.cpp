// Golden screens of the reader: the topic list, the message list of a compressed topic, the view
// with its header, the search results and the options menu.
#include "reader_fixture.h"

namespace zemp::testing {
namespace {

class ReaderScreens : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    MakeDemo();
  }
};

TEST_F(ReaderScreens, TopicList) {
  GoldenAtNextKey("reader/topics");
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReaderScreens, MessageListOfACompressedTopic) {
  TypeAll({kKeyDown, kKeyEnter});
  GoldenAtNextKey("reader/messages");
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReaderScreens, MessageViewWithItsHeader) {
  TypeAll({kKeyDown, kKeyEnter, kKeyEnd, kKeyEnter});
  GoldenAtNextKey("reader/view");
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReaderScreens, SearchResults) {
  Type('/');
  TypeText("dos");
  // The search looks at waiting keys for Esc; Home is left for the results list, after the search.
  TypeAll({kKeyEnter, kKeyHome});
  GoldenAtNextKey("reader/search");
  EXPECT_EQ(Run(), 0);
}

TEST_F(ReaderScreens, OptionsMenu) {
  TypeAll({'O', kKeyDown});
  GoldenAtNextKey("reader/options");
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace zemp::testing
