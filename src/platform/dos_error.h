#pragma once
// DOS error codes of the file system layer: every host failure becomes a DOS code through one
// errno table, and the extended error information (code, class, action, locus) of the last failure
// is kept for the error box to read later. That last failure is process-wide, as the operating
// system's is; its owner is the error reporting's start-up (StartErrorReporting in
// errors/error_reporting.h), which forgets it through StartDosErrors.
#include <cstdint>

namespace zemp {

// The DOS codes the platform gives; 0 is success.
inline constexpr int kDosOk = 0;
inline constexpr int kDosInvalidFunction = 1;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosNotEnoughMemory = 8;
inline constexpr int kDosInvalidAccessMode = 12;
inline constexpr int kDosInvalidDrive = 15;
inline constexpr int kDosCurrentDirectory = 16;  // cannot remove the current directory
inline constexpr int kDosNotSameDevice = 17;
inline constexpr int kDosNoMoreFiles = 18;       // directory search has no (more) entries
inline constexpr int kDosWriteProtected = 19;
inline constexpr int kDosDriveNotReady = 21;
inline constexpr int kDosSeekError = 25;
inline constexpr int kDosGeneralFailure = 31;
inline constexpr int kDosSharingViolation = 32;
inline constexpr int kDosLockViolation = 33;
inline constexpr int kDosFileExists = 80;
inline constexpr int kDosInvalidParameter = 87;
inline constexpr int kDosDiskWriteError = 101;  // the run time's code for a full disk

// Extended error classes, suggested actions and loci (the values DOS reports).
inline constexpr std::uint8_t kClassOutOfResource = 1, kClassTemporary = 2, kClassAuthorization = 3,
                              kClassInternal = 4, kClassHardware = 5, kClassApplication = 7,
                              kClassNotFound = 8, kClassLocked = 10, kClassMedia = 11,
                              kClassAlreadyExists = 12, kClassUnknown = 13;
inline constexpr std::uint8_t kActionRetry = 1, kActionDelayRetry = 2, kActionUser = 3,
                              kActionAbort = 4, kActionImmediateAbort = 5,
                              kActionRetryAfterUser = 7;
inline constexpr std::uint8_t kLocusUnknown = 1, kLocusBlockDevice = 2, kLocusNetwork = 3,
                              kLocusSerialDevice = 4, kLocusMemory = 5;

struct ExtendedError {
  std::uint16_t code = 0;  // 0: no failure recorded
  std::uint8_t error_class = 0;
  std::uint8_t action = 0;
  std::uint8_t locus = 0;
  bool operator==(const ExtendedError&) const = default;
};

// The DOS code for a host errno value (0 gives 0; an errno without a row gives 31).
int DosCodeFromErrno(int err);
// Class, action and locus that go with a DOS code.
ExtendedError ExtendedErrorFor(int dos_code);

// Records code as the last failure (0 records nothing) and returns it unchanged.
int RecordDosError(int dos_code);
// Records the DOS code of errno value err as the last failure and returns it.
int RecordErrno(int err);
// Extended error information of the last recorded failure; all zero when none since the start.
ExtendedError LastExtendedError();
// Forgets the last failure: the start-up step run by StartErrorReporting and by nothing else.
void StartDosErrors();

}  // namespace zemp
