#pragma once
// The names of the files this system makes for a while beside the files it changes, all in one
// place, and the test that tells such a file by its name (a leftover of a killed run).
//
// Beside a packet P (its host name, case kept; X is P without its extension):
//   P.NEW        the installer's working copy ("CRT.ZMP.NEW")
//   X.___        the plain packet extracted from its compressed form
//   X.)0(        the compressed packet being built
// Beside an archive A (without its extension) while files are added: A.)1( the previous and A.)2(
// the new archive; beside a member being extracted, M.)3( (M: its output name without extension).
// A packet with a case twin in its directory (another host name that differs only in case, as
// "crt.zmp" beside "CRT.ZMP") gets "~" and a hex mark of the places of its letters that are not
// upper case after X (or P): "crt~77.___", "crt.zmp~77.NEW". The twins' names then differ in more
// than case, so no lookup, case-insensitive or not, takes one twin's file for the other's.
#include <string>
#include <string_view>

namespace zemp {

std::string WorkingCopyName(std::string_view packet);
std::string PlainTempName(std::string_view packet);
std::string ArchiveWorkName(std::string_view packet);
std::string ArchiveOldName(std::string_view archive);
std::string ArchiveNewName(std::string_view archive);
std::string ExtractTempName(std::string_view output);

// The mark a packet's derived names carry: empty unless the packet has a case twin and its own
// name is not all upper case.
std::string TwinMark(std::string_view packet);

// True when a host file name has the form of one of the names above (case ignored).
bool IsTemporaryName(std::string_view file_name);

}  // namespace zemp
