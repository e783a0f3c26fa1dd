#pragma once
// The publisher's step that makes an installer carry a distribution packet: the packet appended to
// the installer's load image (see installer/payload.h for how the installer finds it again).
#include <string>

namespace zemp {

// Appends the packet file to a copy of the installer: out = installer image + packet. The
// installer's own payload, if any, is left out, so an installer can be re-packed. Gives an empty
// text on success, else what went wrong. Host paths (a publishing step, not a program screen).
std::string AppendPayload(const std::string& installer, const std::string& packet,
                          const std::string& out);

}  // namespace zemp
