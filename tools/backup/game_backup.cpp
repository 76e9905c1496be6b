/*
 * Copies a game directory into a new dated folder and puts such a folder back over the game. Both
 * commands read their arguments, find the game, take its lock and hold it while take_backup or
 * restore_backup works; those two take no lock themselves and rely on their caller for it. A
 * backup is built under a hidden name and renamed once complete. A restore checks the backup,
 * copies all files beside their places and only then replaces the game's files. Failures travel as
 * ToolError up to run_telling_failures in the command.
 */
#include "backup/game_backup.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "command/tool_command_line.h"
#include "hostdata/records.h"
#include "command/tool_failures.h"
#include "rehearsal/night_config.h"
#include "command/plain_text.h"
#include "platform/errors.h"
#include "journal/journal_file.h"
#include "rehearsal/scratch_game.h"
#include "text/format.h"
#include "command/tool_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#endif

namespace murvendi::tools {

// The text makes promises that take_backup keeps: the hidden name while copying, the pause when a
// name is taken, and the folder's path alone on the last line. A change there needs a change here.
const char* const kBackupHelp =
    R"HELP(Usage: murvendi-tool backup [DIR] DESTDIR [--program FILE]

Copies the game in DIR (default: the game directory that murvendi's
configuration names, QXPATH, as 'murvendi-tool config' shows it) into a new
folder DESTDIR/NAME-YYYYMMDD-HHMMSS: NAME is the game directory's own name,
the date and time are local. DESTDIR is made when missing; it must not lie
inside the game.

The copy is taken under the game's lock, as the other tools read the game:
a night that holds the game is waited for (5 seconds), and the backup never
holds half of a night's changes. Every file of the game directory is copied
as a night would find it, with its permissions and time; a journal of an
interrupted night (MURVENDI.JNL) is copied with the game and named in a
line. Every file is synced to the disk. The folder is built under a hidden
name (.NAME-YYYYMMDD-HHMMSS.partial) and gets its name only when complete,
so a folder of that name is always a whole backup; an existing folder is
never reused (a second backup within the same second waits for the next).

The last line printed is the new folder's full path, and nothing else, for
scripts. Backups are never removed by murvendi-tool: that is the nightly
wrapper's or the operator's job.

Take it while nobody plays: the game itself takes no lock.

Options:
  --program FILE  the murvendi whose configuration names the game (default:
                  the murvendi beside murvendi-tool)
  --help          this text

Exit codes:
  0  every file was copied and synced; the last line names the folder
  1  no backup: the game is held by a night, or a file could not be read,
     written or synced (the message says); nothing is left behind
  2  a wrong command line

Examples:
  murvendi-tool backup /srv/bbs/quexar /var/backups/murvendi
  murvendi-tool backup /var/backups/murvendi     the game of the configuration
)HELP";

// The record files named in this text are those of kRecordFiles, and the two lists have to stay
// the same.
const char* const kRestoreHelp =
    R"HELP(Usage: murvendi-tool restore BACKUP [DIR] [--program FILE]

Puts a backup made by 'murvendi-tool backup' back into the game directory
DIR (default: QXPATH of murvendi's configuration). It first checks that
BACKUP is a whole game: the game's record files QXCFIG.DAT, QXUSER.DAT,
QXSHIP.DAT, QXSECT.DAT, QXPLAN.DAT and MURVENDI.DAT, each whole records,
and every file that DIR holds now. Only then it copies the backup's files
over the game's, synced, holding the game's lock as a night does (waiting 5
seconds for a night or a tool to let go).

A journal of an interrupted night waiting in DIR (MURVENDI.JNL) belongs to
the game that is being replaced: it is removed, and a line says so; it is
never replayed over the restored files. A journal inside the backup comes
back with it, and the next night completes or discards it as it would have.

Restore only while the game is closed: nobody playing, no night due, the
board's game door taken down. If a restore is interrupted (a power cut), run
it again: it puts every file back once more.

Options:
  --program FILE  the murvendi whose configuration names the game (default:
                  the murvendi beside murvendi-tool)
  --help          this text

Exit codes:
  0  the game is the backup now
  1  nothing restored, or not all of it: BACKUP is no whole backup of this
     game, the game is held, or a file could not be written (the message
     says which)
  2  a wrong command line

Example:
  murvendi-tool restore /var/backups/murvendi/quexar-20270101-043000 /srv/bbs/quexar
)HELP";

namespace {

// The scratch files of a restore beside the ones they replace.
constexpr const char* kRestorePrefix = ".murvendi-restore-";

// 1048576 bytes: copy_synced moves a file in pieces of this size, so memory use does not grow with
// the file.
constexpr std::size_t kChunk = 1 << 20;

// Pads to two digits: 7 gives 07 and 12 stays 12. Meant for 0 to 99; a larger number comes out
// longer.
std::string two(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

// The key under which files of the backup and the game are matched, so that names differing only
// in case count as the same file. Subfolders stay in the key, with forward slashes on every
// platform.
std::string upper(const fs::path& p) { return UPSTRING(p.generic_string()); }

// Compares the whole relative path, so only a file directly in the game directory counts; one of
// the same name in a subfolder is an ordinary file.
bool is_journal(const fs::path& relative) { return UPSTRING(relative.generic_string()) == JOURNAL_NAME; }

// from's bytes into a new file to, synced; its permissions and time follow.
void copy_synced(const fs::path& from, const fs::path& to) {
  Env& env = *Env::Default();
  std::unique_ptr<File> in, out;
  int e = env.open(from.string(), OpenMode::ReadOnly, &in);
  if (e != 0) throw ToolError{"cannot open " + from.string() + ": " + error_words(e)};
  e = env.open(to.string(), OpenMode::Create, &out);
  if (e != 0) throw ToolError{"cannot create " + to.string() + ": " + error_words(e)};
  std::string buffer(kChunk, '\0');
  // Moves on by what was really read, so a short read is harmless; a read of 0 bytes is the end of
  // the file.
  for (std::uint64_t at = 0;;) {
    std::size_t got = 0;
    e = in->read_at(at, buffer.data(), buffer.size(), &got);
    if (e != 0) throw ToolError{"cannot read " + from.string() + ": " + error_words(e)};
    if (got == 0) break;
    e = out->write_at(at, buffer.data(), got);
    if (e != 0) throw ToolError{"cannot write " + to.string() + ": " + error_words(e)};
    at += got;
  }
  in->close();
  // Errors of sync and close count as failed writes, because a system may report a full or broken
  // disk only at this point.
  e = out->sync();
  if (e == 0) e = out->close();
  if (e != 0) throw ToolError{"cannot write " + to.string() + " to the disk: " + error_words(e)};
  std::error_code ec;
  // Set after the last write, which would otherwise change the time again. A failure here lands in
  // ec and does not fail the copy.
  fs::last_write_time(to, fs::last_write_time(from, ec), ec);
  fs::permissions(to, fs::status(from, ec).permissions(), ec);
}

// from's bytes over those of the existing file to, synced.
void rewrite_in_place(const fs::path& from, const fs::path& to) {
  // Read completely before the target is opened, so an unreadable source leaves the target as it
  // was.
  const std::string bytes = read_whole_file(from.string());
  std::unique_ptr<File> out;
  int e = Env::Default()->open(to.string(), OpenMode::Update, &out);
  if (e == 0) e = out->write_at(0, bytes.data(), bytes.size());
  // Needed when the old file was longer: writing 800 bytes over 1000 would leave 200 old bytes at
  // the end. Each step here runs only if the ones before it succeeded.
  if (e == 0) e = out->truncate(bytes.size());
  if (e == 0) e = out->sync();
  if (e == 0) e = out->close();
  if (e != 0) {
    throw ToolError{"cannot write " + to.string() + ": " + error_words(e) +
                    "; the game is only partly restored: run the restore again"};
  }
}

// On POSIX systems syncing a file does not secure its name; the directory that holds the name has
// to be synced too.
void sync_directory(const fs::path& dir) {
  int e = Env::Default()->sync_directory(dir.string() + "\\");
  if (e != 0) throw ToolError{"cannot write the names in " + dir.string() + " to the disk: " + error_words(e)};
}

// Renames a finished folder; never over an existing one. false when one
// of that name exists.
bool rename_new(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  // With no flags set, the move fails when the target exists instead of replacing it.
  if (::MoveFileExW(from.wstring().c_str(), to.wstring().c_str(), 0)) return true;
  DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return false;
  throw ToolError{"cannot rename " + from.string() + " to " + to.string() + ": error " + std::to_string(err)};
#else
  // A plain POSIX rename would silently replace an empty folder. RENAME_NOREPLACE has the kernel
  // check and rename in one step, so no other process can slip in a folder between the two.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST || errno == ENOTEMPTY) return false;
  throw ToolError{"cannot rename " + from.string() + " to " + to.string() + ": " +
                  std::error_code(errno, std::generic_category()).message()};
#endif
}

// Is inner the same as outer, or below it?
bool within(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components: /srv/game2 is not within /srv/game, though the text begins
  // alike. Nothing is resolved here, so links and dots must be gone from both paths, and outer
  // must not end in a slash, which would add an empty last component that matches nothing.
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// The record files of a whole game, with their record sizes.
struct RecordFile {
  const char* name;
  std::size_t size;
};
// A backup must hold each of these, with a size that is a multiple of the record size and not
// zero. The names are looked up among upper-case keys and therefore have to be in upper case.
const RecordFile kRecordFiles[] = {
    {QXCFIG_DAT, sizeof(CONFIGFILE)}, {QXUSER_DAT, sizeof(USERDATA)}, {QXSHIP_DAT, sizeof(SHIPDATA)},
    {QXSECT_DAT, sizeof(SECTDATA)},   {QXPLAN_DAT, sizeof(PLANDATA)}, {MURVENDI_DAT, sizeof(MURVDATA)},
};

fs::path game_dir_of(const std::optional<std::string>& given, const std::optional<std::string>& program) {
  // A directory given on the command line wins, and the configuration is then not read at all.
  if (given) return *given;
  return night_config(program).game_dir;
}

}  // namespace

// Collects the regular files below dir, with paths relative to it. Folders are not listed, so an
// empty one does not reach a backup. Other things, such as sockets or links to folders, go to
// skipped when the caller passes a list and are passed over silently when it does not.
std::vector<GameFileEntry> list_game_files(const fs::path& dir, std::vector<fs::path>* skipped) {
  std::vector<GameFileEntry> files;
  std::error_code ec;
  // Stepping with increment(ec) keeps an unreadable folder from throwing. The loop ends on the
  // error, and the check after it turns the incomplete list into a failure.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::path relative = it->path().lexically_relative(dir);
    // Leftovers of an interrupted restore are not part of the game and must reach neither a backup
    // nor a comparison.
    if (relative.filename().string().rfind(kRestorePrefix, 0) == 0) continue;
    std::error_code kind;
    // Both views are needed: a link to a file counts as a file through its target, while a link to
    // a folder is no folder itself and ends up among the skipped.
    fs::file_status link = it->symlink_status(kind);
    fs::file_status target = it->status(kind);
    if (fs::is_directory(link)) continue;
    if (fs::is_regular_file(target)) {
      files.push_back({relative, fs::file_size(it->path(), kind)});
    } else if (skipped) {
      skipped->push_back(relative);
    }
  }
  if (ec) throw ToolError{"cannot read the directory " + dir.string() + ": " + ec.message()};
  // Directory order is unspecified; sorting makes copies and messages come in the same order each
  // time.
  std::sort(files.begin(), files.end(),
            [](const GameFileEntry& a, const GameFileEntry& b) { return a.relative < b.relative; });
  return files;
}

// Hour 4, minute 5 and second 9 end the name in 040509, so the names of one game sort by time. The
// game path must not end in a slash, or its filename part would be empty.
std::string backup_folder_name(const fs::path& game_dir, const ClockReading& when) {
  return game_dir.filename().string() + "-" + std::to_string(when.year) + two(when.month) + two(when.day) + "-" +
         two(when.hour) + two(when.minute) + two(when.second);
}

// The caller must hold the game's lock for the whole call, or a night could change files between
// two copies. Returns the folder's final path, which may carry a later time than the one at the
// start.
fs::path take_backup(const fs::path& game_dir, const fs::path& dest, Env& env, std::ostream& out) {
  std::error_code ec;
  fs::create_directories(dest, ec);
  if (ec || !fs::is_directory(dest, ec)) throw ToolError{"cannot make the backup directory " + dest.string()};
  // Resolves links, so that a destination which only leads into the game by a link is noticed too.
  // canonical needs an existing path, hence the creation before it.
  const fs::path dest_real = fs::canonical(dest, ec);
  if (ec) throw ToolError{"cannot find " + dest.string() + ": " + ec.message()};
  if (within(dest_real, game_dir)) {
    throw ToolError{"the backups (" + dest_real.string() + ") must not lie inside the game directory (" +
                    game_dir.string() + ")"};
  }
  std::string name = backup_folder_name(game_dir, env.now());
  fs::path partial = dest_real / ("." + name + ".partial");
  // Gives false without an error when the folder exists already, which is why the message has two
  // endings. A folder left by another run is never written into.
  if (!fs::create_directory(partial, ec)) {
    throw ToolError{"cannot make " + partial.string() + (ec ? ": " + ec.message() : ": it exists already")};
  }
  // Begins only after the partial folder was made by this call, so the cleanup below cannot delete
  // one that belongs to another run.
  try {
    std::vector<fs::path> skipped;
    std::vector<GameFileEntry> files = list_game_files(game_dir, &skipped);
    std::uintmax_t bytes = 0;
    std::set<fs::path> dirs = {partial};
    for (const GameFileEntry& file : files) {
      fs::path to = partial / file.relative;
      dirs.insert(to.parent_path());
      fs::create_directories(to.parent_path(), ec);
      if (ec) throw ToolError{"cannot make " + to.parent_path().string() + ": " + ec.message()};
      copy_synced(game_dir / file.relative, to);
      bytes += file.size;
      if (is_journal(file.relative) && file.size != 0) {  // empty: the one a finished night leaves
        out << file.relative.string()
            << ": the journal of an interrupted night, copied with the game; the next night completes or "
               "discards it, as it would have in the game\n";
      }
    }
    for (const fs::path& s : skipped) out << "skipped " << (game_dir / s).string() << ": not a regular file\n";
    // A folder sorts before what lies in it, so going backwards secures the names inside a
    // subfolder before those in the folder above it.
    for (auto d = dirs.rbegin(); d != dirs.rend(); ++d) sync_directory(*d);
    // A folder of the final name is a whole backup; two in one second wait.
    fs::path final_path = dest_real / name;
    // Makes up to four attempts with a one-second pause after each of the first three; the name is
    // built from the clock again each time. The partial folder keeps its first name throughout.
    for (int tries = 0; !rename_new(partial, final_path); ++tries) {
      if (tries == 3) throw ToolError{"cannot name the backup: " + final_path.string() + " exists already"};
      env.sleep_ms(1000);
      final_path = dest_real / backup_folder_name(game_dir, env.now());
    }
    sync_directory(dest_real);
    out << "backup of " << game_dir.string() << ": " << count_of(files.size(), "file", "files") << ", "
        << grouped(static_cast<double>(bytes)) << " bytes, synced\n";
    // Has to stay the last line written, since scripts read the path from it.
    out << final_path.string() << "\n";
    return final_path;
  } catch (...) {
    // The error code form is used so that trouble while cleaning up does not replace the failure
    // that is being passed on.
    fs::remove_all(partial, ec);
    throw;
  }
}

// The caller must hold the game's lock. Up to the point where the copies beside the game's files
// are complete, a failure leaves the existing files as they were; after that, an error says that
// the game is only partly restored and the restore has to be repeated.
void restore_backup(const fs::path& backup, const fs::path& game_dir, std::ostream& out) {
  std::error_code ec;
  if (!fs::is_directory(backup, ec)) throw ToolError{backup.string() + ": no such directory"};
  const fs::path backup_real = fs::canonical(backup, ec);
  // Checked both ways: a backup inside the game would be listed as part of it, and a game inside
  // the backup would be copied into itself.
  if (within(backup_real, game_dir) || within(game_dir, backup_real)) {
    throw ToolError{"the backup " + backup_real.string() + " and the game " + game_dir.string() + " overlap"};
  }
  const std::string folder = backup_real.filename().string();
  // The 8 is the length of .partial; the size test comes first because size() - 8 would wrap
  // around for a shorter name.
  if (folder.size() > 8 && folder.compare(folder.size() - 8, 8, ".partial") == 0) {
    throw ToolError{backup_real.string() + " is an unfinished backup (its copying was interrupted)"};
  }
  std::vector<GameFileEntry> saved = list_game_files(backup_real);
  std::map<std::string, const GameFileEntry*> by_name;
  // The pointers lead into saved, which must not grow or be sorted again while by_name is in use.
  for (const GameFileEntry& f : saved) by_name[upper(f.relative)] = &f;
  std::vector<std::string> problems;
  for (const RecordFile& record : kRecordFiles) {
    auto it = by_name.find(record.name);
    if (it == by_name.end()) {
      problems.push_back("it has no " + std::string(record.name));
    } else if (it->second->size < record.size || it->second->size % record.size != 0) {
      // With records of 100 bytes, 300 would pass and 250 would not, being two records and a half.
      // An empty file is refused as well. Problems are collected so that one message names them
      // all.
      problems.push_back(it->second->relative.string() + " is " + grouped(static_cast<double>(it->second->size)) +
                         " bytes, not whole records of " + std::to_string(record.size));
    }
  }
  if (!problems.empty()) {
    std::string all;
    for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
    throw ToolError{backup_real.string() + " is no whole game: " + all + "; nothing was restored"};
  }
  // The game's files, by the names the backup knows them by.
  std::map<std::string, fs::path> in_game;
  std::vector<std::string> only_in_game;
  for (const GameFileEntry& f : list_game_files(game_dir)) {
    in_game[upper(f.relative)] = f.relative;
    // A file the backup lacks would stay behind and mix two states of the game, so it stops the
    // restore. The journal is excepted, since one may be waiting from a night after the backup was
    // taken.
    if (!is_journal(f.relative) && !by_name.count(upper(f.relative))) only_in_game.push_back(f.relative.string());
  }
  if (!only_in_game.empty()) {
    std::string all;
    for (const std::string& n : only_in_game) all += (all.empty() ? "" : ", ") + n;
    throw ToolError{game_dir.string() + " holds files that the backup " + backup_real.string() +
                    " does not (" + all + "): it is not a backup of this game; nothing was restored"};
  }
  // Every file is copied beside its place first, so that an unreadable
  // backup or a full disk stops the restore before the game is touched.
  struct Placed {
    fs::path scratch, target;
    bool journal;
  };
  std::vector<Placed> placed;
  std::set<fs::path> dirs = {game_dir};
  // Entries already moved into place no longer have a scratch file, and removing a missing file
  // does nothing, so this can be called at any stage.
  auto remove_scratch = [&] {
    for (const Placed& p : placed) fs::remove(p.scratch, ec);
  };
  try {
    for (const GameFileEntry& f : saved) {
      auto known = in_game.find(upper(f.relative));
      // Uses the spelling the game has: a backup's qxuser.dat goes over the game's QXUSER.DAT. On
      // a disk that tells case apart, the game would otherwise hold both.
      fs::path target = game_dir / (known != in_game.end() ? known->second : f.relative);
      fs::create_directories(target.parent_path(), ec);
      if (ec) throw ToolError{"cannot make " + target.parent_path().string() + ": " + ec.message()};
      dirs.insert(target.parent_path());
      // In the target's own folder, so that the later rename stays on one file system and need not
      // copy.
      fs::path scratch = target.parent_path() / (kRestorePrefix + target.filename().string());
      fs::remove(scratch, ec);
      // Noted before the copying starts, so that a half-written scratch file is removed too when
      // the copy fails.
      placed.push_back({scratch, target, is_journal(f.relative)});
      copy_synced(backup_real / f.relative, scratch);
    }
  } catch (...) {
    remove_scratch();
    throw;
  }
  // The journal waiting in the game belongs to the game being replaced;
  // an empty one is what a finished night leaves, and waits for nothing.
  auto waiting = in_game.find(JOURNAL_NAME);
  std::error_code size_ec;
  // If the size cannot be read, the journal is treated as a waiting one, not as empty.
  if (waiting != in_game.end() && fs::file_size(game_dir / waiting->second, size_ec) == 0 && !size_ec) {
    waiting = in_game.end();
  }
  if (waiting != in_game.end()) {
    fs::path journal = game_dir / waiting->second;
    // When the backup brings its own journal, that one takes the place of the waiting one in the
    // loop below, and no separate removal is needed.
    bool kept = std::any_of(placed.begin(), placed.end(), [](const Placed& p) { return p.journal; });
    if (!kept) {
      // Comes before the first record file is replaced: an interruption could otherwise leave this
      // old journal beside restored files.
      fs::remove(journal, ec);
      if (ec) {
        remove_scratch();
        throw ToolError{"cannot remove " + journal.string() + ": " + ec.message() + "; nothing was restored"};
      }
    }
    out << journal.string()
        << ": the journal of an interrupted night in the game was removed; the restored game replaces it, and it "
           "is never replayed over it\n";
  }
  // Puts the backup's journal last. If it came earlier, an interruption could leave it beside
  // files of the old game, to which it does not belong.
  std::stable_partition(placed.begin(), placed.end(), [](const Placed& p) { return !p.journal; });
  for (const Placed& p : placed) {
    // The game's lock lies on its QXCFIG.DAT: that file is rewritten where
    // it is, so that the lock held now still keeps every night out.
    if (p.target == game_dir / (in_game.count(QXCFIG_DAT) ? in_game[QXCFIG_DAT] : fs::path(QXCFIG_DAT)) &&
        fs::exists(p.target, ec)) {
      // A rename would put a different file under this name, one without the lock.
      rewrite_in_place(p.scratch, p.target);
      fs::remove(p.scratch, ec);
      continue;
    }
    fs::rename(p.scratch, p.target, ec);
    if (ec) {
      // Kept before the cleanup, because remove_scratch uses the same ec and would overwrite the
      // reason.
      std::string why = ec.message();
      remove_scratch();
      throw ToolError{"cannot put " + p.target.string() + " in place: " + why +
                      "; the game is only partly restored: run the restore again"};
    }
  }
  // The renames are certain to outlast a power cut only once the folders holding the names are
  // synced.
  for (const fs::path& d : dirs) sync_directory(d);
  out << "restored " << count_of(saved.size(), "file", "files") << " from " << backup_real.string() << " into "
      << game_dir.string() << "\n";
}

int backup_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> first, second, program;
  CommandLine command_line("backup", kBackupHelp);
  command_line.positional("DIR", first, "DESTDIR, where the backup goes, is needed");
  command_line.positional("DESTDIR", second, nullptr);
  command_line.text("program", program);
  if (auto code = command_line.parse(args, out, err)) return *code;
  // One argument is the destination and the game comes from the configuration; with two, the first
  // is the game and the second the destination. That is why the values change places after
  // parsing.
  const std::optional<std::string> given = second ? first : std::nullopt;
  const std::string dest = second ? *second : *first;
  return run_telling_failures("backup", err, [&] {
    fs::path game = directory_on_disk(game_dir_of(given, program).string());
    check_game_directory(game.string());
    // The lock lasts as long as this variable, so it must stay alive until take_backup has
    // returned.
    std::unique_ptr<FileLock> held = hold_game(game);
    // Keeps a mistyped path from yielding a well-named backup of some unrelated directory.
    if (!Env::Default()->exists((game / QXCFIG_DAT).string())) {
      throw ToolError{game.string() + " holds no " + QXCFIG_DAT + ": it is no game directory"};
    }
    take_backup(game, dest, *Env::Default(), out);
    return 0;
  });
}

int restore_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> backup, dir, program;
  CommandLine command_line("restore", kRestoreHelp);
  command_line.positional("BACKUP", backup, "BACKUP, the backup's folder, is needed");
  command_line.positional("DIR", dir, nullptr);
  command_line.text("program", program);
  if (auto code = command_line.parse(args, out, err)) return *code;
  return run_telling_failures("restore", err, [&] {
    fs::path game = directory_on_disk(game_dir_of(dir, program).string());
    check_game_directory(game.string());
    // Held until the lambda returns, past the last rename and sync. This is a different call from
    // the backup's hold_game, as the game is written here and not just read.
    std::unique_ptr<FileLock> held = hold_game_alone(game);
    restore_backup(*backup, game, out);
    return 0;
  });
}

}  // namespace murvendi::tools
