#pragma once
// Drives, directories and files by DOS name: existence tests, size, erase, rename, copy, and
// finding a file by name (as given, in the current directory, along PATH, or anywhere on the
// drive). None of these shows a message; failures give false, empty or 0.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

// True unless the system answers that the drive is invalid (asks for its free space).
bool DriveExists(char letter);
// The highest drive letter that can be made current.
char LastDriveLetter();
// True when the path names an existing directory. A drive root or bare drive ("C:\", "C:") is
// judged by its letter alone, without touching the drive. A path whose last component holds '.'
// and is not a directory is taken for a file and its directory is tested. Empty is false.
bool DirExists(std::string_view path);
// True when the path itself names an existing directory: unlike DirExists, a path that ends in a
// file name, or a mask, is never taken for its directory.
bool IsDirectory(std::string_view path);
// As DirExists, but a drive root or bare drive is tested with DriveExists.
bool DriveOrDirExists(std::string_view path);
// True when the name's attributes can be read and mark neither a directory nor a volume label.
bool FileExists(std::string_view name);
// True when a search with all attribute bits finds at least one entry for the name or mask.
bool AnyEntryExists(std::string_view name_or_mask);
// Size of the first entry a search with all attribute bits finds (0 when none; capped at 32 bits).
std::uint32_t FileSizeOf(std::string_view name);
// Erases a file that can be opened in the program's file mode (FileOpenMode); false when it cannot
// be opened so or not be erased.
bool EraseFile(std::string_view name);

// The code RenameFile gives when the new name already exists as a file.
inline constexpr int kRenameTargetExists = 99;
// Renames a file. code is 0, kRenameTargetExists when new_name exists (nothing is touched), or the
// DOS code of the rename; the result is true exactly when the rename happened. When old_name
// cannot be opened the result is false with code 0.
bool RenameFile(std::string_view old_name, std::string_view new_name, int& code);
bool RenameFile(std::string_view old_name, std::string_view new_name);

// Copies the file from into a new file to (an existing to is replaced), keeping the date and time.
// The copy is not written through to the disk: a caller that depends on it syncs it first. On
// failure the partial copy is erased and the DOS code of the failing step is returned.
int CopyWholeFile(std::string_view from, std::string_view to);

// The value of an environment variable; empty when it is not set.
std::string GetEnvVar(std::string_view name);

// The fully qualified path of a name (a mask is allowed): the name itself, else in the current
// directory, else in a directory on PATH, else in the first directory of the user's home tree
// ($HOME), else of the rest of the drive (each in byte order of the paths) that holds it. Empty
// when not found or when the name is empty.
std::string FindFile(std::string_view name);

}  // namespace zemp
