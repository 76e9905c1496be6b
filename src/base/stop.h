#pragma once
// How a run ends early. Nothing in the program calls exit(): every stop is
// one of these two exceptions, caught once at the top of the run (run_main).

#include <string>

namespace murvendi {

// Numbers of the runtime errors; the number is also the exit code.
enum ErrorNumber : int {
  E_FILE_NOT_FOUND = 2,
  E_PATH_NOT_FOUND = 3,
  E_TOO_MANY_OPEN = 4,
  E_ACCESS_DENIED = 5,
  E_READ_PAST_END = 100,  // also a short or failed read
  E_WRITE_FAILED = 101,   // also a full disk and a failed console write
  E_NOT_OPEN = 103,
  E_OUT_OF_MEMORY = 203,
  E_REAL_OVERFLOW = 205,
};

// A stop that the program reports itself: its messages are already on the
// console when this is thrown; the top of the run only returns the code.
struct Stop {
  int code;
};

// A failed checked operation. The top of the run prints
// "Runtime error NNN: <description>" and returns the number.
struct RuntimeError {
  int number;
  std::string description;
};

[[noreturn]] void throw_runtime_error(int number, std::string description);

// "Runtime error 002: cannot open X for reading"
std::string runtime_error_line(const RuntimeError& e);

}  // namespace murvendi
