#include "gamefiles/game_diff.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "hostdata/record_diff.h"
#include "journal/journal_file.h"
#include "command/plain_text.h"
#include "platform/path.h"

namespace murvendi::tools {

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + file.string());
  return s.str();
}

// Regular files by name, directories below included ("sub/name"). The
// empty journal that every finished night leaves for the next is nothing
// of the game's.
std::map<std::string, fs::path> files_of(const fs::path& dir) {
  std::map<std::string, fs::path> m;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = fs::relative(e.path(), dir).generic_string();
    if (iequals(name, JOURNAL_NAME) && e.file_size() == 0) continue;
    m[name] = e.path();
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
  const std::size_t size = info.size;
  // A record's bytes, empty where the copy holds no such whole record.
  auto record_of = [&](const std::string& bytes, std::uint64_t n) {
    return n < bytes.size() / size ? bytes.substr(static_cast<std::size_t>(n) * size, size) : std::string();
  };
  for (const RecordChange& rc : murvendi::diff_records(info, a, b)) {
    Change c;
    c.kind = rc.kind == RecordChange::FIELD   ? Change::FIELD
             : rc.kind == RecordChange::ADDED ? Change::RECORD_ADDED
                                              : Change::RECORD_REMOVED;
    c.file = name;
    c.info = &info;
    c.record = rc.record;
    c.field = rc.field;
    c.before = record_of(a, rc.record);
    c.after = record_of(b, rc.record);
    out.push_back(std::move(c));
  }
  // A partial record at the end is no record; a change there is a change
  // of the file.
  std::size_t whole_a = a.size() / size * size, whole_b = b.size() / size * size;
  if (a.substr(whole_a) != b.substr(whole_b)) {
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
