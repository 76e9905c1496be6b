/*
 * Builds a throwaway copy of a game and runs nights of the nightly program on it. The ScratchGame
 * constructor makes the root directory, copies the game into it, writes a configuration whose last
 * lines point at the copy, and prepares the table that turns the copy's names back into the
 * operator's. run_scratch_night then lets run_night work there with the caller's ScratchEnv and
 * gathers exit code, log lines, console and report. hold_game and hold_game_alone lock the real
 * game; such a lock has to be held while the constructor copies, or a night could change files
 * halfway through.
 */
#include "rehearsal/scratch_game.h"

#include <atomic>
#include <memory>
#include <system_error>

#include "run/night.h"
#include "hostdata/recfile.h"
#include "command/plain_text.h"
#include "platform/env.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "platform/real_path.h"
#include "platform/read_to_end.h"
#include "hostdata/records.h"
#include "run/config_reader.h"
#include "log/run_log_texts.h"
#include "run/run_main.h"
#include "text/format.h"

#ifdef _WIN32
#include <process.h>
#define MURVENDI_GETPID _getpid
#else
#include <unistd.h>
#define MURVENDI_GETPID getpid
#endif

namespace murvendi::tools {

namespace {

constexpr std::size_t kChunk = 65536;  // bytes a read

// The run log grows night by night: the lines from byte offset on, and
// the offset moved past them.
std::vector<std::string> lines_from(const fs::path& file, std::uint64_t* offset) {
  // When the log cannot be opened the offset stays as it was.
  std::unique_ptr<File> f;
  if (Env::Default()->open(file.string(), OpenMode::ReadOnly, &f) != 0) return {};  // the night had no run log
  std::string text;
  // A failed read ends the lines where it failed.
  static_cast<void>(read_to_end(*f, *offset, kChunk, text));
  f->close();
  *offset += text.size();
  return text_lines(text);
}

void copy_game(const fs::path& from, const fs::path& to) {
  check_game_directory(from.string());
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) {
    // The target is the root's game directory, so going up twice names the directory that holds
    // the root: for /tmp/a/game the message says /tmp.
    throw ToolError{"cannot copy " + from.string() + " into the temporary directory " +
                    to.parent_path().parent_path().string() + ": " + ec.message()};
  }
  // A read-only game copies into read-only files, which the night could not
  // rewrite; the copy is ours to write.
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The bits are added to those already there, so a copied directory keeps the search bit that
    // the walk and the night need.
    fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) throw ToolError{"cannot make " + it->path().string() + " writable: " + ec.message()};
  }
  if (ec) throw ToolError{"cannot read the copy " + to.string() + ": " + ec.message()};
}

// A configuration value loses its blanks and is cut at a semicolon and at
// 255 characters: a path like that cannot be named in it.
void check_nameable(const std::string& value) {
  // The cast keeps bytes above 127 positive; where char is signed they would compare as below 32,
  // and a path with accented letters would be refused.
  for (char c : value) {
    if (static_cast<unsigned char>(c) <= 32 || c == ';') {
      throw ToolError{"the scratch directory " + value +
                      " has a blank or a semicolon in its path, which a configuration file cannot hold; "
                      "point TMPDIR (TEMP on Windows) at a directory without"};
    }
  }
  // The limit is on the root alone: 200 leaves 55 characters below the cut at 255 for the game
  // directory and backslash that qxpath adds.
  if (value.size() > 200) throw ToolError{"the scratch directory's path is too long for a configuration file: " + value};
}

}  // namespace

std::string read_whole_file(const std::string& name, const std::optional<std::string>& shown) {
  const std::string& told = shown ? *shown : name;
  std::unique_ptr<File> f;
  int e = Env::Default()->open(name, OpenMode::ReadOnly, &f);
  if (e != 0) throw ToolError{"cannot open " + told + ": " + error_words(e)};
  std::string text;
  e = read_to_end(*f, 0, kChunk, text);
  if (e != 0) throw ToolError{"cannot read " + told + ": " + error_words(e)};
  f->close();
  return text;
}

std::string scratch_config_text(const std::string& operator_text, const std::string& qxpath,
                                const std::string& logpath) {
  // The reader stops at the first end-of-file mark (Ctrl-Z).
  std::string text = operator_text.substr(0, operator_text.find('\x1a'));
  // Without this a last line lacking its line end would run into the next setting: LOGPATH=X would
  // become LOGPATH=XQXPATH=... and QXPATH would not be set.
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  // The last value of a key wins.
  return text + "QXPATH=" + qxpath + "\r\nLOGPATH=" + logpath + "\r\n";
}

ScratchGame::ScratchGame(const fs::path& game_dir, const std::string& operator_config, std::optional<fs::path> at,
                         OperatorNames names) {
  std::error_code ec;
  if (at) {
    if (fs::exists(*at, ec)) throw ToolError{"the scratch directory " + at->string() + " exists already"};
    if (!fs::create_directories(*at, ec)) throw ToolError{"cannot create " + at->string() + ": " + ec.message()};
    root_ = *at;
    remove_ = false;
  } else {
    static std::atomic<int> counter{0};
    fs::path base = fs::temp_directory_path(ec);
    if (ec) throw ToolError{"no temporary directory for the scratch copy: " + ec.message()};
    for (;;) {
      fs::path p = base / ("murvendi-scratch-" + std::to_string(MURVENDI_GETPID()) + "-" + std::to_string(counter++));
      // A false result without an error means the name is taken, perhaps left by an earlier
      // process with the same number; the loop then tries the next counter value.
      if (fs::create_directory(p, ec)) {
        root_ = p;
        break;
      }
      if (ec) throw ToolError{"cannot create " + p.string() + ": " + ec.message()};
    }
  }
  // A constructor that throws gets no destructor call, so the temporary directory is removed here
  // before the error goes on. A directory the caller named is left with whatever was made in it.
  try {
    check_nameable(root_.string());
    copy_game(game_dir, game());
    std::string cfg = scratch_config_text(operator_config, qxpath(), root_.string());
    std::unique_ptr<File> f;
    int e = Env::Default()->open(config_name(), OpenMode::Create, &f);
    if (e == 0) e = f->write_at(0, cfg.data(), cfg.size());
    if (e == 0) e = f->close();
    if (e != 0) throw ToolError{"cannot write " + config_name() + ": " + error_words(e)};
  } catch (...) {
    if (remove_) fs::remove_all(root_, ec);
    throw;
  }
  // The night upper-cases the paths of its configuration.
  std::string game_shown = operator_path(names.game_dir.empty() ? game_dir.string() : names.game_dir, "");
  Config operator_cfg;
  parse_config_text(operator_config, operator_cfg);
  std::string root_dir = ADD_BACKSLASH(root_.string());
  // The night's line naming its game as found on disk names the copy's.
  std::string real_game = real_path(game().string());
  std::string real_operator_game = real_path(game_dir.string());
  // operator_named applies these pairs one after another, so the order matters. The root is the
  // beginning of the configuration and program names; replaced first, it would leave "(scratch
  // copy)" in front of the rest, and the longer names would no longer match. Upper-cased spellings
  // stand beside the plain ones because the search is case-sensitive.
  renames_ = {{real_game.empty() ? qxpath() : real_game, real_operator_game.empty() ? game_shown : real_operator_game},
              {UPSTRING(qxpath()), game_shown},
              {qxpath(), game_shown},
              {config_name(), names.config.empty() ? "the operator's configuration" : names.config},
              {program(), "murvendi"},
              {UPSTRING(root_dir), operator_cfg.LOGPATH},
              {root_dir, operator_cfg.LOGPATH},
              {UPSTRING(root_.string()), "(scratch copy)"},
              {root_.string(), "(scratch copy)"}};
}

std::string ScratchGame::operator_named(const std::string& line) const {
  std::string named = line;
  for (const auto& [from, to] : renames_) {
    // The search goes on after the text just put in, so an operator's name that contains the
    // copy's name is not replaced again without end.
    for (std::size_t at = named.find(from); at != std::string::npos; at = named.find(from, at + to.size())) {
      named.replace(at, from.size(), to);
    }
  }
  return named;
}

ScratchGame::~ScratchGame() {
  if (!remove_) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string ScratchGame::qxpath() const { return ADD_BACKSLASH(game().string()); }

std::uint32_t seed_from_clock(const ClockReading& clock) {
  ScratchEnv env;
  env.clock = clock;
  return EXT_RANDOMIZE(env).state;
}

NightOutcome run_scratch_night(const ScratchGame& game, ScratchEnv& env, std::optional<std::uint32_t> seed,
                               const std::vector<std::string>& args) {
  std::error_code ec;
  // The size before the night marks where its own lines begin, as earlier nights on the same copy
  // wrote to the same log.
  std::uint64_t offset = fs::exists(game.run_log(), ec) ? fs::file_size(game.run_log(), ec) : 0;
  if (ec) offset = 0;
  env.console.clear();
  env.program = game.program();

  NightOutcome o;
  // Taken before the run, because the night's waits move env.clock and the same call afterwards
  // could give another seed.
  o.seed = seed ? *seed : seed_from_clock(env.clock);
  Night night(env);
  // A scratch copy has nothing to lose in a power cut: no syncs (its
  // journal is written all the same).
  night.journal.durable = false;
  night.overrides.seed = seed;
  night.overrides.config_name = game.config_name();
  o.exit_code = run_night(night, args);
  o.log = lines_from(game.run_log(), &offset);
  o.console = env.console;
  for (std::string& line : o.log) line = game.operator_named(line);
  for (std::string& line : o.console) line = game.operator_named(line);
  o.cfg = night.cfg;
  o.STEAL_TYPE = night.report.loot.STEAL_TYPE;
  o.STEAL_AMOUNT = night.report.loot.STEAL_AMOUNT;
  o.STEAL_MURVENDI = night.report.loot.STEAL_MURVENDI;
  o.report = night.report;
  return o;
}

std::string clock_text(const ClockReading& c) {
  return calendar_date(c.year, c.month, c.day) + " " + clock_time(c.hour, c.minute, c.second);
}

std::unique_ptr<FileLock> hold_game(const fs::path& game_dir, unsigned wait_ms) {
  const std::string name = (game_dir / QXCFIG_DAT).string();
  constexpr unsigned kPoll = 100;
  // With wait_ms 5000 the lock is tried at 0, 100 and so on up to 5000, which makes 51 tries with
  // 50 sleeps between them. Any result but E_LOCK_HELD ends the loop.
  for (unsigned waited = 0;; waited += kPoll) {
    std::unique_ptr<FileLock> lock;
    if (Env::Default()->lock_shared(name, &lock) != E_LOCK_HELD) return lock;
    if (waited >= wait_ms) throw ToolError{game_held_line(game_dir.string())};
    Env::Default()->sleep_ms(kPoll);
  }
}

std::unique_ptr<FileLock> hold_game_alone(const fs::path& game_dir, unsigned wait_ms) {
  const std::string name = (game_dir / QXCFIG_DAT).string();
  constexpr unsigned kPoll = 100;
  std::unique_ptr<FileLock> lock;
  for (unsigned waited = 0;; waited += kPoll) {
    // After E_LOCK_SHARED the object from the last round is still here and is retried; after
    // E_LOCK_HELD it was dropped, so a new one is asked for.
    int r = lock ? lock->retry() : Env::Default()->lock(name, &lock);
    if (r != E_LOCK_HELD && r != E_LOCK_SHARED) {
      // An error other than contention gives the caller a null pointer, not an object that holds
      // no lock.
      if (r != 0) lock.reset();
      return lock;
    }
    // A night's place is not kept: it may be long, and it goes first.
    if (r == E_LOCK_HELD) lock.reset();
    if (waited >= wait_ms) throw ToolError{game_held_line(game_dir.string())};
    Env::Default()->sleep_ms(kPoll);
  }
}

std::uint64_t scratch_records(const ScratchGame& game, const char* file, std::size_t record_size) {
  std::string name = game.qxpath() + file;
  if (!Env::Default()->exists(name)) return 0;
  RecFile f(*Env::Default(), name, record_size, OpenMode::ReadOnly);
  std::uint64_t n = f.count();
  f.close();
  return n;
}

}  // namespace murvendi::tools
