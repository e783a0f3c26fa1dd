#pragma once
// ZEMPUPD's entry: the screen prepared, the distribution packet carried in the program's own file
// copied out to the work packet (after a free-space check), the work packet indexed, and then the
// update run, in the program shell (shell/).
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/update_run.h"

namespace zemp {

class PacketStore;
class ProgramRun;

inline constexpr std::string_view kInstallerName = "ZEMPUPD";
inline constexpr std::string_view kInstallerVersion = "1.0";

// What the entry found out about its own file.
struct InstallerFiles {
  std::string own_path;          // the program's own file (DOS path)
  std::uint64_t own_file_size = 0;
  std::uint64_t image_size = 0;
  std::uint64_t payload_size = 0;
};

// What a run of the installer did, filled as it goes; the caller holds it and may read it after
// the run however it ended.
struct InstallerRun {
  InstallerFiles entry;
  UpdateState update;
};

// The message shown when the program carries no update.
std::string NoPayloadMessage(std::string_view own_path);
// The message shown when the update cannot be copied out.
std::string CopyFailedMessage(std::string_view work_name);

// The program's work in the run, on the run's packet store: result starts afresh and records the
// run.
void InstallerMain(ProgramRun& run, InstallerRun& result);

// The whole program on the console and clock in force, in a run of the program shell, recorded
// in result. Returns the exit code. The run works on a fresh packet store of its own, or on store
// when one is given (fresh; it stays for looking at afterwards).
int RunInstaller(InstallerRun& result, PacketStore* store = nullptr);

}  // namespace zemp
