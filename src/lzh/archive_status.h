#pragma once
// The archiver's last status and its progress routine type. Archive operations never report on
// screen: they leave a code here, and the caller tests it right after each call.
#include <cstdint>
#include <functional>

namespace zemp {

// 0 is success; operating-system and run-time codes below 256 pass unchanged, the archiver's own
// codes start at 2900, failures found while extracting a member carry 10000 more.
extern std::uint16_t ArchiveStatus;

inline constexpr std::uint16_t kStatusOk = 0;
inline constexpr std::uint16_t kStatusFileNotFound = 2;
inline constexpr std::uint16_t kStatusPathNotFound = 3;
inline constexpr std::uint16_t kStatusOutOfMemory = 8;
inline constexpr std::uint16_t kStatusInvalidDrive = 15;
inline constexpr std::uint16_t kStatusReadPastEnd = 100;
inline constexpr std::uint16_t kStatusDiskFull = 101;
inline constexpr std::uint16_t kStatusDriveNotReady = 152;
inline constexpr std::uint16_t kStatusUserAbort = 2926;
inline constexpr std::uint16_t kStatusCannotCreate = 9963;
inline constexpr std::uint16_t kStatusBadArchive = 9964;
inline constexpr std::uint16_t kStatusNotLzh = 9965;
inline constexpr std::uint16_t kExtractStatusOffset = 10000;
inline constexpr std::uint16_t kStatusNoMatchingMember = 19906;
inline constexpr std::uint16_t kStatusUnknownMethod = 19960;
inline constexpr std::uint16_t kStatusBadCrc = 19962;
inline constexpr std::uint16_t kStatusCannotCreateMember = 19963;

// Keeps ArchiveStatus as the caller had it while a piece of work uses the archiver's steps for its
// own ends: starts that work at 0 and puts the caller's value back when it ends.
class ArchiveStatusKeeper {
 public:
  ArchiveStatusKeeper() : saved_(ArchiveStatus) { ArchiveStatus = kStatusOk; }
  ~ArchiveStatusKeeper() { ArchiveStatus = saved_; }
  ArchiveStatusKeeper(const ArchiveStatusKeeper&) = delete;
  ArchiveStatusKeeper& operator=(const ArchiveStatusKeeper&) = delete;

 private:
  std::uint16_t saved_;
};

// Progress routine: called with (bytes done, total bytes); false stops the work with 2926.
using ArchiveProgress = std::function<bool(std::uint32_t done, std::uint32_t total)>;

}  // namespace zemp
