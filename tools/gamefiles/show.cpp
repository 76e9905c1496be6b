/*
 * Prints the records of one game file, as aligned text or as a single JSON document. The command
 * line becomes a Request, which points at a row of the table of known files; show() then finds the
 * record layout, opens the file through Records and formats one record at a time. Wrong arguments
 * are raised as UsageError while the request is being built, before any file is touched, and
 * problems with the file itself as ToolError. Ranges are checked against the record count before
 * the first output, though a read that fails later can still leave partial output behind.
 */
#include "gamefiles/show.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "command/tool_command_line.h"
#include "hostdata/layouts.h"
#include "hostdata/records.h"
#include "command/json.h"
#include "command/plain_text.h"
#include "command/tool_failures.h"
#include "platform/env.h"
#include "platform/errors.h"
#include "gamefiles/record_text.h"
#include "command/tool_files.h"

namespace murvendi::tools {

// The names under WHAT are repeated in kWhats and in the error message of request_for; a new kind
// of file has to be added in all three.
const char* const kShowHelp =
    R"HELP(Usage: murvendi-tool show DIR WHAT [RECORDS] [--json]

Prints the records of one of the game's files in the game directory DIR,
every field by its name in the game's record layout. Nothing is written.

WHAT is one of:
  users       QXUSER.DAT    the players
  ships       QXSHIP.DAT    the players' ships
  sectors     QXSECT.DAT    the sectors
  planets     QXPLAN.DAT    the planets
  race-ships  MURVENDI.DAT  the race's ships and captains
  config      QXCFIG.DAT    the game's configuration (one record)
  news        QXOPENG.DAT   the daily news, one line a record
  messages    QXSMF.DAT     the personal messages, one line a record

RECORDS is one record number (12), a range (10-20) or "all" (the default).
Record numbers are those of the game: record n of the player file is player
n, of the sector file sector n. Record 0 of the players, ships, sectors,
planets and race ships is not a game record and is left out of "all"; ask
for it by number to see it. The configuration is record 0; the lines of the
news and of the messages count from 0, in the order they were written.

What is shown:
  texts       in double quotes (a quote inside as \"); a byte that is not
              printable ASCII as \xNN
  numbers     in decimal; the game's 6-byte reals and the doubles exactly
  blocks      bytes the game keeps for itself, in hex, or "(N zero bytes)"
  owners      FOWNER and MOWNER of a sector, OWNER of a planet or a ship and
              the recipient TTO of a message, followed by what the code
              means: "nobody", "player 7", "corporation 3", "mercenary",
              "Murvendi" (the race) or "special owner -5"
  senders     TFROM of a message: "Federation", "board computer",
              "deployed fighters", "Murvendi", "continued" (the line goes
              on with the message before it) or "player 7"
The news and the messages are shown as lines: number, time and date, for a
message its recipient and sender, then the text with the game's display
codes (~1, ~2, ...) as they are stored.

--json prints one JSON document instead:
  {"file":"QXSECT.DAT","type":"SECTDATA","record_size":128,
   "records_in_file":1001,"records":[
   {"record":1,"fields":{"NEBULA":"...","WARP1":2,...},
    "explain":{"FOWNER":"player 7","MOWNER":"nobody"}}, ...]}
Field names are the layout's names; texts are strings, each byte of the
board's character set one character U+0000 to U+00FF; numbers are numbers;
blocks are strings of hex digits; "explain" holds the owner and sender codes
in words, as above. One record to a line.

Exit codes:
  0  shown
  1  the file is missing, unreadable or truncated (not a whole number of
     records), or the records asked for are not in it (the message says)
  2  a wrong command line

Examples:
  murvendi-tool show /bbs/quexar sectors 1-10
  murvendi-tool show /bbs/quexar config
  murvendi-tool show /bbs/quexar messages --json > messages.json
)HELP";

namespace {

struct What {
  const char* name;
  const char* file;
  std::uint32_t first;  // the first record of "all"
  bool lines;           // news and messages: shown as lines
};

// Where first is 1, record 0 is skipped by "all" but can still be asked for by number. Where it is
// 0, record 0 is ordinary content.
constexpr What kWhats[] = {
    {"users", QXUSER_DAT, 1, false},       {"ships", QXSHIP_DAT, 1, false},  {"sectors", QXSECT_DAT, 1, false},
    {"planets", QXPLAN_DAT, 1, false},     {"race-ships", MURVENDI_DAT, 1, false},
    {"config", QXCFIG_DAT, 0, false},      {"news", QXOPENG_DAT, 0, true},   {"messages", QXSMF_DAT, 0, true},
};

struct Request {
  std::string dir;
  // Points into the static table kWhats, so it stays valid for as long as the program runs.
  const What* what = nullptr;
  // Set together or not at all; a single record number is stored as a range of one.
  std::optional<std::uint32_t> from, to;  // unset: all
  bool json = false;
};

// text is the piece to parse and records the whole argument, so the message quotes what was typed:
// for "10-x" it shows "10-x", not "x". Numbers beyond 32 bits are refused here instead of being
// cut short.
std::uint32_t record_number(const std::string& text, const std::string& records) {
  auto n = parse_whole(text);
  if (!n || *n > 0xFFFFFFFFull) {
    throw UsageError{"RECORDS must be a record number, a range A-B or all, not '" + records + "'"};
  }
  return static_cast<std::uint32_t>(*n);
}

// WHAT and RECORDS, once the command line has been read.
Request request_for(const std::string& dir, const std::string& what_name, const std::optional<std::string>& records,
                    bool json) {
  Request request;
  request.dir = dir;
  request.json = json;
  for (const What& what : kWhats) {
    if (what_name == what.name) request.what = &what;
  }
  if (!request.what) {
    throw UsageError{"WHAT must be one of users, ships, sectors, planets, race-ships, config, news, messages, not '" +
                     what_name + "'"};
  }
  // "all" leaves the range unset, exactly as if RECORDS had been omitted.
  if (records && *records != "all") {
    const std::string& rec = *records;
    std::size_t dash = rec.find('-');
    if (dash == std::string::npos) {
      request.from = request.to = record_number(rec, rec);
    } else {
      request.from = record_number(rec.substr(0, dash), rec);
      request.to = record_number(rec.substr(dash + 1), rec);
      // Equal ends are accepted, so 7-7 means the same as 7. show() relies on this order and
      // checks only the upper end against the file.
      if (*request.from > *request.to) throw UsageError{"the range " + rec + " runs backwards"};
    }
  }
  return request;
}

// The records of one file, read in blocks.
class Records {
 public:
  // Opens the file and counts its records, throwing ToolError if it cannot be opened or measured,
  // or if its size is not a multiple of the record size. For 128-byte records, 1,280 bytes make 10
  // records and 1,300 are refused. info is kept by reference and must outlive the object.
  Records(const std::string& name, const RecordInfo& info) : name_(name), info_(info) {
    int e = Env::Default()->open(name, OpenMode::ReadOnly, &file_);
    if (e != 0) throw ToolError{"cannot open " + name + ": " + error_words(e)};
    std::uint64_t bytes = 0;
    e = file_->size(&bytes);
    if (e != 0) throw ToolError{"cannot get the size of " + name + ": " + error_words(e)};
    if (bytes % info.size != 0) {
      throw ToolError{name + " is truncated or not a " + info.type + " file: its " + std::to_string(bytes) +
                      " bytes are not a whole number of " + std::to_string(info.size) + "-byte records"};
    }
    count_ = bytes / info.size;
  }

  std::uint64_t count() const { return count_; }

  // Returns record n from the buffer, loading a block that starts at n if it is not there. n must
  // be below count(). The pointer is good until the next call, which may refill the buffer.
  const unsigned char* get(std::uint64_t n) {
    if (n < first_ || n >= first_ + held_) {
      // As many whole records as fit in 64 KiB, and at least one even if a record were larger.
      // With 128-byte records that is 512: in a file of 1,001, reading from record 1 loads 1 to
      // 512, then 513 to 1000.
      std::uint64_t per_block = std::max<std::uint64_t>(1, 65536 / info_.size);
      held_ = std::min<std::uint64_t>(per_block, count_ - n);
      buf_.resize(static_cast<std::size_t>(held_ * info_.size));
      std::size_t got = 0;
      int e = file_->read_at(n * info_.size, buf_.data(), buf_.size(), &got);
      if (e != 0 || got != buf_.size()) {
        // The buffer no longer matches the block it held before, so it is marked empty; otherwise
        // a later call could return wrong bytes for the old range.
        held_ = 0;
        throw ToolError{"cannot read record " + std::to_string(n) + " of " + name_ + ": " +
                        (e != 0 ? error_words(e) : std::string("the file got shorter"))};
      }
      // Moved only after a full read, so first_ and held_ describe what is really in the buffer.
      first_ = n;
    }
    return buf_.data() + static_cast<std::size_t>((n - first_) * info_.size);
  }

 private:
  std::string name_;
  const RecordInfo& info_;
  std::unique_ptr<File> file_;
  std::uint64_t count_ = 0;
  std::vector<unsigned char> buf_;
  std::uint64_t first_ = 0, held_ = 0;
};

void show_record_text(std::ostream& out, const RecordInfo& info, std::uint64_t n, const unsigned char* rec) {
  std::size_t width = 0;
  // A first pass finds the longest field name, so that the second can pad the names to one column
  // with two spaces between name and value.
  for (const FieldInfo& f : info.fields) width = std::max(width, std::string_view(f.name).size());
  out << "\nrecord " << n << "\n";
  for (const FieldInfo& f : info.fields) {
    std::string name = f.name;
    name.resize(width + 2, ' ');
    out << "  " << name << field_display(info, f, rec) << "\n";
  }
}

void show(const Request& request, std::ostream& out) {
  const What& what = *request.what;
  const RecordInfo* info = record_info_for_file(what.file);
  if (!info) throw ToolError{std::string("no layout for ") + what.file};
  check_game_directory(request.dir);
  std::string name = operator_path(request.dir, what.file);
  Records records(name, *info);
  std::uint64_t count = records.count();

  // The test for an empty file matters because count is unsigned: 0 - 1 would wrap to a huge last
  // record.
  std::uint64_t from = what.first, to = count == 0 ? 0 : count - 1;
  // True for an empty file, and for one that holds only the record 0 that "all" leaves out.
  bool none = count <= what.first;
  if (request.from) {
    if (count == 0) throw ToolError{name + " holds no records"};
    // Only the upper end needs checking, as request_for has made sure that from is not above it.
    if (*request.to >= count) {
      throw ToolError{name + " holds records 0 to " + std::to_string(count - 1) + "; there is no record " +
                      std::to_string(*request.to)};
    }
    from = *request.from;
    to = *request.to;
    // A record asked for by number is shown even when it is the record 0 that "all" skips.
    none = false;
  } else if (count == 0 && !what.lines) {
    // Only the record files are refused when empty. For the news and the messages an empty file is
    // a normal state, reported below as no lines.
    throw ToolError{name + " is empty: it has not even a record 0"};
  }

  if (request.json) {
    JsonWriter json(out);
    json.begin_object();
    json.field("file", what.file);
    json.field("type", info->type);
    json.field("record_size", static_cast<std::int64_t>(info->size));
    json.field("records_in_file", static_cast<std::int64_t>(count));
    json.key("records");
    json.begin_array();
    // With none set, from and to do not describe records that exist: an empty news file has 0 to
    // 0. Skipping the loop keeps get() from being asked for a missing record and leaves an empty
    // array.
    if (!none) {
      for (std::uint64_t n = from; n <= to; ++n) record_json(json, *info, n, records.get(n));
      json.newline();
    }
    json.end_array();
    json.end_object();
    out << "\n";
    return;
  }

  if (none) {
    out << name << ": " << (what.lines ? "no lines" : "no records besides record 0") << "\n";
    return;
  }
  out << name << " (" << info->type << ", " << info->size << " bytes a record, "
      << count_of(static_cast<std::size_t>(count), "record", "records") << "): ";
  // Names a single record when the range has one, so 12 gives "record 12" and not "records 12 to
  // 12".
  if (to != from) {
    out << (what.lines ? "lines " : "records ") << from << " to " << to;
  } else {
    out << (what.lines ? "line " : "record ") << from;
  }
  out << "\n";
  if (what.lines) out << "\n";
  // to is inclusive, and each record is formatted before the next get() can replace the buffer
  // behind its pointer.
  for (std::uint64_t n = from; n <= to; ++n) {
    if (what.lines) {
      out << message_line_text(*info, n, records.get(n)) << "\n";
    } else {
      show_record_text(out, *info, n, records.get(n));
    }
  }
}

}  // namespace

int show_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir, what, records;
  bool json = false;
  CommandLine command_line("show", kShowHelp);
  command_line.positional("DIR", dir, "DIR, the game directory, is needed");
  command_line.positional("WHAT", what, "WHAT, the file to show, is needed");
  // No message is given because RECORDS may be left out; request_for then takes it to mean all.
  command_line.positional("RECORDS", records, nullptr);
  command_line.flag("json", json);
  // A code means the run ends here. Past this line the two required positionals have values, which
  // the dereferences below depend on.
  if (auto code = command_line.parse(args, out, err)) return *code;
  Request request;
  try {
    request = request_for(*dir, *what, records, json);
  } catch (const UsageError& e) {
    // Handled apart from the failures of show() below, so that a wrong WHAT or RECORDS ends like
    // any other wrong command line.
    return command_line.usage_failure(err, e.message);
  }
  return run_telling_failures("show", err, [&] {
    show(request, out);
    return 0;
  });
}

}  // namespace murvendi::tools
