/*
 * Builds and matches DOS-style masks held as MaskEntry parts. Text goes through CanonicalName and
 * SplitPathParts. AddMask then widens empty or starred parts, while AddFileName keeps them
 * literal. MatchesMask compares the directory exactly and leaves the wildcards of name and
 * extension to DosNameMatches. ExpandMasks runs a DOS directory search for each mask and appends
 * every found file through AddFileName.
 */
#include "lzh/mask_list.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "platform/dos_fs.h"
#include "platform/text_case.h"
#include "util/paths.h"

namespace zemp {
namespace {

constexpr std::uint8_t kFileAttributes = 0x2F;  // read-only, hidden, system, archive; no directories

// Cut to the longest path held in memory, '/' as '\', upper case.
std::string CanonicalName(std::string_view text) {
  std::string s = UpperCaseStr(text.substr(0, kMaxPathLength));
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// A '*' matches the rest of the part: what follows it is dropped; an empty part matches any.
std::string Widen(std::string part) {
  const auto star = part.find('*');
  if (part.empty()) {
    // An empty part becomes "*"; "A*B" is cut to "A*".
    part.push_back('*');
  } else if (star != std::string::npos) {
    part.resize(star + 1);
  }
  return part;
}

bool Append(MaskEntry&& entry, MaskList& list) {
  try {
    list.push_back(std::move(entry));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool AddMask(std::string_view mask, MaskList& list) {
  try {
    PathParts parts = SplitPathParts(CanonicalName(mask));
    MaskEntry e{std::move(parts.dir), Widen(std::move(parts.name)), {}};
    // A lone dot keeps the extension empty; otherwise the dot is dropped and an empty extension
    // widens to "*". For example, "README" gets "*" and "README." gets none.
    if (parts.ext != ".") e.extension = Widen(parts.ext.empty() ? std::string() : parts.ext.substr(1));
    return Append(std::move(e), list);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool AddFileName(std::string_view file_name, MaskList& list) {
  try {
    PathParts parts = SplitPathParts(CanonicalName(file_name));
    // SplitPathParts leaves the dot on the extension, and entries store it without.
    if (!parts.ext.empty()) parts.ext.erase(0, 1);
    return Append(MaskEntry{std::move(parts.dir), std::move(parts.name), std::move(parts.ext)}, list);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool MatchesMask(std::string_view name, const MaskEntry& entry) {
  const std::string canonical = CanonicalName(name);
  const std::string file = JustFileName(canonical);
  if (!entry.directory.empty() &&
      std::string_view(canonical).substr(0, canonical.size() - file.size()) != entry.directory)
    return false;
  // A name with a dot but nothing after it counts as a name without extension.
  std::string_view bare = file;
  // "FILE." becomes "FILE", while "A.B." keeps its final dot because it has an earlier one.
  if (!bare.empty() && bare.back() == '.' && bare.find('.') == bare.size() - 1) bare.remove_suffix(1);
  // The dot is joined in every case, so an empty entry extension gives a pattern that ends in ".".
  return DosNameMatches(entry.name + "." + entry.extension, bare);
}

bool MatchesAnyMask(std::string_view name, const MaskList& list) {
  if (list.empty()) return true;
  return std::any_of(list.begin(), list.end(),
                     [name](const MaskEntry& e) { return MatchesMask(name, e); });
}

ArchiveStatus ExpandMasks(const MaskList& masks, MaskList& files) {
  ArchiveStatus status = kStatusOk;
  for (const MaskEntry& mask : masks) {
    DosSearch search;
    const int code = DosFindFirst(MaskPatternPath(mask), kFileAttributes, search);
    // Either code ends the whole expansion with kStatusFileNotFound, even after earlier masks
    // found files.
    if (code == kDosFileNotFound || code == kDosNoMoreFiles) return kStatusFileNotFound;
    if (code != 0) {  // the mask's directory cannot be entered: try the next mask
      // The code is kept, but a later failing mask overwrites it; a later successful mask leaves
      // it unchanged.
      status = static_cast<ArchiveStatus>(code);
      continue;
    }
    const std::string dir = AddBackslash(mask.directory);
    do {
      if (!AddFileName(dir + search.name, files)) {
        // The list is emptied on failure, including the entries of earlier masks.
        FreeMaskList(files);
        return kStatusOutOfMemory;
      }
    } while (DosFindNext(search) == 0);
  }
  return status;
}

void SortMaskList(MaskList& list) {
  std::sort(list.begin(), list.end(), [](const MaskEntry& a, const MaskEntry& b) {
    return std::tie(a.directory, a.name, a.extension) < std::tie(b.directory, b.name, b.extension);
  });
}

// Swapping with an empty vector also releases the capacity, which clear() may keep.
void FreeMaskList(MaskList& list) { MaskList().swap(list); }

std::string MaskEntryPath(const MaskEntry& entry) {
  return entry.extension.empty() ? entry.directory + entry.name
                                 : entry.directory + entry.name + "." + entry.extension;
}

std::string MaskPatternPath(const MaskEntry& mask) {
  // The dot is always added, so an empty extension gives "NAME." for the directory search.
  return mask.directory + mask.name + "." + mask.extension;
}

}  // namespace zemp
