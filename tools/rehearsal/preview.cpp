/*
 * Runs the nightly procedure on a scratch copy of a game directory and reports what it changed.
 * preview_command turns the arguments into PreviewOptions, and run_preview collects the warnings,
 * makes the copy, runs the night on it and compares the copy with the real game. The differences
 * are sorted into news, personal messages and other changes in a Preview, which print_preview or
 * print_preview_json then shows. The order matters: the warnings and the comparison read the real
 * directory, which is held from before the first reading until run_preview returns. The exit code
 * depends on both the scratch night and the warnings about the real one.
 */
#include "rehearsal/preview.h"

#include "command/tool_command_line.h"
#include "hostdata/records.h"
#include "command/json.h"
#include "command/tool_failures.h"
#include "command/plain_text.h"
#include "gamefiles/record_text.h"

#include <tuple>

namespace murvendi::tools {

// The exit codes listed here are those of preview_command and preview_stopped, and the description
// of --force matches the "!" that run_preview adds. They have to be kept in step.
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

// Record images are kept in strings, while the field functions take unsigned bytes. The pointer is
// into s itself, so it is good just as long as that string lives unchanged.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// A line added to the news or to the personal messages.
bool posted_to(const Change& change, const char* file) {
  // The order of the tests matters: info may be null and is looked at before it is used. The
  // string_view makes this a comparison of the names' text, not of two pointers.
  return change.kind == Change::RECORD_ADDED && change.info && std::string_view(change.info->file) == file;
}

// The underline has one dash for each byte of the title, which fits as long as titles are plain
// ASCII.
void heading(std::ostream& out, const std::string& title) {
  out << "\n" << title << "\n" << std::string(title.size(), '-') << "\n";
}

}  // namespace

// Throws when the directory cannot be used or compared. A night that stops early is no failure
// here: its exit code, log and console are returned in the Preview like those of a full night.
Preview run_preview(const PreviewOptions& options) {
  Preview preview;
  preview.options = options;
  preview.args = options.night.args;
  // Added just when the operator has not given "!" already, so that it does not appear twice in
  // the command line shown. The arguments are copied first, and options.night stays as it was
  // parsed.
  if (options.force && !options.night.FORCE) preview.args.push_back("!");
  const std::string dir = options.game_dir.string();
  check_game_directory(dir);
  // The real game is read three times: for the warnings, the copy and the
  // comparison; no night may rewrite it in between.
  std::unique_ptr<FileLock> held = hold_game(options.game_dir);
  // Taken from the real directory, as they concern the real night; the copy could not show, for
  // example, that a game file may not be written.
  preview.warnings = night_warnings(dir, options.settings, options.night);
  // The names given last are those the operator knows, so that messages need not show the scratch
  // copy's path. Without a configuration file the built-in defaults are named in its place.
  ScratchGame game(options.game_dir, options.settings.text, options.scratch_at,
                   OperatorNames{dir, options.settings.config_file.value_or("(the built-in defaults)")});
  ScratchEnv env;
  // The night starts from the same time that the printers show, not from a second reading of the
  // clock.
  env.clock = options.clock;
  preview.night = run_scratch_night(game, env, options.seed, preview.args);
  std::vector<Change> changes;
  try {
    // Must happen while game is still in scope, because the scratch copy does not outlast it.
    changes = diff_game_dirs(options.game_dir, game.game());
  } catch (const std::exception& e) {
    throw ToolError{std::string("cannot compare the copy with the game: ") + e.what()};
  }
  std::string last_record;
  for (Change& change : changes) {
    // Whether a change is news or a message is settled before it is moved, as it must not be read
    // afterwards. Such lines count neither as changed fields nor as changed records.
    if (posted_to(change, QXOPENG_DAT)) {
      preview.news.push_back(std::move(change));
    } else if (posted_to(change, QXSMF_DAT)) {
      preview.messages.push_back(std::move(change));
    } else {
      if (change.kind == Change::FIELD) {
        ++preview.changed_fields;
        // Counts a record when it differs from that of the field change before, which relies on
        // the fields of one record coming together. Changes in record 5, 5 and 7 of one file give
        // three fields in two records. The file name is part of the key, so record 5 of another
        // file counts separately.
        std::string record = change.file + "#" + std::to_string(change.record);
        if (record != last_record) ++preview.changed_records;
        last_record = record;
      }
      preview.changes.push_back(std::move(change));
    }
  }
  return preview;
}

// Either reason is enough: the scratch night may reach its end although a warning says that the
// real one would stop.
bool preview_stopped(const Preview& preview) { return preview.night.exit_code != 0 || any_stops(preview.warnings); }

void print_preview(const Preview& preview, std::ostream& out) {
  const PreviewOptions& options = preview.options;
  print_warnings(preview.warnings, out);
  out << "Preview of tonight's run on a scratch copy of " << options.game_dir.string() << "\n";
  out << "  configuration: " << options.settings.source << "\n";
  out << "  clock:         " << clock_text(options.clock) << "\n";
  out << "  seed:          " << preview.night.seed;
  // The seed printed is the one the night used; the option just decides the wording. The test is
  // whether a seed was given, so --seed 0 counts as given.
  if (options.seed) {
    out << " (--seed)\n";
  } else {
    out << " (from the clock, as the nightly run seeds it; repeat this preview with --seed " << preview.night.seed << ")\n";
  }
  // Shows preview.args, not the operator's own arguments, so a "!" that came from --force is seen
  // here.
  out << "  command line:  " << night_command_line(preview.args) << "\n";

  heading(out, "Run log");
  for (const std::string& line : preview.night.log) out << printable_text(line, false) << "\n";
  // Shown for a night that stopped early, when it holds the reason; otherwise it would repeat the
  // run log.
  if (preview.night.exit_code != 0) {
    heading(out, "Console");
    for (const std::string& line : preview.night.console) out << printable_text(line, false) << "\n";
  }

  // The counts cover changed fields and the records they belong to. Added or removed records and
  // whole-file changes are listed below without being counted.
  heading(out, "Changes (" + count_of(preview.changed_fields, "field", "fields") + " in " +
                   count_of(preview.changed_records, "record", "records") + ", news and messages below)");
  for (const Change& change : preview.changes) {
    std::string where = change.file + " record " + std::to_string(change.record);
    // The kind decides which members of the change may be used: a field change has info, field and
    // both record images, an added record has info and the image after, and added lines have just
    // their text. The whole-file kinds use the file name alone.
    switch (change.kind) {
      case Change::FIELD:
        out << where << "  " << change.field->name << ": " << field_display(*change.info, *change.field, bytes(change.before)) << " -> "
            << field_display(*change.info, *change.field, bytes(change.after)) << "\n";
        break;
      case Change::RECORD_ADDED:
        out << where << " added:\n";
        for (const FieldInfo& f : change.info->fields) out << "    " << f.name << "  " << field_display(*change.info, f, bytes(change.after)) << "\n";
        break;
      case Change::RECORD_REMOVED: out << where << " removed\n"; break;
      case Change::LINES_ADDED:
        out << change.file << ": " << count_of(change.lines.size(), "line", "lines") << " added\n";
        for (const std::string& line : change.lines) out << "    " << printable_text(line, false) << "\n";
        break;
      case Change::FILE_CHANGED: out << change.file << ": changed\n"; break;
      case Change::FILE_ADDED: out << change.file << ": created\n"; break;
      case Change::FILE_REMOVED: out << change.file << ": removed\n"; break;
    }
  }
  if (preview.changes.empty()) out << "(none)\n";

  // Holds pointers to the two lists, so that building this small table does not copy the changes.
  for (const auto& [lines, title, file] : {std::tuple{&preview.news, "News posted", QXOPENG_DAT},
                                           std::tuple{&preview.messages, "Personal messages posted", QXSMF_DAT}}) {
    heading(out, std::string(title) + " (" + count_of(lines->size(), "line", "lines") + ", " + file + ")");
    if (lines->empty()) out << "(none)\n";
    // info can be used without a test, because posted_to lets no change without it into these
    // lists.
    for (const Change& line : *lines) out << message_line_text(*line.info, line.record, bytes(line.after)) << "\n";
  }

  out << "\n";
  if (preview.night.exit_code == 0) {
    out << "The night ran to its end (exit code 0). " << options.game_dir.string() << " was only read.\n";
  } else {
    out << "The night stopped early with exit code " << preview.night.exit_code << " (see the console above). "
        << options.game_dir.string() << " was only read.\n";
  }
  // Printed apart from the result above, which speaks of the scratch night; the two can disagree.
  if (any_stops(preview.warnings)) out << "The real night would stop: see the warnings at the top.\n";
}

// Carries the same findings as print_preview, but with raw values beside the explained ones, so
// that a program need not take the text apart.
void print_preview_json(const Preview& preview, std::ostream& out) {
  const PreviewOptions& options = preview.options;
  JsonWriter json(out);
  json.begin_object();
  json.field("game", options.game_dir.string());
  configuration_json(json, options.settings);
  warnings_json(json, preview.warnings);
  json.field("clock", clock_text(options.clock));
  json.field("seed", preview.night.seed);
  json.field("seed_from", options.seed ? "option" : "clock");
  value_lines(json, "arguments", preview.args);
  json.field("exit_code", preview.night.exit_code);
  value_lines(json, "run_log", preview.night.log, true);
  // The console repeats the run log, but for a night that stopped early
  // it holds the reason.
  if (preview.night.exit_code != 0) value_lines(json, "console", preview.night.console, true);
  json.key("changes");
  json.begin_array();
  for (const Change& change : preview.changes) {
    json.newline();
    json.begin_object();
    json.field("file", change.file);
    // All changes have "file"; the keys that follow depend on the kind, and a reader can tell the
    // kind by them.
    switch (change.kind) {
      case Change::FIELD: {
        json.field("record", static_cast<std::int64_t>(change.record));
        json.field("field", change.field->name);
        json.key("old");
        field_json(json, *change.field, bytes(change.before));
        json.key("new");
        field_json(json, *change.field, bytes(change.after));
        std::string old_code = code_text(*change.info, *change.field, bytes(change.before));
        // An empty text means that there is nothing to explain in this field. The old value
        // decides for both, so the two keys appear together or not at all.
        if (!old_code.empty()) {
          json.field("old_explain", old_code);
          json.field("new_explain", code_text(*change.info, *change.field, bytes(change.after)));
        }
        break;
      }
      case Change::RECORD_ADDED:
        json.key("added");
        record_json(json, *change.info, change.record, bytes(change.after));
        break;
      case Change::RECORD_REMOVED:
        json.field("removed", static_cast<std::int64_t>(change.record));
        break;
      case Change::LINES_ADDED:
        value_lines(json, "lines_added", change.lines);
        break;
      case Change::FILE_CHANGED:
      case Change::FILE_ADDED:
      case Change::FILE_REMOVED:
        // Three kinds share this branch and differ in the word alone.
        json.field("file_change", change.kind == Change::FILE_CHANGED ? "changed" : change.kind == Change::FILE_ADDED ? "created" : "removed");
        break;
    }
    json.end_object();
  }
  json.newline();
  json.end_array();
  for (const auto& [lines, key] : {std::pair{&preview.news, "news"}, std::pair{&preview.messages, "messages"}}) {
    // Gives the line twice, as the readable text and as the fields of its record.
    object_lines(json, key, *lines, [&](const Change& line) {
      json.field("text", message_line_text(*line.info, line.record, bytes(line.after)));
      json.key("line");
      record_json(json, *line.info, line.record, bytes(line.after));
    });
  }
  json.end_object();
  out << "\n";
}

int preview_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir, config;
  std::vector<std::string> night_args;
  std::optional<std::uint32_t> seed;
  bool force = false, json = false;
  CommandLine command_line("preview", kPreviewHelp);
  command_line.positional("DIR", dir, "DIR, the game directory, is needed");
  // Takes what is left after DIR, such as "+", a sector number or "!". These are not judged here
  // but by take_night_arguments below.
  command_line.rest(night_args);
  command_line.text("config", config);
  command_line.flag("force", force);
  // The bounds are those of a 32-bit unsigned number, so an accepted value fits seed without being
  // cut.
  command_line.whole("seed", 0, 0xFFFFFFFFull, seed);
  command_line.flag("json", json);
  if (auto code = command_line.parse(args, out, err)) return *code;
  PreviewOptions options;
  // Can come only after parse, which fills night_args. Both calls report to err themselves and end
  // the command before the game directory is touched.
  if (auto code = take_night_arguments(command_line, night_args, options.night, err)) return *code;
  return run_telling_failures("preview", err, [&] {
    options.game_dir = *dir;
    // Needs the parsed night arguments: an ".ext" among them gives CFG_EXT, which has a say in
    // which configuration is read.
    options.settings = settings_for(config, options.night.CFG_EXT);
    options.force = force;
    options.seed = seed;
    // Read once and kept in the options, so that the night and the printed clock line agree.
    options.clock = Env::Default()->now();
    Preview preview = run_preview(options);
    if (json) {
      print_preview_json(preview, out);
    } else {
      print_preview(preview, out);
    }
    // The report is printed in full before this, so exit code 3 still comes with the log and the
    // changes made up to the stop.
    return preview_stopped(preview) ? 3 : 0;
  });
}

}  // namespace murvendi::tools
