/*
 * Tests SafeTopicName, which trims the spaces around a topic field and accepts names such as
 * "CRT.ZMP" in any case. It refuses, with an empty result, dot-only names, another or missing
 * extension, path separators, a drive, wildcards and control bytes. UnsafeTopicMessage quotes the
 * refused field.
 */
#include "packet/topic_name.h"

#include <gtest/gtest.h>

namespace zemp {
namespace {

struct TopicCase {
  std::string field;
  std::string name;  // empty: refused
};

TEST(SafeTopicNameTest, PlainNamesPassAndEscapesAreRefused) {
  const TopicCase cases[] = {
      {"CRT.ZMP     ", "CRT.ZMP"},
      {"  DOS.ZMP", "DOS.ZMP"},
      {"crt.zmp", "crt.zmp"},
      {"X..ZMP", "X..ZMP"},
      {"A", ""},  // not a packet file: no extension, or another one
      {"READER.INI", ""},
      {"NEWFOR.290", ""},
      {"CRT.ZMP.NEW", ""},
      {"CRT.ZM", ""},
      {"", ""},
      {"            ", ""},
      {"..", ""},
      {".", ""},
      {"...", ""},
      {"..\\CRT.ZMP", ""},
      {"../CRT.ZMP", ""},
      {"\\ETC\\PASSWD", ""},
      {"/etc/passwd", ""},
      {"C:CRT.ZMP", ""},
      {"SUB\\CRT.ZMP", ""},
      {"*.ZMP", ""},
      {"CRT?.ZMP", ""},
      {std::string("CRT\0.ZMP", 8), ""},
      {"CRT\n.ZMP", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeTopicName(c.field), c.name) << "field: " << c.field;
}

TEST(SafeTopicNameTest, MessageNamesTheTopic) {
  // The quoted name is trimmed, and a control byte is shown as '?'.
  EXPECT_EQ(UnsafeTopicMessage("..\\X.ZMP    "), "Message skipped : bad topic file name \"..\\X.ZMP\"");
  EXPECT_EQ(UnsafeTopicMessage("A\nB"), "Message skipped : bad topic file name \"A?B\"");
}

}  // namespace
}  // namespace zemp
