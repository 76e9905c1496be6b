#include "preview.h"

#include "command_line.h"
#include "hostdata/records.h"
#include "json.h"
#include "night_command.h"
#include "record_text.h"

#include <tuple>

namespace murvendi::tools {

const char* const kPreviewHelp =
    R"HELP(Usage: murvendi-tool preview DIR [ARGS] [--config FILE] [--force] [--seed S] [--json]

Shows what tonight's run of MURVENDI would do to the game in DIR, without
doing it: the whole nightly procedure, exactly the code of murvendi, runs on
a scratch copy of every file of DIR. Then it prints
  - first, warnings of what would make the real night stop or lose
    something: a missing QXCFIG.DAT or other game file, a missing news or
    message file, a game file that you cannot write,
  - the run log of that night,
  - every change it made, field by field: file, record, field name, old
    value and new value, owner codes explained as 'show' explains them,
  - the lines it posted to the daily news and the personal messages, and
  - whether the night ran to its end.
Paths are named as you gave them, never by the scratch copy's name. The
copy is removed afterwards. DIR itself is only read; nothing is written
beside it, and a read-only game directory previews as well.

ARGS are murvendi's own arguments, with the same meaning and the same
errors: "+" posts the one-time announcement (and raids), a sector number
from 1 to 5000 moves the race's home world there, "!" raids without the
daily roll, ".ext" reads the configuration file with that extension.

Options:
  --config FILE  the configuration to use (default: the one murvendi beside
                 murvendi-tool reads, murvendi.cfg next to it; with neither,
                 the built-in defaults, which the output says); its QXPATH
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
  3  the night stopped early (its exit code and console are shown), or a
     warning says that the real night would stop

Examples:
  murvendi-tool preview /srv/bbs/quexar --force --seed 42
  murvendi-tool preview /srv/bbs/quexar +       the first night, with the announcement
  murvendi-tool preview /srv/bbs/quexar 100 !   the home world moves to sector 100
)HELP";

namespace {

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// A line added to the news or to the personal messages.
bool posted_to(const Change& change, const char* file) {
  return change.kind == Change::RECORD_ADDED && change.info && std::string_view(change.info->file) == file;
}

std::string command_line(const Preview& p) {
  std::string s = "murvendi";
  for (const std::string& a : p.args) s += " " + a;
  return s;
}

void heading(std::ostream& out, const std::string& title) {
  out << "\n" << title << "\n" << std::string(title.size(), '-') << "\n";
}

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Preview run_preview(const PreviewOptions& options) {
  Preview p;
  p.options = options;
  p.args = options.night.args;
  if (options.force && !options.night.FORCE) p.args.push_back("!");
  const std::string dir = options.game_dir.string();
  check_game_directory(dir);
  p.warnings = night_warnings(dir, options.settings, options.night);
  ScratchGame game(options.game_dir, options.settings.text, options.scratch_at,
                   OperatorNames{dir, options.settings.config_file.value_or("(the built-in defaults)")});
  ScratchEnv env;
  env.clock = options.clock;
  p.night = run_scratch_night(game, env, options.seed, p.args);
  std::vector<Change> changes;
  try {
    changes = diff_game_dirs(options.game_dir, game.game());
  } catch (const std::exception& e) {
    throw ToolError{std::string("cannot compare the copy with the game: ") + e.what()};
  }
  std::string last_record;
  for (Change& change : changes) {
    if (posted_to(change, QXOPENG_DAT)) {
      p.news.push_back(std::move(change));
    } else if (posted_to(change, QXSMF_DAT)) {
      p.messages.push_back(std::move(change));
    } else {
      if (change.kind == Change::FIELD) {
        ++p.changed_fields;
        std::string record = change.file + "#" + std::to_string(change.record);
        if (record != last_record) ++p.changed_records;
        last_record = record;
      }
      p.changes.push_back(std::move(change));
    }
  }
  return p;
}

bool preview_stopped(const Preview& p) { return p.night.exit_code != 0 || any_stops(p.warnings); }

void print_preview(const Preview& p, std::ostream& out) {
  const PreviewOptions& o = p.options;
  print_warnings(p.warnings, out);
  out << "Preview of tonight's run on a scratch copy of " << o.game_dir.string() << "\n";
  out << "  configuration: " << o.settings.source << "\n";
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

  heading(out, "Changes (" + count_of(p.changed_fields, "field", "fields") + " in " +
                   count_of(p.changed_records, "record", "records") + ", news and messages below)");
  for (const Change& c : p.changes) {
    std::string where = c.file + " record " + std::to_string(c.record);
    switch (c.kind) {
      case Change::FIELD:
        out << where << "  " << c.field->name << ": " << field_display(*c.info, *c.field, bytes(c.before)) << " -> "
            << field_display(*c.info, *c.field, bytes(c.after)) << "\n";
        break;
      case Change::RECORD_ADDED:
        out << where << " added:\n";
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
  if (p.changes.empty()) out << "(none)\n";

  for (const auto& [lines, title, file] : {std::tuple{&p.news, "News posted", QXOPENG_DAT},
                                           std::tuple{&p.messages, "Personal messages posted", QXSMF_DAT}}) {
    heading(out, std::string(title) + " (" + count_of(lines->size(), "line", "lines") + ", " + file + ")");
    if (lines->empty()) out << "(none)\n";
    for (const Change& line : *lines) out << message_line_text(*line.info, line.record, bytes(line.after)) << "\n";
  }

  out << "\n";
  if (p.night.exit_code == 0) {
    out << "The night ran to its end (exit code 0). " << o.game_dir.string() << " was only read.\n";
  } else {
    out << "The night stopped early with exit code " << p.night.exit_code << " (see the console above). "
        << o.game_dir.string() << " was only read.\n";
  }
  if (any_stops(p.warnings)) out << "The real night would stop: see the warnings at the top.\n";
}

void print_preview_json(const Preview& p, std::ostream& out) {
  const PreviewOptions& o = p.options;
  JsonWriter w(out);
  w.begin_object();
  w.field("game", o.game_dir.string());
  w.key("configuration");
  if (o.settings.config_file) {
    w.string(*o.settings.config_file);
  } else {
    w.null();
  }
  w.field("configuration_source", o.settings.source);
  warnings_json(w, p.warnings);
  w.field("clock", clock_text(o.clock));
  w.field("seed", p.night.seed);
  w.field("seed_from", o.seed ? "option" : "clock");
  w.key("arguments");
  w.begin_array();
  for (const std::string& a : p.args) w.string(a);
  w.end_array();
  w.field("exit_code", p.night.exit_code);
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
    w.newline();
    w.begin_object();
    w.field("file", c.file);
    switch (c.kind) {
      case Change::FIELD: {
        w.field("record", static_cast<std::int64_t>(c.record));
        w.field("field", c.field->name);
        w.key("old");
        field_json(w, *c.field, bytes(c.before));
        w.key("new");
        field_json(w, *c.field, bytes(c.after));
        std::string old_code = code_text(*c.info, *c.field, bytes(c.before));
        if (!old_code.empty()) {
          w.field("old_explain", old_code);
          w.field("new_explain", code_text(*c.info, *c.field, bytes(c.after)));
        }
        break;
      }
      case Change::RECORD_ADDED:
        w.key("added");
        record_json(w, *c.info, c.record, bytes(c.after));
        break;
      case Change::RECORD_REMOVED:
        w.field("removed", static_cast<std::int64_t>(c.record));
        break;
      case Change::LINES_ADDED:
        w.key("lines_added");
        w.begin_array();
        for (const std::string& line : c.lines) w.string(line);
        w.end_array();
        break;
      case Change::FILE_CHANGED:
      case Change::FILE_ADDED:
      case Change::FILE_REMOVED:
        w.field("file_change", c.kind == Change::FILE_CHANGED ? "changed" : c.kind == Change::FILE_ADDED ? "created" : "removed");
        break;
    }
    w.end_object();
  }
  w.newline();
  w.end_array();
  for (const auto& [lines, key] : {std::pair{&p.news, "news"}, std::pair{&p.messages, "messages"}}) {
    object_lines(w, key, *lines, [&](const Change& line) {
      w.field("text", message_line_text(*line.info, line.record, bytes(line.after)));
      w.key("line");
      record_json(w, *line.info, line.record, bytes(line.after));
    });
  }
  w.end_object();
  out << "\n";
}

int preview_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir, config;
  std::vector<std::string> night_args;
  std::optional<std::uint32_t> seed;
  bool force = false, json = false;
  CommandLine command_line("preview", kPreviewHelp);
  command_line.positional("DIR", dir, "DIR, the game directory, is needed");
  command_line.rest(night_args);
  command_line.text("config", config);
  command_line.flag("force", force);
  command_line.whole("seed", 0, 0xFFFFFFFFull, seed);
  command_line.flag("json", json);
  if (auto code = command_line.parse(args, out, err)) return *code;
  PreviewOptions options;
  try {
    options.night = night_arguments(night_args);
  } catch (const UsageError& e) {
    return command_line.usage_failure(err, e.message);
  }
  return run_night_command("preview", err, [&] {
    options.game_dir = *dir;
    options.settings = settings_for(config, options.night.CFG_EXT);
    options.force = force;
    options.seed = seed;
    options.clock = Env::Default()->now();
    Preview preview = run_preview(options);
    if (json) {
      print_preview_json(preview, out);
    } else {
      print_preview(preview, out);
    }
    return preview_stopped(preview) ? 3 : 0;
  });
}

}  // namespace murvendi::tools
