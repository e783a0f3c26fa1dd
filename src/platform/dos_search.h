#pragma once
// Directory search first/next with a wildcard pattern and an attribute mask, by DOS rules on host
// names: the pattern's last component is matched case-insensitively, "?" stands for one character
// (or none at the end of a part), "*" for the rest of the part whatever its length; name and
// extension are split at the first "." of a host name (as a DOS path is split; leading dots of a
// hidden name belong to the name). Entries come in byte order of their names; "." and ".." are
// not listed. Normal files are always listed; hidden (name starting with "."), system and
// directory entries only when the mask has their bit. Symbolic links to directories and dangling
// links are not listed (a link to a file is listed as that file).
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

// One search, owned by the caller. After a successful DosFindFirst/DosFindNext the public fields
// describe the entry found.
struct DosSearch {
  std::string name;        // the host name as found (its case kept)
  std::uint8_t attr = 0;   // DOS attribute bits
  std::uint32_t time = 0;  // DOS packed date and time of the last modification
  std::int64_t size = 0;   // size in bytes (0 for directories)

  struct Entry {
    std::string name;
    std::uint8_t attr;
    std::uint32_t time;
    std::int64_t size;
  };
  std::vector<Entry> entries;  // what is left to hand out
  std::size_t next = 0;
};

// Starts a search for pattern (a DOS path whose last component may hold "*" and "?") and fills in
// the first entry. 0 when one was found; 2 when none matches, 3 when the directory does not exist.
int DosFindFirst(std::string_view pattern, std::uint8_t attr_mask, DosSearch& search);
// The next entry of the search; 18 (no more files) at the end.
int DosFindNext(DosSearch& search);

// True when a DOS directory lies on a virtual file system of the host (proc, sysfs, devtmpfs, devpts,
// cgroup and the like), which a walk over the whole drive does not enter. Read from the host's
// mount table, loaded on first use.
bool IsVirtualFileSystem(std::string_view dos_dir);

// True when a host name matches a DOS pattern component by the rules above.
bool DosNameMatches(std::string_view pattern, std::string_view host_name);

}  // namespace zemp
