/*
 * Runs the nightly procedure on a scratch copy of a game and reports what that night changed. The
 * command turns its arguments into PreviewOptions, run_preview makes the copy, runs the night and
 * compares the copy with the real game, and one of two printers shows the resulting Preview as
 * text or JSON. Both printers walk the same list of changes and set aside records added to the
 * news and message files, which get sections of their own. A night that stops early is still a
 * result to print, not an error of the preview.
 */
#include "preview.h"

#include "args.h"
#include "hostdata/records.h"
#include "json.h"
#include "night_command.h"
#include "record_text.h"

namespace murvendi::tools {

const char* const kPreviewHelp =
    R"HELP(Usage: murvendi-tool preview DIR [--config FILE] [--force] [--seed S] [--json]

Shows what tonight's run of MURVENDI would do to the game in DIR, without
doing it: the whole nightly procedure, exactly the code of murvendi, runs on
a scratch copy of every file of DIR. Then it prints
  - the run log of that night,
  - every change it made, field by field: file, record, field name, old
    value and new value, owner codes explained as 'show' explains them,
  - the lines it posted to the daily news and the personal messages, and
  - whether the night ran to its end.
The scratch copy is removed afterwards. DIR itself is only read; nothing is
written beside it, and a read-only game directory previews as well.

Options:
  --config FILE  the configuration to use (default: the one murvendi beside
                 murvendi-tool reads, murvendi.cfg next to it); its QXPATH
                 and LOGPATH are replaced by the scratch copy's
  --force        raid without the daily roll, as "murvendi !" does
  --seed S       seed the random generator with S (0 to 4294967295), for a
                 preview that can be repeated; without it the generator is
                 seeded from the clock as the nightly run seeds it, and the
                 seed used is printed
  --json         one JSON document instead of text
  --help         this text

The clock is the real one; the six-second pause of the announcement only
moves the night's own clock, so a preview never waits.

Exit codes:
  0  the night ran to its end ("...done.")
  1  the preview itself failed: DIR or the configuration could not be read,
     or the scratch copy could not be made (the message says)
  2  a wrong command line
  3  the night stopped early: its exit code and console are shown

Example:
  murvendi-tool preview /srv/bbs/quexar --force --seed 42
)HELP";

namespace {

// The command line as read. An absent config means the default file and an absent seed means the
// clock. When help is set, parsing stopped there and the other members may be incomplete.
struct Parsed {
  std::string dir;
  std::optional<std::string> config;
  bool force = false, json = false, help = false;
  std::optional<std::uint32_t> seed;
};

Parsed parse(const std::vector<std::string>& args) {
  Parsed p;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns before the directory is checked, so help works without a DIR.
    if (wants_help(a)) {
      p.help = true;
      return p;
    }
    if (a == "--force") {
      p.force = true;
    } else if (a == "--json") {
      p.json = true;
    } else if (is_option(a, "config")) {
      p.config = option_value(args, i, "config");
    } else if (is_option(a, "seed")) {
      // The upper limit is the largest 32-bit value, so the cast loses nothing.
      p.seed = static_cast<std::uint32_t>(whole_option(args, i, "seed", 0, 0xFFFFFFFFull));
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option '" + a + "'"};
    } else {
      positional.push_back(a);
    }
  }
  p.dir = game_dir_argument(positional);
  return p;
}

// True for changes to the news file or the personal message file. A change can come without record
// information, so the pointer is tested first; the names are compared as text, not as addresses.
bool is_message_file(const Change& c) {
  return c.info && (std::string_view(c.info->file) == QXOPENG_DAT || std::string_view(c.info->file) == QXSMF_DAT);
}

// Gives a view into the string and no copy; the pointer is good only while the string lives
// unchanged.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Collects the records added to one file, in the order of the change list. The pointers lead into
// p.changes, so the preview must outlive the result and stay unmodified. Changed fields and
// removed records of that file are not included; they stay in the general list of changes.
std::vector<const Change*> posted(const Preview& p, const char* file) {
  std::vector<const Change*> v;
  for (const Change& c : p.changes) {
    if (c.kind == Change::RECORD_ADDED && c.info && std::string_view(c.info->file) == file) v.push_back(&c);
  }
  return v;
}

std::string command_line(const Preview& p) {
  std::string s = "murvendi";
  for (const std::string& a : p.args) s += " " + a;
  return s;
}

void heading(std::ostream& out, const std::string& title) {
  out << "\n" << title << "\n" << std::string(title.size(), '-') << "\n";
}

// Only 1 takes the singular, so an empty list reads "0 lines".
std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Order matters here: the configuration is read first, so an unreadable one fails before anything
// is copied; then the game is held, copied, played on the copy and compared. The night's exit code
// is stored in the result and not thrown, so the changes of a night that stopped early are
// compared as well.
Preview run_preview(const PreviewOptions& options) {
  Preview p;
  p.options = options;
  if (options.force) p.args.push_back("!");
  std::string operator_config = read_whole_file(options.config_file);
  // The real game is read twice, for the copy and for the comparison.
  std::unique_ptr<FileLock> held = hold_game(options.game_dir);
  // The scratch copy must exist until the comparison below is done; it is a local object, so it
  // goes away on a normal return and on an exception alike.
  ScratchGame game(options.game_dir, operator_config, options.scratch_at);
  ScratchEnv env;
  env.clock = options.clock;
  p.night = run_scratch_night(game, env, options.seed, p.args);
  try {
    // The real game comes first and the copy second, which makes "before" the present state and
    // "after" the state following the night.
    p.changes = diff_game_dirs(options.game_dir, game.game());
  } catch (const std::exception& e) {
    throw ToolError{std::string("cannot compare the copy with the game: ") + e.what()};
  }
  return p;
}

// Writes the text report: the settings, the run log, the changes, the posted lines and the
// outcome. The seed in use is shown even when it came from the clock, so that the night can be
// repeated.
void print_preview(const Preview& p, std::ostream& out) {
  const PreviewOptions& o = p.options;
  out << "Preview of tonight's run on a scratch copy of " << o.game_dir.string() << "\n";
  out << "  configuration: " << o.config_file << "\n";
  out << "  clock:         " << clock_text(o.clock) << "\n";
  out << "  seed:          " << p.night.seed;
  if (o.seed) {
    out << " (--seed)\n";
  } else {
    out << " (from the clock, as the nightly run seeds it; repeat this preview with --seed " << p.night.seed << ")\n";
  }
  out << "  command line:  " << command_line(p) << "\n";

  heading(out, "Run log");
  for (const std::string& line : p.night.log) out << printable_text(line, false) << "\n";
  if (p.night.exit_code != 0) {
    heading(out, "Console");
    for (const std::string& line : p.night.console) out << printable_text(line, false) << "\n";
  }

  // Counts changed fields and the records they belong to. A record is counted when its key differs
  // from the one before, which relies on the changes of one record standing together: fields in
  // records 4, 4 and 7 of a file make 3 fields in 2 records.
  std::size_t fields = 0, records = 0;
  std::string last;
  for (const Change& c : p.changes) {
    if (c.kind != Change::FIELD) continue;
    ++fields;
    std::string key = c.file + "#" + std::to_string(c.record);
    if (key != last) ++records;
    last = key;
  }
  heading(out, "Changes (" + count_of(fields, "field", "fields") + " in " + count_of(records, "record", "records") +
                   ", news and messages below)");
  bool any = false;
  for (const Change& c : p.changes) {
    // Posted lines have their own sections below. They are skipped before any is set, so a night
    // that only posted lines shows "(none)" here.
    if (c.kind == Change::RECORD_ADDED && is_message_file(c)) continue;
    any = true;
    std::string where = c.file + " record " + std::to_string(c.record);
    switch (c.kind) {
      case Change::FIELD:
        out << where << "  " << c.field->name << ": " << field_display(*c.info, *c.field, bytes(c.before)) << " -> "
            << field_display(*c.info, *c.field, bytes(c.after)) << "\n";
        break;
      case Change::RECORD_ADDED:
        out << where << " added:\n";
        // An added record has no old values, so all its fields are listed from the new bytes.
        for (const FieldInfo& f : c.info->fields) out << "    " << f.name << "  " << field_display(*c.info, f, bytes(c.after)) << "\n";
        break;
      case Change::RECORD_REMOVED: out << where << " removed\n"; break;
      case Change::LINES_ADDED:
        out << c.file << ": " << count_of(c.lines.size(), "line", "lines") << " added\n";
        for (const std::string& line : c.lines) out << "    " << printable_text(line, false) << "\n";
        break;
      case Change::FILE_CHANGED: out << c.file << ": changed\n"; break;
      case Change::FILE_ADDED: out << c.file << ": created\n"; break;
      case Change::FILE_REMOVED: out << c.file << ": removed\n"; break;
    }
  }
  if (!any) out << "(none)\n";

  // The first of each pair selects the added records and is shown in the heading; the second is
  // the title.
  for (const auto& [file, title] : {std::pair{QXOPENG_DAT, "News posted"}, std::pair{QXSMF_DAT, "Personal messages posted"}}) {
    std::vector<const Change*> lines = posted(p, file);
    heading(out, std::string(title) + " (" + count_of(lines.size(), "line", "lines") + ", " + file + ")");
    if (lines.empty()) out << "(none)\n";
    for (const Change* c : lines) out << message_line_text(*c->info, c->record, bytes(c->after)) << "\n";
  }

  out << "\n";
  if (p.night.exit_code == 0) {
    out << "The night ran to its end (exit code 0). " << o.game_dir.string() << " was only read.\n";
  } else {
    out << "The night stopped early with exit code " << p.night.exit_code << " (see the console above). "
        << o.game_dir.string() << " was only read.\n";
  }
}

// Writes the same content as print_preview in one document. The object, array and key calls must
// stay balanced in each branch, since the writer sends its output straight to out.
void print_preview_json(const Preview& p, std::ostream& out) {
  const PreviewOptions& o = p.options;
  JsonWriter w(out);
  w.begin_object();
  w.key("game");
  w.string(o.game_dir.string());
  w.key("configuration");
  w.string(o.config_file);
  w.key("clock");
  w.string(clock_text(o.clock));
  w.key("seed");
  w.integer(p.night.seed);
  w.key("seed_from");
  w.string(o.seed ? "option" : "clock");
  w.key("arguments");
  w.begin_array();
  for (const std::string& a : p.args) w.string(a);
  w.end_array();
  w.key("exit_code");
  w.integer(p.night.exit_code);
  w.key("run_log");
  w.begin_array();
  for (const std::string& line : p.night.log) {
    w.newline();
    w.string(line);
  }
  w.end_array();
  // The console repeats the run log, but for a night that stopped early
  // it holds the reason (the paths named there are the scratch copy's).
  if (p.night.exit_code != 0) {
    w.key("console");
    w.begin_array();
    for (const std::string& line : p.night.console) {
      w.newline();
      w.string(line);
    }
    w.end_array();
  }
  w.key("changes");
  w.begin_array();
  for (const Change& c : p.changes) {
    if (c.kind == Change::RECORD_ADDED && is_message_file(c)) continue;
    w.newline();
    w.begin_object();
    w.key("file");
    w.string(c.file);
    switch (c.kind) {
      case Change::FIELD: {
        w.key("record");
        w.integer(static_cast<std::int64_t>(c.record));
        w.key("field");
        w.string(c.field->name);
        w.key("old");
        field_json(w, *c.field, bytes(c.before));
        w.key("new");
        field_json(w, *c.field, bytes(c.after));
        // The explanations are written as a pair and hang on the old value: if it has no
        // explanation text, neither key appears.
        std::string old_code = code_text(*c.info, *c.field, bytes(c.before));
        if (!old_code.empty()) {
          w.key("old_explain");
          w.string(old_code);
          w.key("new_explain");
          w.string(code_text(*c.info, *c.field, bytes(c.after)));
        }
        break;
      }
      case Change::RECORD_ADDED:
        w.key("added");
        record_json(w, *c.info, c.record, bytes(c.after));
        break;
      // Only the number of the removed record is given, not its former content.
      case Change::RECORD_REMOVED:
        w.key("removed");
        w.integer(static_cast<std::int64_t>(c.record));
        break;
      case Change::LINES_ADDED:
        w.key("lines_added");
        w.begin_array();
        for (const std::string& line : c.lines) w.string(line);
        w.end_array();
        break;
      // The three file changes share one key and differ only in its value.
      case Change::FILE_CHANGED:
      case Change::FILE_ADDED:
      case Change::FILE_REMOVED:
        w.key("file_change");
        w.string(c.kind == Change::FILE_CHANGED ? "changed" : c.kind == Change::FILE_ADDED ? "created" : "removed");
        break;
    }
    w.end_object();
  }
  w.newline();
  w.end_array();
  for (const auto& [file, key] : {std::pair{QXOPENG_DAT, "news"}, std::pair{QXSMF_DAT, "messages"}}) {
    // Unlike the text report, this gives both the readable line and the full record behind it.
    object_lines(w, key, posted(p, file), [&](const Change* c) {
      w.key("text");
      w.string(message_line_text(*c->info, c->record, bytes(c->after)));
      w.key("line");
      record_json(w, *c->info, c->record, bytes(c->after));
    });
  }
  w.end_object();
  out << "\n";
}

// Usage errors are settled before run_night_command starts, so they end with code 2 and nothing is
// read or copied.
int preview_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Parsed parsed;
  try {
    parsed = parse(args);
  } catch (const UsageError& e) {
    return usage_failure(err, "preview", e);
  }
  if (parsed.help) {
    out << kPreviewHelp;
    return 0;
  }
  return run_night_command("preview", err, [&] {
    PreviewOptions o;
    o.game_dir = parsed.dir;
    o.config_file = config_file_for(parsed.config);
    o.force = parsed.force;
    o.seed = parsed.seed;
    // The clock is read once and carried in the options, so the time printed is the one the night
    // was started with.
    o.clock = Env::Default()->now();
    Preview p = run_preview(o);
    if (parsed.json) {
      print_preview_json(p, out);
    } else {
      print_preview(p, out);
    }
    // The night's own exit code is not passed on, because 1 and 2 already stand for a failed
    // preview and a wrong command line. A night that ended with 1 makes the command return 3, and
    // the report shows the 1.
    return p.night.exit_code == 0 ? 0 : 3;
  });
}

}  // namespace murvendi::tools
