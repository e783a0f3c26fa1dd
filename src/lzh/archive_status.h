#pragma once
// The archiver's status codes and its progress routine type. Archive operations never report on
// screen: each returns its status, and the steps below them (file transfers, the coder, header
// reads) note theirs in the status of the operation they work for.
#include <cstdint>
#include <functional>

namespace zemp {

// 0 is success; operating-system and run-time codes below 256 pass unchanged, the archiver's own
// codes start at 2900, failures found while extracting a member carry 10000 more.
using ArchiveStatus = std::uint16_t;

inline constexpr ArchiveStatus kStatusOk = 0;
inline constexpr ArchiveStatus kStatusFileNotFound = 2;
inline constexpr ArchiveStatus kStatusPathNotFound = 3;
inline constexpr ArchiveStatus kStatusOutOfMemory = 8;
inline constexpr ArchiveStatus kStatusInvalidDrive = 15;
inline constexpr ArchiveStatus kStatusReadPastEnd = 100;
inline constexpr ArchiveStatus kStatusDiskFull = 101;
inline constexpr ArchiveStatus kStatusFileNotOpen = 103;
inline constexpr ArchiveStatus kStatusDriveNotReady = 152;
inline constexpr ArchiveStatus kStatusUserAbort = 2926;
inline constexpr ArchiveStatus kStatusCannotCreate = 9963;
inline constexpr ArchiveStatus kStatusBadArchive = 9964;
inline constexpr ArchiveStatus kStatusNotLzh = 9965;
inline constexpr ArchiveStatus kExtractStatusOffset = 10000;
inline constexpr ArchiveStatus kStatusNoMatchingMember = 19906;
inline constexpr ArchiveStatus kStatusUnknownMethod = 19960;
inline constexpr ArchiveStatus kStatusBadCrc = 19962;
inline constexpr ArchiveStatus kStatusCannotCreateMember = 19963;

// Notes a failure code in status unless a failure is noted already: the first one stays.
inline void NoteStatus(ArchiveStatus& status, int code) {
  if (code != 0 && status == 0) status = static_cast<ArchiveStatus>(code);
}

// Progress routine: called with (bytes done, total bytes); false stops the work with 2926.
using ArchiveProgress = std::function<bool(std::uint32_t done, std::uint32_t total)>;

}  // namespace zemp
