#pragma once
// Faults of the file system for whole-run tests, at the C library's door: the calls of this
// process that change files (opens that create or truncate, writes, truncations, renames, erases,
// new directories) are counted while armed, and the process can be killed at the n-th of them or
// find the disk full.
#include <cstdint>

namespace zemp::testing {

struct FileFaults {
  // The process ends by SIGKILL at this changing call (1 = the first); 0 never. A write hit by it
  // puts half its bytes on the disk first, as a write cut short by the kill.
  long kill_at = 0;
  // Bytes that writes may still add beyond the ends of files; a write that needs more adds what
  // fits and then fails with ENOSPC, as on a full disk. Negative: no limit. Overwriting bytes
  // inside a file always works, as it does on a full disk.
  std::int64_t free_bytes = -1;
};

// Arms the faults for this process (counting starts at 0).
void ArmFileFaults(const FileFaults& faults);
void DisarmFileFaults();
// Changing calls seen since arming, and bytes written beyond file ends.
long ChangingCalls();
std::int64_t BytesAdded();

}  // namespace zemp::testing
