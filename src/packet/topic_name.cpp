#include "packet/topic_name.h"

#include <algorithm>

#include "util/strings.h"

namespace zemp {

std::string SafeTopicName(std::string_view topic_field) {
  std::string name = TrimBoth(topic_field);
  const auto bad = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127 || c == ':' || c == '\\' || c == '/' || c == '*' || c == '?';
  };
  if (name.empty() || std::any_of(name.begin(), name.end(), bad) ||
      name.find_first_not_of('.') == std::string::npos) {
    return {};
  }
  // Packet files have the extension ZMP; any other file of the collection (the reader, its
  // settings, a note) would get a packet header record written over its start.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || UpperCaseStr(name.substr(dot + 1)) != "ZMP") return {};
  return name;
}

std::string UnsafeTopicMessage(std::string_view topic_field) {
  std::string shown;
  for (char c : TrimBoth(topic_field)) shown += static_cast<unsigned char>(c) < 32 ? '?' : c;
  return "Message skipped : bad topic file name \"" + shown + "\"";
}

}  // namespace zemp
