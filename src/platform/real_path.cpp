// Windows: env_windows.cpp, beside the name conversions it needs.
#include "platform/real_path.h"

#ifndef _WIN32
#include <stdlib.h>

#include "platform/path.h"

namespace murvendi {

std::string real_path(const std::string& name) {
  const std::string path = resolve_posix_path(name);
  char* real = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!real) return "";
  std::string found = real;
  ::free(real);
  return found;
}

}  // namespace murvendi
#endif
