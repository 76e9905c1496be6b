// Each errno of a failed open or close, and the number the operator's table
// gives for it.

#ifndef _WIN32
#include "platform/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace murvendi {
namespace {

TEST(PosixErrors, EveryOpenErrorHasItsRowOfTheTable) {
  // A row gives two expected numbers for one errno, because the same failure can be reported as a
  // read fault or a write fault depending on how the file was opened.
  struct Case {
    int err;
    int read_only, update;  // the number for a read-only open, and for update or create
  };
  // EIO is the one row whose two numbers differ: 100 for a read-only open, 101 for one that may
  // write. ENOSPC gives 101 even to a read-only open.
  const Case cases[] = {
      {ENOTDIR, 3, 3},       {ENAMETOOLONG, 3, 3}, {ELOOP, 3, 3},   {EINVAL, 3, 3},   {EILSEQ, 3, 3},
      {ESTALE, 3, 3},        {ENOTCONN, 3, 3},     {EMFILE, 4, 4},  {ENFILE, 4, 4},   {EACCES, 5, 5},
      {EPERM, 5, 5},         {EROFS, 5, 5},        {EISDIR, 5, 5},  {ETXTBSY, 5, 5},  {EBUSY, 5, 5},
      {ENXIO, 5, 5},         {ENODEV, 5, 5},       {EAGAIN, 5, 5},  {EEXIST, 5, 5},   {EOVERFLOW, 5, 5},
      {EIO, 100, 101},       {ENOSPC, 101, 101},   {ENOMEM, 203, 203},
#ifdef EDQUOT
      {EDQUOT, 101, 101},
#endif
#ifdef ENOMEDIUM
      {ENOMEDIUM, 3, 3},
#endif
  };
  for (const Case& c : cases) {
    // For these errnos the parent flag must make no difference, so each is tried with both values.
    for (bool parent : {true, false}) {
      EXPECT_EQ(open_error_number(c.err, OpenMode::ReadOnly, parent), c.read_only) << std::strerror(c.err);
      EXPECT_EQ(open_error_number(c.err, OpenMode::Update, parent), c.update) << std::strerror(c.err);
      EXPECT_EQ(open_error_number(c.err, OpenMode::Create, parent), c.update) << std::strerror(c.err);
    }
  }
}

// ENOENT alone does not tell a missing file from a missing directory, so the parent flag decides,
// in each open mode.
TEST(PosixErrors, AMissingFileIsTwoAndAMissingDirectoryThree) {
  for (OpenMode m : {OpenMode::ReadOnly, OpenMode::Update, OpenMode::Create}) {
    EXPECT_EQ(open_error_number(ENOENT, m, true), E_FILE_NOT_FOUND);
    EXPECT_EQ(open_error_number(ENOENT, m, false), E_PATH_NOT_FOUND);
  }
}

// A full disk or quota may show only at close, when delayed writes reach the disk, so it counts as
// a write fault there.
TEST(PosixErrors, AFailedCloseIsAWriteFaultUnlessNothingWasOpen) {
  for (int err : {EIO, ENOSPC, EDQUOT}) EXPECT_EQ(close_error_number(err), E_WRITE_FAILED) << std::strerror(err);
  EXPECT_EQ(close_error_number(EBADF), E_NOT_OPEN);
}

}  // namespace
}  // namespace murvendi
#endif
