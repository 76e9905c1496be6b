#include "support/shell_run.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace murvendi::testing {

int run_shell(std::string command) {
#ifdef _WIN32
  command = "\"" + command + "\"";  // cmd.exe drops the outer pair of quotes
#endif
  int status = std::system(command.c_str());
#ifdef _WIN32
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace murvendi::testing
