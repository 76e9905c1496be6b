#include "platform/path.h"

#include <algorithm>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace murvendi {

std::string name_beside_program(const std::string& program_path, const std::string& ext) {
  std::size_t sep = program_path.find_last_of("/\\");
  std::size_t base = sep == std::string::npos ? 0 : sep + 1;
  std::size_t n = program_path.size();
  if (n >= base + 4 && program_path[n - 4] == '.') {
    return program_path.substr(0, n - 3) + ext;
  }
  return program_path + "." + ext;
}

static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

#ifndef _WIN32
static bool path_exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The case-insensitive match of part inside dir, or part itself.
static std::string find_part(const std::string& dir, const std::string& part) {
  std::string full = dir.empty() ? part : (dir == "/" ? "/" + part : dir + "/" + part);
  if (part == "." || part == ".." || path_exists(full)) return part;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return part;
  std::vector<std::string> matches;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (iequals(name, part)) matches.push_back(name);
  }
  ::closedir(d);
  if (matches.empty()) return part;
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

std::string resolve_posix_path(const std::string& name) {
  std::string p = name;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.empty() || path_exists(p)) return p;

  std::string out;
  std::size_t i = 0;
  if (p[0] == '/') {
    out.push_back('/');  // not out = "/": GCC 12 warns falsely on that under the sanitizers
    i = 1;
  }
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (!part.empty()) {
      std::string found = find_part(out, part);
      if (out.empty()) {
        out = found;
      } else if (out == "/") {
        out += found;
      } else {
        out += "/" + found;
      }
    }
    if (j == p.size()) break;
    i = j + 1;
  }
  // Keep a trailing separator: it names a directory.
  if (p.back() == '/' && !out.empty() && out.back() != '/') out += '/';
  return out;
}
#endif

}  // namespace murvendi
