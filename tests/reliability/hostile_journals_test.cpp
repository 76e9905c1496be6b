// A journal that someone else made, or something else in its place. A
// journal whose checksum is right but which names a file outside the game
// directory, a file that is not the game's, or lengths no night leaves, is
// damaged: dropped with its line, and nothing outside the game directory is
// opened for writing. Anything but a regular file at the journal's name (a
// link to anything or nothing, a directory, a FIFO) stops the night before
// it changes anything, with a line naming it.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hostdata/records.h"
#include "journal/crc32.h"
#include "journal/journal_file.h"
#include "platform/path.h"
#include "log/run_log_texts.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "support/timed_child.h"
#endif

namespace murvendi::testing {
namespace {

using Files = std::map<std::string, std::string>;

void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// One file of a crafted journal: its lengths and one extent of new bytes
// (the old bytes as the game holds them there).
struct Crafted {
  std::string name;
  std::uint64_t size_before = 0, size_after = 0;
  std::uint64_t offset = 0;
  std::string old_bytes, new_bytes;
};

// The journal's bytes, laid out as a night writes them, checksum and all.
std::string journal_of(const Crafted& c) {
  std::string j = "MURVJNL2";
  put(j, 0, 2);  // no words on the night
  put(j, 1, 4);
  put(j, c.name.size(), 2);
  j += c.name;
  put(j, c.size_before, 8);
  put(j, c.size_after, 8);
  put(j, 1, 4);
  put(j, c.offset, 8);
  put(j, c.new_bytes.size(), 2);
  put(j, c.old_bytes.size(), 2);
  j += c.old_bytes + c.new_bytes;
  const std::uint64_t length = j.size();
  const std::uint32_t crc = crc32_update(0, j.data(), j.size());
  j += "MURVDONE";
  put(j, length, 8);
  put(j, crc, 4);
  return j;
}

struct Board {
  TempDir dir;
  FaultGame g = fault_games().front();
  fs::path victim = dir.path() / "victim.txt";
  fs::path other = dir.path() / "other";
  Board() {
    lay_out(dir.path(), g);
    write_file(victim, "the operator's own file");
    fs::create_directories(other);
    write_file(other / QXSECT_DAT, read_file(game_dir(dir.path()) / QXSECT_DAT));
  }
  Files outside() const {
    Files f = snapshot_files(other);
    f["victim.txt"] = read_file(victim);
    return f;
  }
};

TEST(HostileJournals, ACraftedJournalThatLeadsOutOrBeyondTheGamesLengthsIsDroppedAndTouchesNothing) {
  Board probe;
  const std::uint64_t sectors = fs::file_size(game_dir(probe.dir.path()) / QXSECT_DAT);
  const std::uint64_t game_log = fs::file_size(game_dir(probe.dir.path()) / QXGAME_LOG);
  const std::string sector_start = read_file(game_dir(probe.dir.path()) / QXSECT_DAT).substr(0, 4);
  const std::string other_dir = probe.other.string();
  const struct {
    const char* what;
    Crafted journal;
    bool applied;  // a journal that fits: the crafting is right
  } cases[] = {
      {"a game file, as a night writes it", {QXSECT_DAT, sectors, sectors, 0, sector_start, "XXXX"}, true},
      {"a name leading up and out", {"../victim.txt", 23, 23, 0, "the ", "OWNED"}, false},
      {"a name leading up and out, DOS style", {"..\\victim.txt", 23, 23, 0, "the ", "OWNED"}, false},
      {"a name in another directory", {other_dir + "/" + QXSECT_DAT, sectors, sectors, 0, sector_start, "XXXX"}, false},
      {"a name with a drive", {std::string("C:") + QXSECT_DAT, sectors, sectors, 0, sector_start, "XXXX"}, false},
      {"a file that is not the game's", {"NOTOURS.DAT", 0, 4, 0, "", "XXXX"}, false},
      {"a record file a TiB long", {QXSECT_DAT, sectors, std::uint64_t{1} << 40, 0, sector_start, "XXXX"}, false},
      {"an extent a TiB out", {QXSECT_DAT, sectors, (std::uint64_t{1} << 40) + 4, std::uint64_t{1} << 40, "", "XXXX"},
       false},
      {"a game log grown by more than a night writes",
       {QXGAME_LOG, game_log, game_log + 100000, game_log, "", std::string(600, 'x')}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    const fs::path game = game_dir(b.dir.path());
    const Files outside = b.outside();
    write_file(game / JOURNAL_NAME, journal_of(c.journal));
    NightResult r = run_night_in(b.dir.path(), quiet_night());
    EXPECT_EQ(r.exit_code, 0) << (r.console.empty() ? "" : r.console.back());
    EXPECT_TRUE(has_line(r.log, c.applied ? JOURNAL_COMPLETED_LINE : JOURNAL_INCOMPLETE_LINE));
    EXPECT_EQ(b.outside(), outside) << "nothing outside the game directory changes";
    EXPECT_FALSE(journal_waits(game));
    EXPECT_FALSE(fs::exists(game / "NOTOURS.DAT"));
    EXPECT_EQ(fs::file_size(game / QXSECT_DAT), sectors) << "no record file grows";
    // The night's own two lines, and nothing of the journal's.
    EXPECT_LT(fs::file_size(game / QXGAME_LOG), game_log + 2 * 257);
    const std::string sector_now = read_file(game / QXSECT_DAT).substr(0, 4);
    EXPECT_EQ(sector_now, c.applied ? "XXXX" : sector_start);
  }
}

#ifndef _WIN32
// Each night runs in a child under a time limit: a FIFO opened the wrong
// way would hold it for good.
TEST(HostileJournals, AnythingButAFileAtTheJournalsNameStopsTheNightBeforeItChangesAnything) {
  const struct {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& outside);
  } cases[] = {
      {"a link to nothing", [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "made.txt", at); }},
      {"a link into a missing directory",
       [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "none" / "made.txt", at); }},
      {"a link to a file outside", [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "victim.txt", at); }},
      {"a link to a directory", [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "other", at); }},
      {"a link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }},
      {"a directory", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
      {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    const fs::path game = game_dir(b.dir.path());
    c.make(game / JOURNAL_NAME, b.dir.path());
    const Files outside = b.outside();
    std::vector<std::string> game_before;
    for (const auto& [name, bytes] : snapshot_files(game)) game_before.push_back(name + ":" + bytes);
    const std::string log_before = read_file(b.dir.path() / "MURVENDI.LOG");
    ChildEnd end = run_in_child(
        [&] {
          NightResult r = run_night_in(b.dir.path(), b.g.setup);
          const std::string line = journal_in_the_way_line(name_as_found(game.string() + "\\" + JOURNAL_NAME));
          bool said = !r.console.empty() && r.console.back() == line && !r.log.empty() && r.log.back() == line;
          return said ? r.exit_code : 99;
        },
        10);
    ASSERT_TRUE(end.in_time) << "the night ends at once";
    EXPECT_EQ(end.exit_code, 5) << "exit 5, and the line naming the journal last on the console and in the run log";
    std::vector<std::string> game_after;
    for (const auto& [name, bytes] : snapshot_files(game)) game_after.push_back(name + ":" + bytes);
    EXPECT_EQ(game_after, game_before) << "the game untouched, the game log included";
    EXPECT_EQ(b.outside(), outside);
    EXPECT_FALSE(fs::exists(b.dir.path() / "made.txt"));
    EXPECT_NE(read_file(b.dir.path() / "MURVENDI.LOG"), log_before);
    // Removed, as the line says: the night runs.
    fs::remove(game / JOURNAL_NAME);
    EXPECT_EQ(run_night_in(b.dir.path(), b.g.setup).exit_code, 0);
  }
}
#endif

}  // namespace
}  // namespace murvendi::testing
