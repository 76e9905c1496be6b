#ifndef _WIN32
#include "platform/posix_errors.h"

#include <cerrno>

#include "platform/errors.h"

namespace murvendi {

int open_error_number(int err, OpenMode mode, bool parent_exists) {
  switch (err) {
    case ENOENT:
      return parent_exists ? E_FILE_NOT_FOUND : E_PATH_NOT_FOUND;
    // The path cannot lead to the file: a part that is no directory, a name
    // too long or looping, a name the file system cannot hold, a share or
    // disk that has gone away.
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
    case ESTALE:
    case ENOTCONN:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return E_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return E_TOO_MANY_OPEN;
    case EIO:
      return mode == OpenMode::ReadOnly ? E_READ_PAST_END : E_WRITE_FAILED;
    // Only a creating open can meet a full disk or quota.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return E_WRITE_FAILED;
    case ENOMEM:
      return E_OUT_OF_MEMORY;
    // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EBUSY, ENXIO and ENODEV (a
    // device or socket where a file should be), EAGAIN (a lease or lock)
    // and the rest: the file is there but may not be used so.
    default:
      return E_ACCESS_DENIED;
  }
}

int close_error_number(int err) { return err == EBADF ? E_NOT_OPEN : E_WRITE_FAILED; }

}  // namespace murvendi
#endif
