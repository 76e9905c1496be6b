/*
 * Compares two directory trees and returns the differences as one flat list. Both trees are first
 * mapped from relative name to path, then the names are put in a fixed order without duplicates,
 * and each name is handled in turn. A name in one tree only is a file added or removed; otherwise
 * both files are read whole into memory and compared record by record or as plain bytes, depending
 * on the name.
 */
#include "game_diff.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "plain_text.h"
#include "platform/path.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  // An empty file sets failbit on s, not on in, so it comes back as an empty string rather than an
  // error.
  s << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + file.string());
  return s.str();
}

// Regular files by name, directories below included ("sub/name").
std::map<std::string, fs::path> files_of(const fs::path& dir) {
  std::map<std::string, fs::path> m;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) m[fs::relative(e.path(), dir).generic_string()] = e.path();
  }
  return m;
}

const RecordInfo* record_file(const std::string& name) {
  for (const RecordInfo& r : record_infos()) {
    if (iequals(name, r.file)) return &r;
  }
  return nullptr;
}

void diff_records(const std::string& name, const RecordInfo& info, const std::string& a, const std::string& b,
                  std::vector<Change>& out) {
  std::size_t size = info.size;
  // Whole records only: with size 100, files of 250 and 320 bytes hold 2 and 3, so record 2 is
  // added and the tails of 50 and 20 bytes are compared at the end.
  std::uint64_t na = a.size() / size, nb = b.size() / size;
  for (std::uint64_t n = 0; n < (na > nb ? na : nb); ++n) {
    Change c;
    c.file = name;
    c.info = &info;
    c.record = n;
    if (n < na) c.before = a.substr(static_cast<std::size_t>(n) * size, size);
    if (n < nb) c.after = b.substr(static_cast<std::size_t>(n) * size, size);
    if (n >= na || n >= nb) {
      c.kind = n >= na ? Change::RECORD_ADDED : Change::RECORD_REMOVED;
      out.push_back(c);
      continue;
    }
    if (c.before == c.after) continue;
    for (const FieldInfo& f : info.fields) {
      if (std::memcmp(c.before.data() + f.offset, c.after.data() + f.offset, f.size) == 0) continue;
      Change fc = c;
      fc.field = &f;
      out.push_back(fc);
    }
  }
  // A partial record at the end is no record; a change there is a change
  // of the file.
  if (a.substr(static_cast<std::size_t>(na) * size) != b.substr(static_cast<std::size_t>(nb) * size)) {
    Change c;
    c.kind = Change::FILE_CHANGED;
    c.file = name;
    out.push_back(c);
  }
}

void diff_other(const std::string& name, const std::string& a, const std::string& b, std::vector<Change>& out) {
  if (a == b) return;
  Change c;
  c.file = name;
  // A log that only grew, from the end of a line on.
  if (b.size() > a.size() && b.compare(0, a.size(), a) == 0 && (a.empty() || a.back() == '\n')) {
    // From "a\n" to "a\nb\n" only "b\n" is passed on; "a" to "ab\n" fails the test above, because
    // the old last line itself changed.
    c.kind = Change::LINES_ADDED;
    c.lines = text_lines(b.substr(a.size()));
  } else {
    c.kind = Change::FILE_CHANGED;
  }
  out.push_back(c);
}

}  // namespace

std::vector<Change> diff_game_dirs(const fs::path& before, const fs::path& after) {
  std::map<std::string, fs::path> a = files_of(before), b = files_of(after);
  std::vector<std::string> names;
  // The record files in their order, then the rest by name.
  for (const RecordInfo& r : record_infos()) {
    for (const auto* m : {&a, &b}) {
      for (const auto& [name, path] : *m) {
        // Names are matched to the layout without regard to case but kept as spelled, so a file
        // whose name changed only in case is told as one removed and one added.
        if (iequals(name, r.file) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  for (const auto* m : {&a, &b}) {
    for (const auto& [name, path] : *m) {
      if (!record_file(name) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }

  std::vector<Change> out;
  for (const std::string& name : names) {
    auto ia = a.find(name), ib = b.find(name);
    // Each name came from a or b, so at most one of the two is missing.
    if (ia == a.end() || ib == b.end()) {
      Change c;
      c.kind = ia == a.end() ? Change::FILE_ADDED : Change::FILE_REMOVED;
      c.file = name;
      out.push_back(c);
      continue;
    }
    std::string ba = bytes_of(ia->second), bb = bytes_of(ib->second);
    if (const RecordInfo* info = record_file(name)) {
      diff_records(name, *info, ba, bb, out);
    } else {
      diff_other(name, ba, bb, out);
    }
  }
  return out;
}

}  // namespace murvendi::tools
