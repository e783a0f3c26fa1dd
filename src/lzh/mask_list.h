#pragma once
// Lists of DOS-style masks and file names, split into directory, name and extension: the
// archiver selects files to add and members to extract with them.
#include <string>
#include <string_view>
#include <vector>

#include "lzh/archive_status.h"

namespace zemp {

// One mask or file name, upper case, '/' turned into '\'.
struct MaskEntry {
  std::string directory;  // through the last '\' or ':'; may be empty
  std::string name;       // the name part (a mask's '*' matches the rest of the part)
  std::string extension;  // without its dot; for a mask empty means "no extension"
};

using MaskList = std::vector<MaskEntry>;

// Appends a mask. An empty name or extension matches any ("*"); an extension of "." alone asks
// for names without extension; characters after a '*' are dropped. False when memory is short
// (the archiver's status 8).
bool AddMask(std::string_view mask, MaskList& list);
// Appends a file name as it is (its extension without the dot); false when memory is short.
bool AddFileName(std::string_view file_name, MaskList& list);

// True when name matches the entry: its directory equal to the entry's when the entry has one,
// name and extension by the wildcard rules ('?' any character or none, '*' the rest of the part).
bool MatchesMask(std::string_view name, const MaskEntry& entry);
// True when the list is empty or any entry matches (name upper-cased, '/' as '\').
bool MatchesAnyMask(std::string_view name, const MaskList& list);

// Fills files with one entry per existing file (directories not included) that each mask finds,
// in the order the directory search gives them, and returns the status: a mask that finds nothing
// gives 2 and ends the expansion; a mask whose directory does not exist gives its code (unless a
// later mask gives another) and the next mask is tried; memory running short gives 8, with files
// emptied.
ArchiveStatus ExpandMasks(const MaskList& masks, MaskList& files);

// Sorts by directory, name and extension, each compared byte by byte.
void SortMaskList(MaskList& list);
void FreeMaskList(MaskList& list);

// The entry as one path: directory, name, and "." + extension when the extension is not empty
// (a mask's empty extension is a final "." that asks for names without extension).
std::string MaskEntryPath(const MaskEntry& entry);
std::string MaskPatternPath(const MaskEntry& mask);

}  // namespace zemp
