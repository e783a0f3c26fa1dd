#pragma once
// The file name of a topic packet as a message of the distribution packet names it. A name from
// the packet must never lead the installer outside the collection directory, so only plain file
// names are taken.
#include <string>
#include <string_view>

namespace zemp {

// The topic field without its padding blanks, when it is a plain file name with the extension of
// packet files, "ZMP"; empty when it is empty, all dots ("." or ".."), holds a drive or directory
// separator (':', '\', '/'), a wildcard ('*', '?') or a control byte, or has another extension.
std::string SafeTopicName(std::string_view topic_field);

// The message shown when a message is skipped for its topic name.
std::string UnsafeTopicMessage(std::string_view topic_field);

}  // namespace zemp
