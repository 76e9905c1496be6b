/*
 * Gathers run logs from files, directories and standard input and joins their nights into one
 * RunLog. read_run_logs turns its arguments into a list of names, taking a directory's rotated
 * copies from rotated_logs; the bytes behind a name are read whole, unpacked by log_text when they
 * begin as gzip data, and parsed by read_run_log_text. Ordering waits until the files are parsed,
 * because it depends on the nights inside them. Data that cannot be unpacked, and logs without a
 * single night, end in a ToolError.
 */
#include "runlog/log_files.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>
#include <tuple>

#include "platform/env.h"
#include "platform/path.h"
#include "command/plain_text.h"
#include "run/config_reader.h"
#include "rehearsal/scratch_game.h"
#include "text/format.h"
#include "command/tool_files.h"

#ifdef MURVENDI_HAVE_ZLIB
#include <zlib.h>
#endif

namespace murvendi::tools {

namespace fs = std::filesystem;

bool reads_gzip() {
#ifdef MURVENDI_HAVE_ZLIB
  return true;
#else
  return false;
#endif
}

std::string log_text(const std::string& bytes, const std::string& shown) {
  // The casts matter where char is signed: there 0x8b reads as -117 and would not equal the
  // constant.
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f || static_cast<unsigned char>(bytes[1]) != 0x8b) {
    return bytes;
  }
#ifdef MURVENDI_HAVE_ZLIB
  // Zeroed fields make zlib use its own allocator; inflateInit2 reads them, so they must be set
  // before it.
  z_stream z{};
  // 16 + window bits: gzip, not raw zlib data. One member after another
  // (a log rotated onto a compressed one) reads on.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw ToolError{"cannot unpack " + shown + ": out of memory"};
  std::string text;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int r = Z_OK;
  // Ending a member is not enough while input remains: inflateReset keeps next_in and avail_in, so
  // the next member starts where the last one stopped. Leftover bytes that open no new member make
  // inflate fail, and the whole log is refused.
  while (r != Z_STREAM_END || z.avail_in > 0) {
    if (r == Z_STREAM_END) {
      inflateReset(&z);
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    r = inflate(&z, Z_NO_FLUSH);
    text.append(buffer, sizeof buffer - z.avail_out);
    if (r != Z_OK && r != Z_STREAM_END) break;
    // A full buffer may mean more output is pending, so only a partly filled one with no input
    // left proves that the data ended early.
    if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // cut short
  }
  // Released before the check below, so that the throw does not leak zlib's state.
  inflateEnd(&z);
  if (r != Z_STREAM_END) {
    throw ToolError{shown + " is damaged or cut gzip data" + (text.empty() ? "" : " (read as far as it goes)") +
                    "; unpack it with gzip -dc to see"};
  }
  return text;
#else
  throw ToolError{shown +
                  " is gzip-compressed, and this murvendi-tool was built without zlib, which reads it: unpack "
                  "it first (gzip -dc " + shown + " | murvendi-tool history -)"};
#endif
}

std::vector<std::string> rotated_logs(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string upper = UPSTRING(name);
    // The name itself is 12 characters, so requiring more leaves out the live log.
    if (upper.size() <= 12 || upper.compare(0, 12, "MURVENDI.LOG") != 0) continue;
    std::string rest = upper.substr(12);
    // ".2.GZ" becomes ".2"; a bare ".GZ" is kept whole and then fails the digit test.
    if (rest.size() > 3 && rest.compare(rest.size() - 3, 3, ".GZ") == 0) rest.erase(rest.size() - 3);
    // ".1" as logrotate numbers them, "-20270101" as its dateext names them.
    if (rest.size() < 2 || (rest[0] != '.' && rest[0] != '-')) continue;
    if (!std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::error_code kind;
    // An entry that is no regular file, or whose type cannot be read, is passed over without an
    // error.
    if (it->is_regular_file(kind)) found.push_back(it->path().string());
  }
  // Oldest first by the names: MURVENDI.LOG.2 before MURVENDI.LOG.1, dates
  // in their order. (The nights' own dates decide where they differ.)
  auto key = [](const std::string& path) {
    std::string rest = UPSTRING(fs::path(path).filename().string()).substr(12);
    if (rest.size() > 3 && rest.compare(rest.size() - 3, 3, ".GZ") == 0) rest.erase(rest.size() - 3);
    std::uint64_t n = parse_whole(std::string_view(rest).substr(1)).value_or(0);
    // Dated copies (0) sort before numbered ones (1). Inverting n turns the numbers round: ~2 is
    // less than ~1, so .2 precedes .1.
    return rest[0] == '.' ? std::pair{1, ~n} : std::pair{0, n};
  };
  std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  return found;
}

namespace {

struct Source {
  std::string name;  // as shown
  RunLog log;
};

RunLog read_source(const std::string& name) {
  std::string bytes;
  if (name == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) throw ToolError{"cannot read standard input"};
  } else {
    bytes = read_whole_file(name);
  }
  const std::string shown = name == "-" ? "standard input" : name;
  RunLog log = read_run_log_text(log_text(bytes, shown));
  log.name = shown;
  return log;
}

// Needs a log with at least one night; the sort below tests for that first.
auto first_night_key(const RunLog& log) {
  const LoggedNight& n = log.nights.front();
  return std::tuple{n.year, n.month, n.day, n.hour, n.minute, n.second};
}

}  // namespace

RunLog read_run_logs(const std::vector<std::string>& given) {
  if (given.empty()) return read_run_log(std::nullopt);
  std::vector<std::string> files;
  for (const std::string& g : given) {
    std::error_code ec;
    if (g != "-" && fs::is_directory(g, ec)) {
      for (const std::string& rotated : rotated_logs(g)) files.push_back(rotated);
      // The live log as the night finds it, in any case; after rotation
      // it may not exist yet.
      const std::string live = ADD_BACKSLASH(g) + "MURVENDI.LOG";
      // With nothing collected so far, an absent live log is listed all the same, so that reading
      // it can report the name.
      if (Env::Default()->exists(live) || files.empty()) files.push_back(name_as_found(live));
    } else {
      files.push_back(g);
    }
  }
  std::vector<RunLog> logs;
  for (const std::string& f : files) logs.push_back(read_source(f));
  // Oldest first, whatever the rotation's names: by each file's first
  // night, files without one first, otherwise in the order found.
  std::vector<std::size_t> order(logs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted, not logs, so that the found order can settle ties, which std::sort alone
  // does not keep. First nights of 5 May, none and 3 May give the order 1, 2, 0.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const RunLog& x = logs[a];
    const RunLog& y = logs[b];
    if (x.nights.empty() != y.nights.empty()) return x.nights.empty();
    if (!x.nights.empty() && first_night_key(x) != first_night_key(y)) return first_night_key(x) < first_night_key(y);
    return a < b;
  });
  std::vector<RunLog> sorted;
  for (std::size_t i : order) sorted.push_back(std::move(logs[i]));
  logs = std::move(sorted);
  if (logs.size() == 1) {
    if (logs[0].nights.empty()) throw ToolError{logs[0].name + " holds no night of murvendi"};
    return logs[0];
  }
  RunLog all;
  std::string names;
  for (RunLog& log : logs) {
    for (const std::string& w : log.warnings) all.warnings.push_back(log.name + ": " + w);
    // Nights are appended file by file and not sorted among themselves; their first_line and
    // last_line still count within their own file.
    for (LoggedNight& n : log.nights) all.nights.push_back(std::move(n));
    names += (names.empty() ? "" : ", ") + log.name;
  }
  all.name = count_of(logs.size(), "run log", "run logs") + " (" + names + ")";
  if (all.nights.empty()) throw ToolError{"no night of murvendi in " + names};
  return all;
}

}  // namespace murvendi::tools
