#pragma once
// The sweep that removes from a collection directory the temporary files killed runs left behind.
// Which names are this system's temporaries is told by IsTemporaryName (util/temp_names.h); for a
// packet "X.ZMP" they are:
//   X.___        the plain packet extracted while the packet is expanded
//   X.)0(        the compressed packet being built
//   X.)1(  X.)2(   the archiver's: the archive before an update and the one being written
//   X.)3(        the archiver's: a member being extracted
//   X.ZMP.NEW    the installer's working copy of the packet
// (with a twin mark, as "crt~77.___", for a packet that has a case twin). Every one is redundant:
// a packet keeps its old form under its own name until its new form is complete and takes its
// place by one atomic rename, so a temporary beside it holds nothing the packet, or the update
// the installer carries, does not hold. The exception is a plain copy "X.___" without a packet
// "X.ZMP" (any case) beside it: it is put back as the packet when it is a plain packet (the only
// place its messages are) and its name carries no twin mark, and left alone otherwise.
#include <string>
#include <vector>

namespace zemp {

// What a sweep did, by host name.
struct LeftoverSweep {
  std::vector<std::string> removed;
  std::vector<std::string> restored;  // a plain copy put back under its packet's name
  std::vector<std::string> kept;      // left in place (see above, or it could not be removed)
};

// Removes the leftovers among the entries of the open directory (a descriptor); directories of
// such a name are left alone, a symbolic link is removed itself, never its target. Run it only
// while the collection lock is held.
LeftoverSweep RemoveLeftovers(int dir_fd);

}  // namespace zemp
