#pragma once
// The name of the closing note an update brings along: a text file beside the topic packets that
// the installer shows at the end of its run, and that a demo collection carries too.
#include <string_view>

namespace zemp {

// The closing note shown at the end when it exists in the current directory.
inline constexpr std::string_view kClosingNote = "NEWFOR.290";

}  // namespace zemp
