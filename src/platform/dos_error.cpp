/*
 * Translates host errno values into DOS codes through one linear table, then looks up each DOS
 * code's class, action and locus in a second table. RecordErrno and RecordDosError run those
 * lookups and keep the result in a single file-scope value. LastExtendedError reads that value and
 * StartDosErrors clears it. Successful results pass through without disturbing the stored failure.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace zemp {
namespace {

// The table is searched in order and the first matching row wins; several errno values share one
// DOS code.
struct ErrnoRow {
  int err;
  int dos;
};

// The one errno -> DOS code table.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, kDosFileNotFound},
    {ENOTDIR, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},
    {EMFILE, kDosTooManyOpenFiles},
    {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},
    {EPERM, kDosAccessDenied},
    {EISDIR, kDosAccessDenied},
    {ENOTEMPTY, kDosAccessDenied},
    {EMLINK, kDosAccessDenied},
    {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosNotEnoughMemory},
    {ENODEV, kDosInvalidDrive},
    {EXDEV, kDosNotSameDevice},
    {EROFS, kDosWriteProtected},
    {ENXIO, kDosDriveNotReady},
    {ESPIPE, kDosSeekError},
    {EIO, kDosGeneralFailure},
    {ETXTBSY, kDosSharingViolation},
    {EBUSY, kDosSharingViolation},
    {EAGAIN, kDosLockViolation},
    {EDEADLK, kDosLockViolation},
    {EEXIST, kDosFileExists},
    {EINVAL, kDosInvalidParameter},
    {EFAULT, kDosInvalidParameter},
    {ENOSYS, kDosInvalidFunction},
    {EOPNOTSUPP, kDosInvalidFunction},
    {ENOSPC, kDosDiskWriteError},
    {EDQUOT, kDosDiskWriteError},
    {EFBIG, kDosDiskWriteError},
};

struct InfoRow {
  int code;
  std::uint8_t error_class, action, locus;
};

// Each DOS code has at most one row here; codes without a row get the fallback in
// ExtendedErrorFor.
constexpr InfoRow kInfoTable[] = {
    {kDosInvalidFunction, kClassApplication, kActionAbort, kLocusUnknown},
    {kDosFileNotFound, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kDosPathNotFound, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kDosTooManyOpenFiles, kClassOutOfResource, kActionAbort, kLocusUnknown},
    {kDosAccessDenied, kClassAuthorization, kActionUser, kLocusBlockDevice},
    {kDosInvalidHandle, kClassApplication, kActionAbort, kLocusUnknown},
    {kDosNotEnoughMemory, kClassOutOfResource, kActionImmediateAbort, kLocusMemory},
    {kDosInvalidAccessMode, kClassApplication, kActionAbort, kLocusUnknown},
    {kDosInvalidDrive, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kDosCurrentDirectory, kClassAuthorization, kActionUser, kLocusBlockDevice},
    {kDosNotSameDevice, kClassUnknown, kActionUser, kLocusBlockDevice},
    {kDosNoMoreFiles, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kDosWriteProtected, kClassMedia, kActionRetryAfterUser, kLocusBlockDevice},
    {kDosDriveNotReady, kClassHardware, kActionRetryAfterUser, kLocusBlockDevice},
    {kDosSeekError, kClassMedia, kActionAbort, kLocusBlockDevice},
    {kDosGeneralFailure, kClassUnknown, kActionAbort, kLocusBlockDevice},
    {kDosSharingViolation, kClassLocked, kActionDelayRetry, kLocusBlockDevice},
    {kDosLockViolation, kClassLocked, kActionDelayRetry, kLocusBlockDevice},
    {kDosFileExists, kClassAlreadyExists, kActionUser, kLocusBlockDevice},
    {kDosInvalidParameter, kClassApplication, kActionAbort, kLocusUnknown},
    {kDosDiskWriteError, kClassOutOfResource, kActionAbort, kLocusBlockDevice},
};

// This holds the last recorded failure. It starts all zero and only RecordDosError and
// StartDosErrors change it.
ExtendedError last_error;

}  // namespace

int DosCodeFromErrno(int err) {
  // 0 is answered before the search, so success never maps to a failure code.
  if (err == 0) return kDosOk;
  for (const auto& row : kErrnoTable) {
    if (row.err == err) return row.dos;
  }
  // An errno without a row gives 31 (general failure).
  return kDosGeneralFailure;
}

ExtendedError ExtendedErrorFor(int dos_code) {
  // Code 0 gives the all-zero value that means no failure.
  if (dos_code == 0) return {};
  for (const auto& row : kInfoTable) {
    if (row.code == dos_code) {
      return {static_cast<std::uint16_t>(dos_code), row.error_class, row.action, row.locus};
    }
  }
  // An unknown code such as 99 keeps its number, with class Unknown, action Abort and locus
  // Unknown.
  return {static_cast<std::uint16_t>(dos_code), kClassUnknown, kActionAbort, kLocusUnknown};
}

int RecordDosError(int dos_code) {
  // Passing 0 leaves the previous failure readable, so callers can route every result through
  // here.
  if (dos_code != 0) last_error = ExtendedErrorFor(dos_code);
  return dos_code;
}

// ENOENT becomes 2 (file not found), which is recorded with class NotFound, action User and locus
// BlockDevice.
int RecordErrno(int err) { return RecordDosError(DosCodeFromErrno(err)); }

ExtendedError LastExtendedError() { return last_error; }

void StartDosErrors() { last_error = {}; }

}  // namespace zemp
