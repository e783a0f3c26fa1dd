#pragma once
// ZEMPUPD's entry: the screen prepared, the distribution packet carried in the program's own file
// copied out to the work packet (after a free-space check), the work packet indexed, and then the
// update run.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

class PacketStore;

inline constexpr std::string_view kInstallerName = "ZEMPUPD";
inline constexpr std::string_view kInstallerVersion = "1.0";

// What the entry found out about its own file, for looking at after a run.
struct InstallerFiles {
  std::string own_path;          // the program's own file (DOS path)
  std::uint64_t own_file_size = 0;
  std::uint64_t image_size = 0;
  std::uint64_t payload_size = 0;
};
const InstallerFiles& InstallerEntry();

// The message shown when the program carries no update.
std::string NoPayloadMessage(std::string_view own_path);
// The message shown when the update cannot be copied out.
std::string CopyFailedMessage(std::string_view work_name);

// The program's main body on the run's packet store (every module started before it).
void InstallerMain(PacketStore& store);

// The whole program on the console and clock in force: every module's start-up, the main body
// under the top-level error handler, and the exit processing. Returns the exit code. The run owns
// a fresh packet store; the second form runs on the store given (fresh), which stays for looking
// at afterwards.
int RunInstaller();
int RunInstallerOn(PacketStore& store);

}  // namespace zemp
