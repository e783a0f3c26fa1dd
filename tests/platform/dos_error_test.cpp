/*
 * Checks how host errno values become DOS error codes, which extended error details belong to each
 * code, and that the last recorded failure stays readable until another failure replaces it.
 */
#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zemp {
namespace {

struct ErrnoCase {
  int err;
  int dos;
};

// Several errno values collapse onto one DOS code: EACCES, EPERM and EISDIR all give 5, and ENOSPC
// and EDQUOT both give 101.
TEST(DosErrorTest, ErrnoTable) {
  const ErrnoCase cases[] = {
      {0, 0},          {ENOENT, 2},       {ENOTDIR, 3},  {EMFILE, 4},  {EACCES, 5},
      {EPERM, 5},      {EISDIR, 5},       {EBADF, 6},    {ENOMEM, 8},  {EXDEV, 17},
      {EROFS, 19},     {EEXIST, 80},      {ENOSPC, 101}, {EDQUOT, 101}, {ENAMETOOLONG, 3},
      {ETXTBSY, 32},   {EINVAL, 87},      {EIO, 31},     {EHOSTDOWN, 31},  // no row: general failure
  };
  for (const auto& c : cases) EXPECT_EQ(DosCodeFromErrno(c.err), c.dos) << "errno " << c.err;
}

TEST(DosErrorTest, ExtendedInformation) {
  EXPECT_EQ(ExtendedErrorFor(2), (ExtendedError{2, kClassNotFound, kActionUser, kLocusBlockDevice}));
  EXPECT_EQ(ExtendedErrorFor(8),
            (ExtendedError{8, kClassOutOfResource, kActionImmediateAbort, kLocusMemory}));
  EXPECT_EQ(ExtendedErrorFor(19),
            (ExtendedError{19, kClassMedia, kActionRetryAfterUser, kLocusBlockDevice}));
  // Code 0 yields a default ExtendedError, while an unknown code such as 300 keeps its number but
  // gets an unknown locus.
  EXPECT_EQ(ExtendedErrorFor(0), ExtendedError{});
  EXPECT_EQ(ExtendedErrorFor(300).code, 300);
  EXPECT_EQ(ExtendedErrorFor(300).locus, kLocusUnknown);
}

// (That the start-up forgets it is checked with the error reporting's start-up, which owns it.)
TEST(DosErrorTest, LastFailureIsKeptUntilTheNext) {
  // RecordErrno returns the mapped DOS code as well as storing it, so a caller can return its
  // result directly.
  EXPECT_EQ(RecordErrno(ENOENT), 2);
  EXPECT_EQ(RecordDosError(0), 0);  // success records nothing
  EXPECT_EQ(LastExtendedError().code, 2);
  EXPECT_EQ(RecordErrno(EACCES), 5);
  EXPECT_EQ(LastExtendedError(),
            (ExtendedError{5, kClassAuthorization, kActionUser, kLocusBlockDevice}));
}

}  // namespace
}  // namespace zemp
