#pragma once
// DOS path texts: splitting and joining, the trailing backslash, extensions. Delimiters are ':'
// and '\'; '/' counts as '\' wherever a separator is looked for. Host names are longer than 8.3:
// no part of a name is cut, and path values hold up to 255 characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace zemp {

inline constexpr std::size_t kMaxPathLength = 255;

// True for '\' and '/'.
bool IsPathSeparator(char c);
// True for ':', '\' and '/'.
bool IsPathDelimiter(char c);

// Appends "\" unless the path is empty or already ends with ':' or a separator.
std::string AddBackslash(std::string_view path);
// Removes a final separator, unless the path is "\" alone or a drive root ("C:\").
std::string StripBackslash(std::string_view path);
// The directory a path names, with final "\": a last component holding '?' or '*' (a mask), or
// '.' (a file) unless the path is an existing directory, is dropped; a single drive letter becomes
// that drive's root.
std::string NormalizeDir(std::string_view path);
// StripBackslash(NormalizeDir(path)).
std::string DirWithoutBackslash(std::string_view path);
// Takes the name after the last delimiter out of path and returns it; path keeps the part before
// (StripBackslash'ed; a drive root stays "C:\"). Without a delimiter all of it is the name. A single
// capital letter is a drive ("C" becomes "C:").
std::string SplitPath(std::string& path);
// Fully qualified d\n, where d is NormalizeDir(d) and a name n holding '.' or ':' loses any
// directory or drive in it (so a name cannot point outside d by "..\" or a drive).
std::string JoinPath(std::string_view dir, std::string_view name);

// A path split into directory (through the last delimiter), name (up to the first '.' of the rest)
// and extension (from that '.' on, dot included). Nothing is cut.
struct PathParts {
  std::string dir;
  std::string name;
  std::string ext;
};
PathParts SplitPathParts(std::string_view path);
std::string DirPart(std::string_view path);
std::string NamePart(std::string_view path);
std::string NameExtPart(std::string_view path);

// The part after the last delimiter.
std::string JustFileName(std::string_view path);
// The part up to the last delimiter; its final "\" is dropped unless it follows ':' or stands
// alone ("C:\ZEMP\CRT.ZMP" gives "C:\ZEMP", "C:\CRT.ZMP" gives "C:\"). Empty without a delimiter.
std::string JustPath(std::string_view path);

// True when the name has a '.' with no separator after it; dot receives the index of the last
// '.' (std::string_view::npos when there is none).
bool HasExtension(std::string_view name, std::size_t& dot);
bool HasExtension(std::string_view name);
// The name with its extension replaced by ext (cut to 4 characters, a leading '.' dropped).
std::string ForceExtension(std::string_view name, std::string_view ext);
// The name unchanged when it has an extension, else name + "." + ext.
std::string DefaultExtension(std::string_view name, std::string_view ext);

}  // namespace zemp
