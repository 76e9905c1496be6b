// The overlay that holds a night's changes back, the journal that writes
// them together, and the recovery of a journal that a killed night left.

#include "journal/journal_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "platform/errors.h"
#include "support/fault_env.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::fs::path;
using testing::read_file;
using testing::snapshot_files;
using testing::TempDir;
using testing::write_file;
using Files = std::map<std::string, std::string>;

// A game directory of a few files, as the program names it.
struct Dir {
  TempDir tmp;
  path game = tmp.path() / "game";
  std::string name = game.string() + "\\";
  Dir() {
    testing::fs::create_directories(game);
    write_file(game / "A.DAT", std::string(10000, 'a'));
    write_file(game / "B.DAT", "0123456789");
    write_file(game / "LOG.TXT", "line\r\n\x1a\x1a");
    write_file(tmp.path() / "OUT.TXT", "outside");
  }
  Files files() const { return snapshot_files(game); }
};

std::unique_ptr<File> open_file(Env& env, const std::string& name, OpenMode mode = OpenMode::Update) {
  std::unique_ptr<File> f;
  EXPECT_EQ(env.open(name, mode, &f), 0) << name;
  return f;
}

std::string read_all(File& f) {
  std::uint64_t size = 0;
  EXPECT_EQ(f.size(&size), 0);
  std::string s(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  EXPECT_EQ(f.read_at(0, s.data(), s.size(), &got), 0);
  s.resize(got);
  return s;
}

void put(File& f, std::uint64_t at, const std::string& bytes) { ASSERT_EQ(f.write_at(at, bytes.data(), bytes.size()), 0); }

TEST(JournalEnv, ReadsSeeTheNightsWritesAndTheFilesStayUntilTheCommit) {
  Dir d;
  const Files before = d.files();
  JournalEnv env(Env::Default());
  env.begin(d.name);
  auto a = open_file(env, d.name + "A.DAT");
  put(*a, 4090, "XYZWV");         // across a page boundary
  put(*a, 10000, "tail");        // an append
  auto again = open_file(env, d.name + "A.DAT", OpenMode::ReadOnly);
  std::string want = std::string(10000, 'a');
  want.replace(4090, 5, "XYZWV");
  want += "tail";
  EXPECT_EQ(read_all(*again), want) << "a second open sees the same night";
  char part[8];
  std::size_t got = 0;
  ASSERT_EQ(again->read_at(4088, part, 8, &got), 0);
  EXPECT_EQ(std::string(part, got), "aaXYZWVa");
  ASSERT_EQ(again->read_at(10002, part, 8, &got), 0);
  EXPECT_EQ(std::string(part, got), "il") << "short at the night's end";
  EXPECT_EQ(a->close(), 0);
  EXPECT_EQ(again->close(), 0);
  EXPECT_TRUE(env.changed());
  EXPECT_EQ(d.files(), before) << "nothing written before the commit";

  JournalStatus s = env.commit();
  ASSERT_EQ(s.error, 0) << s.what;
  Files after = before;
  after["A.DAT"] = want;
  EXPECT_EQ(d.files(), after) << "the changes, and no journal left";
  EXPECT_FALSE(env.changed());
}

TEST(JournalEnv, OpensFailAsTheRealOnesAndReadOnlyHandlesCannotWrite) {
  Dir d;
  JournalEnv env(Env::Default());
  env.begin(d.name);
  std::unique_ptr<File> f;
  EXPECT_EQ(env.open(d.name + "NONE.DAT", OpenMode::Update, &f), E_FILE_NOT_FOUND);
  EXPECT_EQ(env.open(d.name + "NONE.DAT", OpenMode::Create, &f), E_FILE_NOT_FOUND) << "a night creates no game file";
  EXPECT_FALSE(testing::fs::exists(d.game / "NONE.DAT"));
  auto ro = open_file(env, d.name + "B.DAT", OpenMode::ReadOnly);
  EXPECT_EQ(ro->write_at(0, "x", 1), E_WRITE_FAILED);
  EXPECT_EQ(ro->truncate(0), E_WRITE_FAILED);
  EXPECT_EQ(ro->close(), 0);
  EXPECT_EQ(ro->close(), E_NOT_OPEN);
  EXPECT_FALSE(env.changed());
}

TEST(JournalEnv, TheExemptFileAndFilesElsewhereAreWrittenAtOnce) {
  Dir d;
  const std::string log = d.name + "LOG.TXT";
  JournalEnv env(Env::Default());
  env.begin(d.name, log);
  put(*open_file(env, log), 0, "L");
  put(*open_file(env, (d.tmp.path() / "OUT.TXT").string()), 0, "O");
  EXPECT_EQ(read_file(d.game / "LOG.TXT").substr(0, 1), "L");
  EXPECT_EQ(read_file(d.tmp.path() / "OUT.TXT"), "Outside");
  EXPECT_FALSE(env.changed());
}

// The same operations on a file through the overlay and its commit, and
// straight on a copy, give the same bytes: cuts, growth past a cut (which
// must read, and be written, as zeros where the file had other bytes),
// rewrites and appends.
TEST(JournalEnv, CommitGivesExactlyWhatWritingStraightThroughGives) {
  struct Op {
    char kind;  // 'w' write, 't' truncate
    std::uint64_t at;
    std::string bytes;
  };
  const std::vector<std::vector<Op>> cases = {
      {{'w', 0, "head"}, {'w', 9998, "XXXX"}},
      {{'t', 5000, ""}, {'w', 7000, "after a gap"}},
      {{'t', 100, ""}, {'t', 9000, ""}},
      {{'w', 4096, std::string(8192, 'p')}, {'t', 6000, ""}, {'w', 5998, "zz"}},
      {{'t', 0, ""}, {'w', 0, "new"}},
      {{'w', 12000, "far"}, {'t', 11000, ""}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Dir d, straight;
    JournalEnv env(Env::Default());
    env.begin(d.name);
    auto f = open_file(env, d.name + "A.DAT");
    auto g = open_file(*Env::Default(), straight.name + "A.DAT");
    for (const Op& op : cases[i]) {
      if (op.kind == 'w') {
        put(*f, op.at, op.bytes);
        put(*g, op.at, op.bytes);
      } else {
        ASSERT_EQ(f->truncate(op.at), 0);
        ASSERT_EQ(g->truncate(op.at), 0);
      }
    }
    const std::string through = read_all(*f);
    const std::string direct = read_all(*g);
    EXPECT_EQ(through, direct) << "case " << i << ": what the night reads";
    f->close();
    g->close();
    ASSERT_EQ(env.commit().error, 0);
    EXPECT_EQ(read_file(d.game / "A.DAT"), direct) << "case " << i << ": what the commit writes";
  }
}

// What the night changed in one stretch reaches the file in one write, a
// long stretch in writes of about a mebibyte, apart stretches apart.
TEST(JournalEnv, EachStretchOfChangedBytesGoesIntoItsFileInFewWrites) {
  Dir d;
  FaultEnv faults(Env::Default());
  faults.keep_journal = true;
  JournalEnv env(&faults);
  env.begin(d.name);
  auto a = open_file(env, d.name + "A.DAT");
  const std::string grown(2621440, 'g');  // 2.5 MiB past the end
  put(*a, 5, "rewritten");
  put(*a, 10000, grown);
  a->close();
  ASSERT_EQ(env.commit().error, 0);
  std::string want(10000, 'a');
  want.replace(5, 9, "rewritten");
  EXPECT_EQ(read_file(d.game / "A.DAT"), want + grown);

  std::vector<std::pair<std::uint64_t, std::size_t>> writes;  // offset, length
  for (const OpRecord& r : faults.journal()) {
    if (r.op == FileOp::Write && r.name.find("A.DAT") != std::string::npos) writes.push_back({r.offset, r.data.size()});
  }
  ASSERT_EQ(writes.size(), 4u) << "the rewrite, then the growth in three";
  EXPECT_EQ(writes[0], std::make_pair(std::uint64_t{5}, std::size_t{9}));
  std::uint64_t next = 10000;
  for (std::size_t i = 1; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].first, next) << "write " << i;
    EXPECT_LE(writes[i].second, (std::size_t{1} << 20) + JOURNAL_EXTENT_MAX) << "write " << i;
    next += writes[i].second;
  }
  EXPECT_EQ(next, 10000 + grown.size());
}

// Syncs: the journal and, where the commit created it, its name, then each
// changed file, then the journal emptied: the changed files and two, and
// one more on a night that finds no journal an earlier night left. With
// durable off they are counted, never made.
TEST(JournalEnv, TheCommitSyncsTheJournalEachChangedFileAndTheEmptiedJournal) {
  for (bool durable : {true, false}) {
    Dir d;
    FaultEnv faults(Env::Default());
    faults.real_sync = durable;  // the real syncs of files and directory, once
    faults.keep_journal = true;
    JournalEnv env(&faults);
    env.durable = durable;
    env.begin(d.name);
    put(*open_file(env, d.name + "A.DAT"), 0, "x");
    put(*open_file(env, d.name + "B.DAT"), 10, "y");
    ASSERT_EQ(env.commit().error, 0);
    EXPECT_EQ(env.syncs, 2 + 2 + 1);
    EXPECT_EQ(faults.count(FileOp::Sync), durable ? 5u : 0u);
    // The next night writes into the journal this one left.
    const std::size_t first = faults.journal().size();
    env.syncs = 0;
    put(*open_file(env, d.name + "A.DAT"), 1, "z");
    ASSERT_EQ(env.commit().error, 0);
    EXPECT_EQ(env.syncs, 1 + 2);
    std::vector<std::string> synced;
    for (std::size_t i = first; i < faults.journal().size(); ++i) {
      if (faults.journal()[i].op == FileOp::Sync) synced.push_back(faults.journal()[i].name);
    }
    if (durable) {
      EXPECT_EQ(synced, (std::vector<std::string>{d.name + JOURNAL_NAME, d.name + "A.DAT", d.name + JOURNAL_NAME}));
    }
    EXPECT_EQ(read_file(d.game / "A.DAT").substr(0, 3), "xza");
  }
}

// What the commit does to each file, in order, and how many views of the
// game's files were alive at each step.
struct CommitStep {
  std::string what;  // write, start (File::start_sync) or sync
  std::string file;  // the name's last part
  int views;
};

class StepsEnv : public EnvWrapper {
 public:
  explicit StepsEnv(Env* target) : EnvWrapper(target) {}
  std::vector<CommitStep> steps;
  int views = 0;

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;
  void note(const char* what, const std::string& file) { steps.push_back({what, file, views}); }
};

class CountedView final : public FileView {
 public:
  CountedView(std::unique_ptr<FileView> inner, int& live) : inner_(std::move(inner)), live_(live) {
    data = inner_->data;
    size = inner_->size;
    ++live_;
  }
  ~CountedView() override { --live_; }

 private:
  std::unique_ptr<FileView> inner_;
  int& live_;
};

class StepsFile final : public FileWrapper {
 public:
  StepsFile(std::unique_ptr<File> inner, StepsEnv& env, std::string file)
      : FileWrapper(std::move(inner)), env_(env), file_(std::move(file)) {}
  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    env_.note("write", file_);
    return FileWrapper::write_at(offset, buf, n);
  }
  void start_sync() override {
    env_.note("start", file_);
    FileWrapper::start_sync();
  }
  int sync() override {
    env_.note("sync", file_);
    return FileWrapper::sync();
  }
  int map(std::unique_ptr<FileView>* out) override {
    std::unique_ptr<FileView> inner;
    int r = FileWrapper::map(&inner);
    if (r == 0) *out = std::make_unique<CountedView>(std::move(inner), env_.views);
    return r;
  }

 private:
  StepsEnv& env_;
  std::string file_;
};

int StepsEnv::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) {
  int r = EnvWrapper::open(name, mode, out);
  if (r == 0) *out = std::make_unique<StepsFile>(std::move(*out), *this, name.substr(name.find_last_of('\\') + 1));
  return r;
}

// Each file's writes are set on their way before the syncs wait for them:
// the journal's once it is whole, a game file's once the commit has written
// it. The night's views go while the journal's bytes travel, and none is
// left when the first byte of the game is written. Where syncs are not
// made, nothing is started either.
TEST(JournalEnv, TheCommitStartsEachFilesWritesBeforeItsSyncAndDropsTheViewsMeanwhile) {
  for (bool durable : {true, false}) {
    Dir d;
    StepsEnv steps(Env::Default());
    JournalEnv env(&steps);
    env.durable = durable;
    env.begin(d.name);
    {
      auto a = open_file(env, d.name + "A.DAT");
      unsigned char scratch[16];
      const unsigned char* lent = nullptr;
      std::size_t got = 0;
      ASSERT_EQ(a->lend(0, 16, 16, scratch, &lent, &got), 0);
      ASSERT_EQ(got, 16u);
      put(*a, 20000, "grown");
      a->close();
    }
    put(*open_file(env, d.name + "B.DAT"), 3, "b");
    ASSERT_EQ(steps.views, 1) << "the night lends A.DAT from a view";
    ASSERT_EQ(env.commit().error, 0);
    EXPECT_EQ(steps.views, 0);
    EXPECT_EQ(read_file(d.game / "A.DAT"), std::string(10000, 'a') + std::string(10000, '\0') + "grown");
    EXPECT_EQ(read_file(d.game / "B.DAT"), "012b456789");

    auto first = [&](const char* what, const std::string& file) {
      for (std::size_t i = 0; i < steps.steps.size(); ++i) {
        if (steps.steps[i].what == what && steps.steps[i].file == file) return static_cast<long>(i);
      }
      return -1L;
    };
    auto last = [&](const char* what, const std::string& file) {
      for (std::size_t i = steps.steps.size(); i-- > 0;) {
        if (steps.steps[i].what == what && steps.steps[i].file == file) return static_cast<long>(i);
      }
      return -1L;
    };
    auto views_at = [&](long i) { return i < 0 ? -1 : steps.steps[static_cast<std::size_t>(i)].views; };
    if (!durable) {
      EXPECT_EQ(first("start", JOURNAL_NAME), -1);
      EXPECT_EQ(first("start", "A.DAT"), -1);
      EXPECT_EQ(first("sync", "A.DAT"), -1);
      continue;
    }
    const long journal_started = first("start", JOURNAL_NAME);
    const long journal_synced = first("sync", JOURNAL_NAME);
    ASSERT_GE(journal_started, 0);
    EXPECT_GT(journal_started, first("write", JOURNAL_NAME));
    EXPECT_LT(journal_started, journal_synced);
    EXPECT_EQ(views_at(journal_started), 1) << "the views are still there when the journal is written";
    EXPECT_EQ(views_at(journal_synced), 0) << "and gone by its sync";
    for (const std::string file : {"A.DAT", "B.DAT"}) {
      const long started = first("start", file);
      EXPECT_GT(started, journal_synced) << file;
      EXPECT_GT(started, last("write", file)) << file;
      EXPECT_LT(started, first("sync", file)) << file;
      EXPECT_EQ(views_at(first("write", file)), 0) << file;
    }
    EXPECT_LT(first("start", "B.DAT"), first("sync", "A.DAT")) << "every file written before the first sync";
  }
}

// Whatever holds the journal's name when the commit comes (a start-up
// would have dealt with it) is never written through nor reused: the
// commit stops with 5, before anything of the game is written, and leaves
// it alone.
TEST(JournalEnv, TheCommitNeverWritesThroughWhatHoldsTheJournalsName) {
  const std::vector<std::pair<const char*, std::function<void(const path&)>>> holders = {
      {"a file", [](const path& j) { write_file(j, std::string(20000, 'j')); }},
#ifndef _WIN32
      {"a link to nothing", [](const path& j) { testing::fs::create_symlink(j.parent_path().parent_path() / "NEW.TXT", j); }},
      {"a link to a file outside", [](const path& j) { testing::fs::create_symlink(j.parent_path().parent_path() / "OUT.TXT", j); }},
#endif
      {"a directory", [](const path& j) { testing::fs::create_directory(j); }},
  };
  for (const auto& [what, hold] : holders) {
    Dir d;
    hold(d.game / JOURNAL_NAME);
    JournalEnv env(Env::Default());
    env.begin(d.name);
    put(*open_file(env, d.name + "B.DAT"), 0, "new");
    const Files before = d.files();
    const std::string outside = read_file(d.tmp.path() / "OUT.TXT");
    JournalStatus s = env.commit();
    EXPECT_EQ(s.error, E_ACCESS_DENIED) << what;
    EXPECT_FALSE(s.committed) << what;
    EXPECT_NE(s.what.find(JOURNAL_NAME), std::string::npos) << s.what;
    EXPECT_EQ(d.files(), before) << what;
    EXPECT_EQ(read_file(d.tmp.path() / "OUT.TXT"), outside) << what;
    EXPECT_FALSE(testing::fs::exists(d.tmp.path() / "NEW.TXT")) << what;
  }
}

// An empty file at the journal's name that the night may not write into
// (it has a second name, or no write permission) is nobody's journal: it
// gives way to a new one, and a file under its other name stays as it was.
TEST(JournalEnv, AnEmptyJournalTheNightMayNotWriteIntoGivesWayToANewOne) {
  const std::vector<std::pair<const char*, std::function<void(const path&)>>> holders = {
      {"a second name", [](const path& j) { testing::fs::create_hard_link(j, j.parent_path().parent_path() / "OTHER.NAM"); }},
#ifndef _WIN32  // Windows deletes no read-only file
      {"no write permission", [](const path& j) { testing::fs::permissions(j, testing::fs::perms::owner_read); }},
#endif
  };
  for (const auto& [what, hold] : holders) {
    Dir d;
    write_file(d.game / JOURNAL_NAME, "");
    hold(d.game / JOURNAL_NAME);
    JournalEnv env(Env::Default());
    env.begin(d.name);
    put(*open_file(env, d.name + "B.DAT"), 0, "new");
    ASSERT_EQ(env.commit().error, 0) << what;
    EXPECT_EQ(read_file(d.game / "B.DAT"), "new3456789") << what;
    EXPECT_EQ(testing::fs::file_size(d.game / JOURNAL_NAME), 0u) << what;
    EXPECT_EQ(env.syncs, 1 + 1 + 2) << what << ": the new journal's name is synced";
    if (testing::fs::exists(d.tmp.path() / "OTHER.NAM")) {
      EXPECT_EQ(read_file(d.tmp.path() / "OTHER.NAM"), "") << what;
      EXPECT_EQ(testing::fs::hard_link_count(d.game / JOURNAL_NAME), 1u) << what;
    }
  }
}

// A journal whose removal fails after a failure of the commit stays for
// the next run: a whole one is completed then, so the night must say it is
// committed; one without its commit record is dropped, so it must not.
TEST(JournalEnv, AJournalThatCannotBeRemovedIsCommittedWhenWhole) {
  struct Case {
    const char* what;
    std::vector<std::pair<FileOp, std::uint64_t>> faults;  // each the next one of its kind
    bool committed;
  };
  const std::vector<Case> cases = {
      {"directory sync, remove", {{FileOp::Sync, 2}, {FileOp::Remove, 1}}, true},
      {"journal sync, truncate, remove", {{FileOp::Sync, 1}, {FileOp::Truncate, 1}, {FileOp::Remove, 1}}, true},
      {"journal write, truncate, remove", {{FileOp::Write, 1}, {FileOp::Truncate, 1}, {FileOp::Remove, 1}}, false},
      {"journal sync, remove", {{FileOp::Sync, 1}, {FileOp::Remove, 1}}, false},
      {"directory sync", {{FileOp::Sync, 2}}, false},
  };
  for (const Case& c : cases) {
    Dir d;
    Files before = d.files();
    FaultEnv faults(Env::Default());
    JournalEnv env(&faults);
    env.begin(d.name);
    put(*open_file(env, d.name + "B.DAT"), 0, "new");
    for (const auto& [op, k] : c.faults) faults.also_fail(op, faults.count(op) + k, E_ACCESS_DENIED);
    JournalStatus s = env.commit();
    EXPECT_EQ(s.error, E_ACCESS_DENIED) << c.what;
    EXPECT_EQ(s.committed, c.committed) << c.what << ": " << s.what;
    Files game = d.files();
    const bool kept = game.erase(JOURNAL_NAME) == 1;
    EXPECT_EQ(game, before) << c.what << ": the game untouched before the journal is applied";
    if (c.committed) {
      EXPECT_TRUE(kept) << c.what;
    }
    Files after = before;
    if (c.committed) after["B.DAT"] = "new3456789";
    Recovery outcome = Recovery::None;
    ASSERT_EQ(recover_journal(*Env::Default(), d.name, JournalOptions{}, &outcome).error, 0) << c.what;
    EXPECT_EQ(d.files(), after) << c.what << ": what the next run makes of it";
  }
}

// The commit cuts its journal once, to nothing, when every change is in the
// game and synced, and leaves it for the next night; never the one it has
// just created (it is empty: on some file systems a cut to nothing makes
// its close write it out).
TEST(JournalEnv, TheCommitEmptiesItsJournalOnlyOnceTheNightIsInTheGame) {
  Dir d;
  FaultEnv faults(Env::Default());
  faults.keep_journal = true;
  JournalEnv env(&faults);
  env.begin(d.name);
  put(*open_file(env, d.name + "B.DAT"), 0, "new");
  ASSERT_EQ(env.commit().error, 0);
  EXPECT_EQ(read_file(d.game / "B.DAT"), "new3456789");
  std::size_t cut = 0, last_sync = 0, truncates = 0;
  const std::vector<OpRecord>& ops = faults.journal();
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].op == FileOp::Truncate) ++truncates, cut = i;
    if (ops[i].op == FileOp::Sync && ops[i].name == d.name + "B.DAT") last_sync = i;
  }
  ASSERT_EQ(truncates, 1u);
  EXPECT_EQ(ops[cut].name, d.name + JOURNAL_NAME);
  EXPECT_GT(cut, last_sync);
  ASSERT_TRUE(testing::fs::exists(d.game / JOURNAL_NAME));
  EXPECT_EQ(testing::fs::file_size(d.game / JOURNAL_NAME), 0u);
}

// A committed journal, as a night killed before it was applied leaves it:
// the game as before, MURVENDI.JNL complete. *after gets the game as the
// night leaves it.
Files committed_journal(Dir& d, Files* after) {
  FaultEnv faults(Env::Default());
  JournalEnv env(&faults);
  env.begin(d.name);
  auto a = open_file(env, d.name + "A.DAT");
  put(*a, 5, "rewritten");
  put(*a, 1000, std::string(7000, 'm'));  // over two pages
  put(*a, 10000, std::string(300, 'n'));  // appended
  a->close();
  auto log = open_file(env, d.name + "LOG.TXT");
  EXPECT_EQ(log->truncate(6), 0);  // the end-of-file marks cut, a line added
  put(*log, 6, "next\r\n");
  log->close();
  // The commit opens the journal to write it, the two files for their old
  // bytes, the journal to check it and again to apply it, then the first
  // file for update: fail that, and the removal of the journal after
  // (nothing to undo).
  faults.fail(FileOp::Open, faults.count(FileOp::Open) + 6, E_ACCESS_DENIED);
  faults.also_fail(FileOp::Remove, faults.count(FileOp::Remove) + 1, E_ACCESS_DENIED);
  JournalStatus s = env.commit();
  EXPECT_EQ(s.error, E_ACCESS_DENIED);
  EXPECT_TRUE(s.committed);
  Files game = d.files();
  *after = game;
  after->erase(JOURNAL_NAME);
  (*after)["A.DAT"].replace(5, 9, "rewritten");
  (*after)["A.DAT"].replace(1000, 7000, std::string(7000, 'm'));
  (*after)["A.DAT"] += std::string(300, 'n');
  (*after)["LOG.TXT"] = "line\r\nnext\r\n";
  return game;
}

Recovery recover(Dir& d, Env& env = *Env::Default()) {
  Recovery outcome = Recovery::None;
  JournalStatus s = recover_journal(env, d.name, JournalOptions{}, &outcome);
  EXPECT_EQ(s.error, 0) << s.what;
  return outcome;
}

TEST(JournalRecovery, ACommittedJournalIsCompletedAndAgainGivesTheSame) {
  Dir d;
  Files after;
  Files killed = committed_journal(d, &after);
  ASSERT_EQ(killed.count(JOURNAL_NAME), 1u);
  EXPECT_EQ(recover(d), Recovery::Completed);
  EXPECT_EQ(d.files(), after);
  // Killed again after the files were written, before the journal went:
  // applying it once more changes nothing.
  write_file(d.game / JOURNAL_NAME, killed.at(JOURNAL_NAME));
  EXPECT_EQ(recover(d), Recovery::Completed);
  EXPECT_EQ(d.files(), after);
  EXPECT_EQ(recover(d), Recovery::None);
}

TEST(JournalRecovery, APartlyAppliedJournalIsCompleted) {
  Dir d;
  // Bytes that differ from place to place, so that the journal's old bytes
  // must be those of their own places for the game to fit it.
  std::string original(10000, ' ');
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>('a' + i % 23);
  write_file(d.game / "A.DAT", original);
  Files after;
  committed_journal(d, &after);
  // The power went while the files were written: the appended bytes in
  // part, one rewrite half done, the change over two pages up to 4000.
  std::string a = after.at("A.DAT").substr(0, 10150);
  a.replace(5, 9, "rewr" + original.substr(9, 5));
  a.replace(4000, 4000, original.substr(4000, 4000));
  write_file(d.game / "A.DAT", a);
  EXPECT_EQ(recover(d), Recovery::Completed);
  EXPECT_EQ(d.files(), after);
}

TEST(JournalRecovery, AJournalCutShortOrDamagedIsDroppedAndTheGameLeftAlone) {
  Dir d;
  Files after;
  const Files killed = committed_journal(d, &after);
  const std::string journal = killed.at(JOURNAL_NAME);
  Files before = killed;
  before.erase(JOURNAL_NAME);
  for (std::size_t length = 0; length < journal.size(); length += (length < 64 ? 1 : 97)) {
    write_file(d.game / JOURNAL_NAME, journal.substr(0, length));
    // Empty, it is the journal every finished night leaves: nothing to say.
    EXPECT_EQ(recover(d), length == 0 ? Recovery::None : Recovery::Incomplete) << "cut at " << length;
    EXPECT_EQ(d.files(), before) << "cut at " << length;
  }
  for (std::size_t at : {std::size_t{3}, journal.size() / 2, journal.size() - 1}) {
    std::string damaged = journal;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    write_file(d.game / JOURNAL_NAME, damaged);
    EXPECT_EQ(recover(d), Recovery::Incomplete) << "byte " << at;
    EXPECT_EQ(d.files(), before) << "byte " << at;
  }
  write_file(d.game / JOURNAL_NAME, journal + "x");
  EXPECT_EQ(recover(d), Recovery::Incomplete) << "a byte behind the commit record";
}

// Recovery reads the journal once to decide (is it whole, does the game
// fit it) and once more only to apply it; only what it wrote into the game
// is synced before the journal goes. A journal it drops changed nothing
// of the game, so its removal is left to the night's own commit to make
// durable.
TEST(JournalRecovery, ReadsTheJournalAtMostTwiceAndSyncsOnlyWhatItWrote) {
  struct Case {
    const char* what;
    std::function<void(Dir&)> after_commit;
    Recovery outcome;
    std::uint64_t journal_opens, syncs;
  };
  const std::vector<Case> cases = {
      {"committed", [](Dir&) {}, Recovery::Completed, 2, 2 + 1},
      {"cut short",
       [](Dir& d) { write_file(d.game / JOURNAL_NAME, read_file(d.game / JOURNAL_NAME).substr(0, 40)); },
       Recovery::Incomplete, 1, 0},
      {"game played since",
       [](Dir& d) { write_file(d.game / "LOG.TXT", read_file(d.game / "LOG.TXT") + "game line\r\n"); },
       Recovery::Outdated, 1, 0},
  };
  for (const Case& c : cases) {
    Dir d;
    Files after;
    committed_journal(d, &after);
    c.after_commit(d);
    FaultEnv faults(Env::Default());
    faults.keep_journal = true;
    Recovery outcome = Recovery::None;
    RecoveryDetails details;
    ASSERT_EQ(recover_journal(faults, d.name, JournalOptions{}, &outcome, &details).error, 0) << c.what;
    EXPECT_EQ(outcome, c.outcome) << c.what;
    std::uint64_t opens = 0;
    for (const OpRecord& r : faults.journal()) opens += r.op == FileOp::Open && r.name == d.name + JOURNAL_NAME;
    EXPECT_EQ(opens, c.journal_opens) << c.what;
    EXPECT_EQ(faults.count(FileOp::Sync), c.syncs) << c.what;
    EXPECT_EQ(d.files().count(JOURNAL_NAME), 0u) << c.what;
  }
}

// Why the commit syncs the journal's removal: a finished night's journal
// that a power cut brought back, met after the game was played, looks like
// a night killed while its files were written, and the next run would call
// the game half written.
TEST(JournalRecovery, AFinishedNightsJournalFoundAgainAfterPlayLooksHalfWritten) {
  Dir d;
  Files after;
  const Files killed = committed_journal(d, &after);
  ASSERT_EQ(recover(d), Recovery::Completed);
  write_file(d.game / JOURNAL_NAME, killed.at(JOURNAL_NAME));
  write_file(d.game / "LOG.TXT", read_file(d.game / "LOG.TXT") + "game line\r\n");
  Recovery outcome = Recovery::None;
  RecoveryDetails details;
  ASSERT_EQ(recover_journal(*Env::Default(), d.name, JournalOptions{}, &outcome, &details).error, 0);
  EXPECT_EQ(outcome, Recovery::Outdated);
  EXPECT_EQ(details.holding, (std::vector<std::string>{"A.DAT", "LOG.TXT"}));
}

// The game was played on the files before the next night came: writing the
// old night's bytes again would undo the players' moves.
TEST(JournalRecovery, AJournalOfAGameThatHasChangedSinceIsDropped) {
  const std::vector<std::pair<const char*, std::function<void(const path&)>>> plays = {
      {"a record rewritten", [](const path& g) {
         std::string a = read_file(g / "A.DAT");
         a[7] = 'G';
         write_file(g / "A.DAT", a);
       }},
      {"the log grown", [](const path& g) { write_file(g / "LOG.TXT", read_file(g / "LOG.TXT") + "game line\r\n"); }},
      {"a file gone", [](const path& g) { testing::fs::remove(g / "A.DAT"); }},
  };
  for (const auto& [what, play] : plays) {
    Dir d;
    Files after;
    committed_journal(d, &after);
    play(d.game);
    Files played = d.files();
    played.erase(JOURNAL_NAME);
    EXPECT_EQ(recover(d), Recovery::Outdated) << what;
    EXPECT_EQ(d.files(), played) << what;
  }
}

// A write that fails while the changes go into the game's files: they are
// put back at once, the journal goes, and nothing is left for the next run.
// Only when putting them back fails too does the journal stay, with the
// game half written, for the next run to complete.
TEST(JournalEnv, AFailedApplyIsUndoneAtOnceAndOnlyASecondFaultLeavesTheJournal) {
  for (bool undo_fails : {false, true}) {
    Dir d;
    const Files before = d.files();
    FaultEnv faults(Env::Default());
    JournalEnv env(&faults);
    env.begin(d.name);
    auto a = open_file(env, d.name + "A.DAT");
    put(*a, 5, "rewritten");
    put(*a, 10000, std::string(5000, 'n'));  // grows
    a->close();
    auto b = open_file(env, d.name + "B.DAT");
    EXPECT_EQ(b->truncate(4), 0);  // shrinks
    b->close();
    auto log = open_file(env, d.name + "LOG.TXT");
    put(*log, 0, "LINE");
    log->close();
    // Writes: 1 the journal (one buffer), 2-3 A.DAT (a page, and the growth
    // over two more in one write), none for B.DAT (only cut), 4 LOG.TXT:
    // fail that, when A.DAT and B.DAT are written (the files' syncs wait
    // for all of them). Syncs: the journal, the directory, then A.DAT's
    // once it is put back.
    faults.fail(FileOp::Write, 4, E_WRITE_FAILED);
    if (undo_fails) faults.also_fail(FileOp::Sync, 3, E_WRITE_FAILED);
    JournalStatus s = env.commit();
    EXPECT_EQ(s.error, E_WRITE_FAILED);
    EXPECT_NE(s.what.find("LOG.TXT"), std::string::npos) << s.what;
    EXPECT_EQ(s.half_written, undo_fails);
    EXPECT_EQ(s.committed, undo_fails);
    Files now = d.files();
    EXPECT_EQ(now.count(JOURNAL_NAME), undo_fails ? 1u : 0u);
    if (!undo_fails) {
      EXPECT_EQ(now, before) << "every file as it was, lengths too";
      continue;
    }
    EXPECT_NE(s.undo_failure.find("A.DAT"), std::string::npos) << s.undo_failure;
    Recovery outcome = recover(d);
    EXPECT_EQ(outcome, Recovery::Completed);
    Files want = before;
    want["A.DAT"].replace(5, 9, "rewritten");
    want["A.DAT"] += std::string(5000, 'n');
    want["B.DAT"] = "0123";
    want["LOG.TXT"].replace(0, 4, "LINE");
    EXPECT_EQ(d.files(), want) << "the next run completes the night";
  }
}

TEST(JournalRecovery, AFailedApplyKeepsTheJournalForTheNextRun) {
  Dir d;
  Files after;
  committed_journal(d, &after);
  FaultEnv faults(Env::Default());
  faults.fail(FileOp::Write, 1, E_WRITE_FAILED);
  Recovery outcome = Recovery::None;
  JournalStatus s = recover_journal(faults, d.name, JournalOptions{}, &outcome);
  EXPECT_EQ(s.error, E_WRITE_FAILED);
  EXPECT_TRUE(s.committed);
  EXPECT_NE(s.what.find("A.DAT"), std::string::npos) << s.what;
  EXPECT_EQ(d.files().count(JOURNAL_NAME), 1u);
  EXPECT_EQ(recover(d), Recovery::Completed);
  EXPECT_EQ(d.files(), after);
}

// Every operation of a recovery failed in turn, over a committed journal:
// the failure's number comes back; the game is untouched until applying
// begins (its first open for update), and the failure is of a committed
// night from then on; the journal stays as it was while the game is not
// yet as the night left it; and a recovery afterwards completes the night.
TEST(JournalRecovery, EveryOperationOfARecoveryFailedInTurn) {
  Dir d;
  Files after;
  const Files killed = committed_journal(d, &after);
  Files before = killed;
  before.erase(JOURNAL_NAME);
  const FileOp kinds[] = {FileOp::Open, FileOp::Read,  FileOp::Write, FileOp::Size,
                          FileOp::Truncate, FileOp::Sync, FileOp::Close, FileOp::Remove};
  std::map<FileOp, std::uint64_t> failed;
  for (FileOp op : kinds) {
    for (std::uint64_t k = 1;; ++k) {
      for (const auto& [name, bytes] : killed) write_file(d.game / name, bytes);
      FaultEnv faults(Env::Default());
      faults.keep_journal = true;
      faults.fail(op, k, E_TOO_MANY_OPEN);
      Recovery outcome = Recovery::None;
      JournalStatus s = recover_journal(faults, d.name, JournalOptions{}, &outcome);
      if (!faults.fired()) {
        EXPECT_EQ(s.error, 0) << s.what;
        break;
      }
      ++failed[op];
      const std::string what = std::string(file_op_name(op)) + " #" + std::to_string(k);
      // Applying begins with the journal's second open (after the one
      // pass that checks it is whole and that the game fits it); the game
      // can change from its first open of a game file for update.
      bool applying = false, touched = false;
      int journal_opens = 0;
      for (const OpRecord& r : faults.journal()) {
        const bool failing = r.op == op && r.nth == k;
        if (r.op == FileOp::Open && r.name == d.name + JOURNAL_NAME) applying = ++journal_opens >= 2;
        if (failing) break;
        touched = touched || (r.op == FileOp::Open && r.mode == OpenMode::Update);
      }
      EXPECT_EQ(s.error, E_TOO_MANY_OPEN) << what << ": " << s.what;
      EXPECT_EQ(s.committed, applying) << what << ": " << s.what;
      Files game = d.files();
      const bool kept = game.count(JOURNAL_NAME) == 1;
      if (kept) {
        EXPECT_EQ(game.at(JOURNAL_NAME), killed.at(JOURNAL_NAME)) << what;
      }
      game.erase(JOURNAL_NAME);
      if (!touched) {
        EXPECT_EQ(game, before) << what;
      }
      if (!kept) {
        EXPECT_EQ(game, after) << what << ": the journal went before the night was whole";
      }
      recover(d);
      EXPECT_EQ(d.files(), after) << what << ": the recovery after";
    }
  }
  for (FileOp op : {FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Size, FileOp::Sync, FileOp::Close,
                    FileOp::Remove}) {
    EXPECT_GT(failed[op], 0u) << file_op_name(op) << " was never failed";
  }
}

}  // namespace
}  // namespace murvendi
