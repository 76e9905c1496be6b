#include "platform/path.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace murvendi {

std::string name_beside_program(const std::string& program_path, const std::string& ext) {
  std::size_t sep = program_path.find_last_of("/\\");
  std::size_t base = sep == std::string::npos ? 0 : sep + 1;
  std::size_t length = program_path.size();
  if (length >= base + 4 && program_path[length - 4] == '.') {
    return program_path.substr(0, length - 3) + ext;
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

std::string name_as_found(const std::string& name) {
#ifdef _WIN32
  return name;
#else
  return resolve_posix_path(name);
#endif
}

namespace {

// What the directory cache scopes of this thread remember: for a directory
// as found and the name of a directory in it as given, the name found.
struct DirectoryCache {
  int scopes = 0;
  std::map<std::pair<std::string, std::string>, std::string> found;
  // The same per whole way: the directories of a name as given (all but
  // its last part) and the walk's result for them, which follows from the
  // parts above while the scope lives.
  std::map<std::string, std::string> ways;
};

thread_local DirectoryCache directory_cache;

}  // namespace

DirectoryCacheScope::DirectoryCacheScope() { ++directory_cache.scopes; }

DirectoryCacheScope::~DirectoryCacheScope() {
  if (--directory_cache.scopes == 0) {
    directory_cache.found.clear();
    directory_cache.ways.clear();
  }
}

#ifndef _WIN32
static bool path_exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The case-insensitive match of part inside dir, or part itself. missing:
// a path that path_exists has just found missing, not looked at again.
static std::string find_part(const std::string& dir, const std::string& part, const std::string& missing = "") {
  std::string full = dir.empty() ? part : (dir == "/" ? "/" + part : dir + "/" + part);
  if (part == "." || part == "..") return part;
  if (full != missing && path_exists(full)) return part;
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!listing) return part;
  std::vector<std::string> matches;
  while (struct dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (iequals(name, part)) matches.push_back(name);
  }
  ::closedir(listing);
  if (matches.empty()) return part;
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

// find_part for a directory on the way, remembered while a scope lives.
static std::string find_directory(const std::string& dir, const std::string& part) {
  if (directory_cache.scopes == 0) return find_part(dir, part);
  auto key = std::make_pair(dir, part);
  auto it = directory_cache.found.find(key);
  if (it != directory_cache.found.end()) return it->second;
  std::string found = find_part(dir, part);
  directory_cache.found.emplace(std::move(key), found);
  return found;
}

// Appends a part found to the path walked so far.
static void join(std::string& out, const std::string& found) {
  if (out.empty()) {
    out = found;
  } else if (out == "/") {
    out += found;
  } else {
    out += "/" + found;
  }
}

// The directories of path[0, end) found one by one, as the walk finds them.
static std::string walk_directories(const std::string& path, std::size_t end) {
  std::string out;
  std::size_t from = 0;
  if (path[0] == '/') {
    out.push_back('/');  // not out = "/": GCC 12 warns falsely on that under the sanitizers
    from = 1;
  }
  while (from < end) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos || to > end) to = end;
    std::string part = path.substr(from, to - from);
    if (!part.empty()) join(out, find_directory(out, part));
    from = to + 1;
  }
  return out;
}

// The walk of resolve_posix_path: every directory on the way found as it
// finds them (every part but the last names a directory), and the last
// part too unless last_as_given. While a scope lives, the directories of
// a way walked before come from its memory at once. missing: as for
// find_part.
static std::string walk(const std::string& path, bool last_as_given, const std::string& missing = "") {
  std::size_t sep = path.find_last_of('/');
  std::size_t end = sep == std::string::npos ? 0 : sep;
  std::string out;
  if (directory_cache.scopes == 0) {
    out = walk_directories(path, end);
  } else {
    std::string way = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    auto it = directory_cache.ways.find(way);
    if (it == directory_cache.ways.end()) it = directory_cache.ways.emplace(way, walk_directories(path, end)).first;
    out = it->second;
  }
  std::string last = sep == std::string::npos ? path : path.substr(sep + 1);
  if (!last.empty()) join(out, last_as_given ? last : find_part(out, last, missing));
  // Keep a trailing separator: it names a directory.
  if (path.back() == '/' && !out.empty() && out.back() != '/') out += '/';
  return out;
}

static std::string with_slashes(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string resolve_posix_path(const std::string& name) {
  std::string path = with_slashes(name);
  if (path.empty()) return path;
  // The whole name as given is tried first, except where the directories on
  // the way are remembered: the walk then finds the same without it.
  if (directory_cache.scopes != 0) return walk(path, false);
  if (path_exists(path)) return path;
  return walk(path, false, path);
}

std::string posix_path_as_given(const std::string& name) {
  std::string path = with_slashes(name);
  std::size_t sep = path.find_last_of('/');
  std::string last = sep == std::string::npos ? path : path.substr(sep + 1);
  if (last.empty() || last == "." || last == "..") return "";
  if (directory_cache.scopes == 0) return path;
  return walk(path, true);
}
#endif

}  // namespace murvendi
