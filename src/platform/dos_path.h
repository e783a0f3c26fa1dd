#pragma once
// DOS paths over the host file system. Drive C: is the host directory set as the drive root ("/"
// unless changed at start-up); no other drive exists. The current directory is "C:" plus the host
// working directory with "\" separators, upper-cased. "/" is accepted as a separator in any input.
// Existing names are found case-insensitively (an exact-case match wins, else the first match in
// byte order, both sides folded with UpperCaseStr); a name that does not exist keeps its case.
#include <string>
#include <string_view>

namespace zemp {

// Host directory that drive C: stands for; an empty value restores "/". Set once at start-up
// (tests point it at a temporary directory).
void SetDriveRoot(std::string host_dir);
const std::string& DriveRoot();

// The highest drive letter: always 'C'.
char DosLastDrive();
// The current drive letter: always 'C'.
char DosCurrentDrive();
// Makes a drive current: 0 for C (either case), 15 (invalid drive) for any other letter.
int DosSelectDrive(char letter);

// The current directory in DOS form, upper case, without final "\" except at the root ("C:\").
std::string DosCurrentDir();
// Changes the current directory (and the host working directory); 3 when it does not exist.
int DosChangeDir(std::string_view dos_path);

// Fully qualified form: drive and current directory filled in, "." and ".." resolved (never above
// the root), "/" turned into "\", upper case. A final separator of the input is kept.
std::string DosFullPath(std::string_view dos_path);

// The host path of a DOS path, each existing component found case-insensitively. Returns 0 when
// every directory on the way exists (the last component itself may be missing), 3 when one does
// not or the path holds a zero byte, 15 for a drive other than C. host is filled in every case
// (only the drive root for a path with a zero byte).
int DosToHostPath(std::string_view dos_path, std::string& host);
// The DOS form of a host path (relative ones are taken from the working directory): "C:" and the
// path below the drive root with "\" separators, upper case; empty when outside the drive root.
std::string HostToDosPath(std::string_view host_path);

// The host file a DOS path leads to, as a DOS path in the host's own case: every component as the
// host spells it and symbolic links followed, so that later steps on it (and on names made from
// it) reach exactly that file and never another that differs only in case. A missing last
// component keeps the case given. A file whose target lies outside the drive root (or a dangling
// link) is given unfollowed.
std::string DosRealPath(std::string_view dos_path);
// DosRealPath in the form of the path given when the file lives under that path (no link on the
// way): the path as given with only its last component in the host's case, so a relative path
// stays relative. A path that leads elsewhere gives DosRealPath.
std::string DosRealName(std::string_view dos_path);

}  // namespace zemp
