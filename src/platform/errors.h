#pragma once
// The error numbers of the platform layer's operations. A failed checked
// operation ends the night with its number, which is also the exit code, so
// an operating-system error outside this table maps to its nearest row and
// never to success.

namespace murvendi {

enum ErrorNumber : int {
  E_FILE_NOT_FOUND = 2,   // file not found
  E_PATH_NOT_FOUND = 3,   // a directory on the path not found
  E_TOO_MANY_OPEN = 4,    // too many open files
  E_ACCESS_DENIED = 5,    // permissions, a read-only file opened for update, a directory opened as a file
  E_READ_PAST_END = 100,  // read past the end of a fixed-record file, or a short or failed read
  E_WRITE_FAILED = 101,   // failed or short write, a full disk included, and a failed console write
  E_NOT_OPEN = 103,       // operation on a file that is not open
  E_OUT_OF_MEMORY = 203,  // out of memory
  E_REAL_OVERFLOW = 205,  // a number too large for the game's 6-byte real
  // Not failures and never exit codes: Env::lock found the lock taken, by
  // another exclusive holder (a night), or only by shared ones (the tools).
  E_LOCK_HELD = 1000,
  E_LOCK_SHARED = 1001,
  // Not a failure either: the file offers no view of its bytes in memory
  // (File::map, File::lend); the caller reads them instead.
  E_NOT_SUPPORTED = 1002,
  // Not a failure either: the system cannot tell which file a handle or a
  // name stands for without opening it again (Env::identify, File::id).
  E_NO_FILE_ID = 1003,
};

}  // namespace murvendi
