#pragma once
// The temporary files this system makes in a collection directory, and the sweep that removes
// those a killed run left behind. Every one is redundant: a packet keeps its old form under its own
// name until its new form is complete and takes its place by one atomic rename, so a temporary
// beside it holds nothing the packet, or the update the installer carries, does not hold.
//
// The names, for a packet "X.ZMP" (any case):
//   X.___        the plain packet while it is compressed or expanded
//   X.)0(        the compressed packet being built
//   X.)1(  X.)2(   the archiver's: the archive before an update and the one being written
//   X.)3(        the archiver's: a member being extracted
//   X.ZMP.NEW    the installer's working copy of the packet
// The temporaries of a packet with a case twin carry a twin mark ("~" and hex digits) after X (or
// after X.ZMP for the working copy), as "crt~77.___" and "crt.zmp~77.NEW".
// A "X.___" without a packet "X.ZMP" beside it is never erased: it is put back as the packet when
// it is a plain packet (the only place its messages are), and left alone otherwise.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

// The extensions of the temporaries "X.<extension>" beside a packet "X.ZMP": the plain copy first.
inline constexpr std::array<std::string_view, 5> kTemporaryExtensions = {"___", ")0(", ")1(", ")2(",
                                                                         ")3("};
// What follows the packet's name in its working copy's name.
inline constexpr std::string_view kWorkingCopySuffix = ".NEW";

enum class LeftoverKind {
  kNone,         // not a name of this system's temporaries
  kTemporary,    // a temporary of the packet "stem.ZMP"
  kPlainCopy,    // "stem.___": the plain packet's copy
  kWorkingCopy,  // "stem.ZMP.NEW"
};
// What the host name is; stem is set to the packet's name without ".ZMP" (and without a twin mark)
// for every leftover.
LeftoverKind ClassifyLeftover(std::string_view host_name, std::string& stem);

// What a sweep did, by host name.
struct LeftoverSweep {
  std::vector<std::string> removed;
  std::vector<std::string> restored;  // a "___" copy put back under its packet's name
  std::vector<std::string> kept;      // left in place (see above, or it could not be removed)
};

// Removes the leftovers among the entries of the open directory (a descriptor); directories of
// such a name are left alone, a symbolic link is removed itself, never its target. Run it only
// while the collection lock is held.
LeftoverSweep RemoveLeftovers(int dir_fd);

}  // namespace zemp
