#pragma once
// The program's error numbers (platform/errors.h) for the errno of a failed POSIX
// file operation, each the row of the operator's table that names what
// went wrong.

#include "platform/env.h"

#ifndef _WIN32

namespace murvendi {

// A failed open. parent_exists tells a missing file (2) from a missing
// directory on its path (3) when err is ENOENT. An I/O error is a read
// fault for a read-only open (100) and a write fault otherwise (101). EINTR
// is never passed: an interrupted open is tried again.
int open_error_number(int err, OpenMode mode, bool parent_exists);

// A failed close (EINTR never passed: the close is tried again).
int close_error_number(int err);

}  // namespace murvendi
#endif
