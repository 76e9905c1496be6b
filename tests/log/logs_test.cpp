// The run log and the game log: one CR LF line per call, the end-of-file
// mark cut, the 255-character cut, the echo, and silent loss.

#include "log/logs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/stop.h"
#include "log/run_log_file.h"
#include "hostdata/records.h"
#include "platform/errors.h"
#include "platform/scratch_env.h"
#include "run/run_main.h"
#include "support/fault_env.h"
#include "support/game_builder.h"
#include "support/games.h"
#include "support/seeds.h"
#include "text/clock.h"

namespace murvendi {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The echo flag and the clock-text flag are types of their own: neither
// one, nor a bare bool, passes for the other.
static_assert(!std::is_convertible_v<Refresh, Echo> && !std::is_convertible_v<bool, Echo>);
static_assert(!std::is_convertible_v<Echo, Refresh> && !std::is_convertible_v<bool, Refresh>);

// A console that can be closed under the run.
class ClosingConsoleEnv : public ScratchEnv {
 public:
  bool console_closed = false;
  bool console_line(const std::string& text) override { return !console_closed && ScratchEnv::console_line(text); }
};

struct Logs {
  TempDir dir;
  ClosingConsoleEnv env;
  Night run{env};
  Logs() {
    run.cfg.LOGPATH = (dir.path() / "MURVENDI.LOG").string();
    run.cfg.QXPATH = dir.path().string() + "\\";
    use_config(run, run.cfg);
  }
  testing::fs::path log() const { return dir.path() / "MURVENDI.LOG"; }
  testing::fs::path game_log() const { return dir.path() / QXGAME_LOG; }
};

TEST(WriteFlog, LinesEndWithCrLf) {
  Logs l;
  write_file(l.log(), "");
  WRITE_FLOG(l.run.log, "first", NOECHO);
  WRITE_FLOG(l.run.log, "", NOECHO);
  WRITE_FLOG(l.run.log, "...done.", NOECHO);
  EXPECT_EQ(read_file(l.log()), "first\r\n\r\n...done.\r\n");
  EXPECT_TRUE(l.env.console.empty());
}

TEST(WriteFlog, EchoShowsTheSameText) {
  Logs l;
  write_file(l.log(), "");
  const std::string long_text(300, 'e');
  WRITE_FLOG(l.run.log, "...-Sector 5: 100 credits", ECHO);
  WRITE_FLOG(l.run.log, long_text, ECHO);
  WRITE_FLOG(l.run.log, "quiet", NOECHO);
  EXPECT_EQ(testing::read_lines(l.log()),
            (std::vector<std::string>{"...-Sector 5: 100 credits", std::string(255, 'e'), "quiet"}));
  EXPECT_EQ(l.env.console, (std::vector<std::string>{"...-Sector 5: 100 credits", std::string(255, 'e')}));
}

TEST(WriteFlog, MissingLogGetsNothingButTheEchoStays) {
  Logs l;
  WRITE_FLOG(l.run.log, "lost", ECHO);
  EXPECT_FALSE(testing::fs::exists(l.log()));
  EXPECT_EQ(l.env.console, std::vector<std::string>{"lost"});
}

TEST(WriteFlog, ReadOnlyLogIsLeftAlone) {
  Logs l;
  write_file(l.log(), "kept\r\n");
  testing::fs::permissions(l.log(), testing::fs::perms::owner_read);
  WRITE_FLOG(l.run.log, "lost", NOECHO);
  EXPECT_EQ(read_file(l.log()), "kept\r\n");
}

TEST(WriteFlog, FailedEchoIsRuntimeError101) {
  Logs l;
  write_file(l.log(), "");
  l.env.console_closed = true;
  try {
    WRITE_FLOG(l.run.log, "text", ECHO);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, 101);
  }
  EXPECT_EQ(read_file(l.log()), "text\r\n");  // the log line is written before the echo
  WRITE_FLOG(l.run.log, "quiet", NOECHO);        // no console, no error
}

TEST(WriteFlog, EndOfFileMarkInTheLast128BytesCutsTheFile) {
  struct {
    std::size_t size;  // of the file before the call
    std::vector<std::size_t> marks;
    std::size_t kept;  // bytes of the old file that stay
  } cases[] = {
      {200, {150}, 150},       // in the last 128 bytes
      {200, {72}, 72},         // first of the last 128 bytes
      {200, {71}, 200},        // one before: left as it is
      {200, {50, 199}, 199},   // only the last 128 bytes are looked at
      {200, {100, 150}, 100},  // the first mark of those
      {10, {0}, 0},            // a short file is looked at whole
      {128, {0}, 0},
      {129, {0}, 129},
      {0, {}, 0},
  };
  for (const auto& c : cases) {
    Logs l;
    std::string old(c.size, 'a');
    for (std::size_t m : c.marks) old[m] = '\x1a';
    write_file(l.log(), old);
    WRITE_FLOG(l.run.log, "new", NOECHO);
    EXPECT_EQ(read_file(l.log()), old.substr(0, c.kept) + "new\r\n") << c.size << " " << c.marks.size();
  }
}

// Files whose reads stop one byte short, without an error.
class ShortReadEnv : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    int err = EnvWrapper::open(name, mode, out);
    if (err == 0) *out = std::make_unique<ShortFile>(std::move(*out));
    return err;
  }

 private:
  struct ShortFile : FileWrapper {
    using FileWrapper::FileWrapper;
    int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
      return FileWrapper::read_at(offset, buf, n == 0 ? 0 : n - 1, got);
    }
  };
};

// A line that cannot be appended leaves the file as it was, whatever
// failed, and says which operation it was.
TEST(AppendTextLine, AFailedReadOrWriteLeavesTheFileAsItWas) {
  const std::string old = "earlier\r\n";
  FaultEnv failed_read(Env::Default());
  failed_read.fail(FileOp::Read, 1, E_READ_PAST_END);
  FaultEnv failed_write(Env::Default());
  failed_write.fail(FileOp::Write, 1, E_WRITE_FAILED);
  ShortReadEnv short_read(Env::Default());
  struct {
    const char* what;
    Env& env;
    int error;
    std::string failure;  // before the file's name
  } cases[] = {
      {"failed read of the tail", failed_read, E_READ_PAST_END, "cannot read "},
      {"short read of the tail", short_read, E_READ_PAST_END, "cannot read "},
      {"failed write", failed_write, E_WRITE_FAILED, "cannot append a line to "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string name = (dir.path() / "MURVENDI.LOG").string();
    write_file(name, old);
    std::string failure;
    EXPECT_EQ(append_text_line(c.env, name, "lost", &failure), c.error) << c.what;
    EXPECT_EQ(failure, c.failure + name) << c.what;
    EXPECT_EQ(read_file(name), old) << c.what;
  }
}

TEST(AppendTextLine, ALineWrittenInPartIsCutOffAgain) {
#ifdef _WIN32
  GTEST_SKIP() << "no file-size limit to write past on this system";
#else
  // The file-size limit lets the first 3 bytes of the line through and
  // fails the rest, as a disk that fills up under the write would (and
  // kills nobody: the platform ignores SIGXFSZ).
  Env& env = *Env::Default();
  TempDir dir;
  const std::string name = (dir.path() / "MURVENDI.LOG").string();
  const std::string old = "earlier\r\n";
  write_file(name, old);
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = old.size() + 3;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failure;
  int got = append_text_line(env, name, "a line", &failure);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  EXPECT_EQ(got, E_WRITE_FAILED);
  EXPECT_EQ(failure, "cannot append a line to " + name);
  EXPECT_EQ(read_file(name), old);
#endif
}

TEST(WriteLog, AppendsToTheGameLogOnly) {
  Logs l;
  write_file(l.log(), "");
  write_file(l.game_log(), std::string(50, 'g') + "\x1a" + "junk");
  WRITE_LOG(l.run.game, "\x1b[0;32m");
  WRITE_LOG(l.run.game, std::string(300, 'x'));
  EXPECT_EQ(read_file(l.game_log()), std::string(50, 'g') + "\x1b[0;32m\r\n" + std::string(255, 'x') + "\r\n");
  EXPECT_EQ(read_file(l.log()), "");
  EXPECT_TRUE(l.env.console.empty());
}

TEST(WriteLog, NeverCreatesTheGameLog) {
  Logs l;
  WRITE_LOG(l.run.game, "line");
  EXPECT_FALSE(testing::fs::exists(l.game_log()));
}

// Deletes the run log as soon as the start lines are out.
class LogDeletingEnv : public ScratchEnv {
 public:
  testing::fs::path log;
  bool console_line(const std::string& text) override {
    bool ok = ScratchEnv::console_line(text);
    if (text.rfind("Running MURVENDI", 0) == 0) testing::fs::remove(log);
    return ok;
  }
};

TEST(WriteFlog, LogDeletedDuringTheRunGetsNothingAndTheRunEnds0) {
  TempDir root;
  testing::write_game(testing::game_dir(root.path()), testing::raid_game());
  write_file(root.path() / "MURVENDI.CFG", "QXPATH=" + testing::game_dir(root.path()).string() +
                                               "\r\nLOGPATH=" + root.path().string() + "\r\nACTIVATIONRATE=1\r\n");
  write_file(root.path() / "MURVENDI.LOG", "");
  LogDeletingEnv env;
  env.log = root.path() / "MURVENDI.LOG";
  env.program = (root.path() / "MURVENDI.EXE").string();
  murvendi::Night run(env);
  // A seed whose first draw says "no raid" at a rate of 1.
  run.overrides.seed = testing::seed_where([](Rng& r) { return r.uniform() < 0.5; });
  EXPECT_EQ(run_night(run, {}), 0);
  EXPECT_FALSE(testing::fs::exists(env.log));
  EXPECT_EQ(env.console.back(), "...done.");
}


// The run log as the night holds it: every line must land where an open
// for that line alone would have put it (append_text_line, the oracle),
// whatever happened to the file between two lines.
struct HeldLog {
  TempDir dir;
  FaultEnv env{Env::Default()};  // counts the opens
  RunLog log{env};
  explicit HeldLog() { log.LOGPATH = path().string(); }
  testing::fs::path path() const { return dir.path() / "MURVENDI.LOG"; }
};

void append_to(const testing::fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::app) << bytes;
}

// What others do to the log between two lines of the night.
struct Meddling {
  const char* what;
  std::function<void(const testing::fs::path&)> act;
};

std::vector<Meddling> meddlings() {
  namespace fs = testing::fs;
  return {
      {"nothing", [](const fs::path&) {}},
      {"deleted", [](const fs::path& p) { fs::remove(p); }},
      {"renamed away", [](const fs::path& p) { fs::rename(p, p.string() + ".1"); }},
      {"rotated: renamed, a new empty one made",
       [](const fs::path& p) {
         fs::rename(p, p.string() + ".1");
         write_file(p, "");
       }},
      {"replaced by a new file with a mark in its end",
       [](const fs::path& p) {
         fs::remove(p);
         write_file(p, "fresh\x1atail");
       }},
      {"appended to", [](const fs::path& p) { append_to(p, "other\r\n"); }},
      {"appended to with a mark", [](const fs::path& p) { append_to(p, "xy\x1azz"); }},
      {"cut", [](const fs::path& p) { fs::resize_file(p, 8); }},
      {"cut to nothing", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"made read-only", [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read); }},
  };
}

TEST(HeldRunLog, EveryLineLandsAsAnOpenForItWouldHavePutIt) {
  // Old bytes with a mark in their last 128 bytes (cut at the first line)
  // and another before them, which the cut brings into the last 128 bytes
  // of the next line's look.
  std::string old(300, 'o');
  old[150] = '\x1a';
  old[180] = '\x1a';
  for (const std::string& start : {std::string(), std::string("earlier\r\n"), old}) {
    for (const Meddling& m : meddlings()) {
      HeldLog held;
      TempDir oracle_dir;
      const testing::fs::path oracle = oracle_dir.path() / "MURVENDI.LOG";
      write_file(held.path(), start);
      write_file(oracle, start);
      for (const char* line : {"first", "second"}) {
        WRITE_FLOG(held.log, line, NOECHO);
        append_text_line(*Env::Default(), oracle.string(), line);
      }
      m.act(held.path());
      m.act(oracle);
      for (const char* line : {"third", "fourth"}) {
        WRITE_FLOG(held.log, line, NOECHO);
        append_text_line(*Env::Default(), oracle.string(), line);
      }
      close_run_log(held.log);
      const std::string label = std::string(m.what) + ", file of " + std::to_string(start.size());
      ASSERT_EQ(testing::fs::exists(held.path()), testing::fs::exists(oracle)) << label;
      if (testing::fs::exists(oracle)) {
        EXPECT_EQ(read_file(held.path()), read_file(oracle)) << label;
      }
      const std::string moved = held.path().string() + ".1";
      if (testing::fs::exists(oracle.string() + ".1")) {
        EXPECT_EQ(read_file(moved), read_file(oracle.string() + ".1")) << label;
      }
    }
  }
}

TEST(HeldRunLog, WhatTheOthersLeaveIsWhatTheNightFinds) {
  // The oracle above, pinned down for the cases that matter most.
  struct {
    std::size_t meddling;
    std::string log, moved;  // afterwards; "-" for no file
  } cases[] = {
      {1, "-", "-"},
      {3, "third\r\nfourth\r\n", "first\r\nsecond\r\n"},
      {4, "freshthird\r\nfourth\r\n", "-"},
      {5, "first\r\nsecond\r\nother\r\nthird\r\nfourth\r\n", "-"},
      {6, "first\r\nsecond\r\nxythird\r\nfourth\r\n", "-"},
      {7, "first\r\nsthird\r\nfourth\r\n", "-"},
  };
  std::vector<Meddling> all = meddlings();
  for (const auto& c : cases) {
    HeldLog held;
    write_file(held.path(), "");
    WRITE_FLOG(held.log, "first", NOECHO);
    WRITE_FLOG(held.log, "second", NOECHO);
    all[c.meddling].act(held.path());
    WRITE_FLOG(held.log, "third", NOECHO);
    WRITE_FLOG(held.log, "fourth", NOECHO);
    close_run_log(held.log);
    const testing::fs::path moved = held.path().string() + ".1";
    EXPECT_EQ(testing::fs::exists(held.path()) ? read_file(held.path()) : "-", c.log) << all[c.meddling].what;
    EXPECT_EQ(testing::fs::exists(moved) ? read_file(moved) : "-", c.moved) << all[c.meddling].what;
  }
}

// Can this system tell a file by its name (POSIX)? Elsewhere the run log
// is opened for every line.
bool log_held_between_lines(const testing::fs::path& existing) {
  NameLook look;
  return Env::Default()->identify(existing.string(), &look) == 0;
}

TEST(HeldRunLog, OneOpenForTheNightAndEachLineInTheFileAtOnce) {
  HeldLog held;
  write_file(held.path(), "x\x1a" "junk");
  const bool kept = log_held_between_lines(held.path());
  const std::uint64_t per_line = kept ? 1 : 20;
  std::string expected = "x";
  for (int i = 0; i < 20; ++i) {
    std::string line = "line " + std::to_string(i);
    WRITE_FLOG(held.log, line, NOECHO);
    expected += line + "\r\n";
    ASSERT_EQ(read_file(held.path()), expected) << i;
  }
  EXPECT_EQ(held.env.count(FileOp::Open), per_line);
  EXPECT_EQ(held.env.count(FileOp::Truncate), 1u);  // the mark, cut once
  EXPECT_EQ(held.env.count(FileOp::Read), per_line);  // the end looked at once
  EXPECT_EQ(held.env.count(FileOp::Write), 20u);
  close_run_log(held.log);
  EXPECT_EQ(held.env.count(FileOp::Close), per_line);
  WRITE_FLOG(held.log, "after", NOECHO);  // opened again
  EXPECT_EQ(read_file(held.path()), expected + "after\r\n");
  EXPECT_EQ(held.env.count(FileOp::Open), per_line + 1);
}

// A night's quiet lines wait for the next line shown (or a flush) and then
// go in one write, leaving the bytes that one write per line would have
// left: a mark in the file's end is cut at the first of them, and a mark
// in one of the lines themselves (a player's name can hold one) cuts the
// lines that follow, so those go one at a time.
TEST(HeldRunLog, QuietLinesWaitAndLandAsOneWriteEachWouldHavePutThem) {
  std::string old(300, 'o');
  old[200] = '\x1a';
  const std::vector<std::vector<std::string>> batches = {
      {"one", "two", "", "three"},
      {"one", "t\x1awo", "three"},
  };
  for (const std::string& start : {std::string(), std::string("earlier\r\n"), old}) {
    for (const auto& lines : batches) {
      HeldLog held;
      held.log.hold_quiet_lines = true;
      TempDir oracle_dir;
      const testing::fs::path oracle = oracle_dir.path() / "MURVENDI.LOG";
      write_file(held.path(), start);
      write_file(oracle, start);
      for (const std::string& line : lines) {
        WRITE_FLOG(held.log, line, NOECHO);
        append_text_line(*Env::Default(), oracle.string(), line);
      }
      const std::string label = "file of " + std::to_string(start.size()) + ", " + std::to_string(lines.size()) +
                                " lines" + (lines[1].find('\x1a') != std::string::npos ? " with a mark" : "");
      EXPECT_EQ(read_file(held.path()), start) << label << ": nothing written yet";
      const bool marked = lines[1].find('\x1a') != std::string::npos;
      WRITE_FLOG(held.log, "shown", ECHO);  // writes the quiet lines, then itself, in one write
      append_text_line(*Env::Default(), oracle.string(), "shown");
      EXPECT_EQ(read_file(held.path()), read_file(oracle)) << label;
      EXPECT_EQ(held.env.count(FileOp::Write), marked ? lines.size() + 1 : 1u) << label;
      close_run_log(held.log);
    }
  }
}

TEST(HeldRunLog, AFailedLineIsLostAndTheNextOpensTheLogAfresh) {
  struct {
    FileOp op;
    std::uint64_t nth;
    int opens;  // over the three lines
  } cases[] = {
      {FileOp::Write, 2, 2},  // the second line's write
      {FileOp::Read, 1, 2},   // the first line's look at the end
      {FileOp::Open, 1, 2},   // the first line's open
      {FileOp::Size, 1, 2},
  };
  for (const auto& c : cases) {
    HeldLog held;
    write_file(held.path(), "old\r\n");
    const int opens = log_held_between_lines(held.path()) ? c.opens : 3;
    held.env.fail(c.op, c.nth, c.op == FileOp::Open ? E_ACCESS_DENIED : E_WRITE_FAILED);
    WRITE_FLOG(held.log, "one", NOECHO);
    WRITE_FLOG(held.log, "two", NOECHO);
    WRITE_FLOG(held.log, "three", NOECHO);
    close_run_log(held.log);
    const std::string lost = c.op == FileOp::Write ? "two" : "one";
    std::string expected = "old\r\n";
    for (const char* l : {"one", "two", "three"}) {
      if (l != lost) expected += std::string(l) + "\r\n";
    }
    EXPECT_EQ(read_file(held.path()), expected) << file_op_name(c.op);
    EXPECT_EQ(held.env.count(FileOp::Open), static_cast<std::uint64_t>(opens)) << file_op_name(c.op);
  }
}

// A system (or a look) that cannot tell which file a name stands for.
class NoIdEnv : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int result = E_NO_FILE_ID;
  int identify(const std::string& name, NameLook* out) override {
    EnvWrapper::identify(name, out);
    return result;
  }
};

TEST(HeldRunLog, WhereTheNameCannotBeToldEveryLineOpensTheLog) {
  for (int result : {static_cast<int>(E_NO_FILE_ID), static_cast<int>(E_ACCESS_DENIED)}) {
    TempDir dir;
    const testing::fs::path path = dir.path() / "MURVENDI.LOG";
    write_file(path, "");
    FaultEnv counted(Env::Default());
    NoIdEnv env(&counted);
    env.result = result;
    RunLog log(env);
    log.LOGPATH = path.string();
    for (const char* l : {"a", "b", "c"}) WRITE_FLOG(log, l, NOECHO);
    testing::fs::remove(path);
    WRITE_FLOG(log, "d", NOECHO);
    close_run_log(log);
    EXPECT_FALSE(testing::fs::exists(path)) << result;
    EXPECT_EQ(counted.count(FileOp::Open), 4u) << result;
  }
}

TEST(HeldRunLog, ANightThatStopsLetsTheLogGoWithEveryLineInIt) {
  TempDir root;
  testing::write_game(testing::game_dir(root.path()), testing::raid_game());
  write_file(root.path() / "MURVENDI.CFG", "QXPATH=" + testing::game_dir(root.path()).string() +
                                               "\r\nLOGPATH=" + root.path().string() + "\r\n");
  write_file(root.path() / "MURVENDI.LOG", "");
  testing::fs::remove(testing::game_dir(root.path()) / QXSHIP_DAT);  // stops the raid: runtime error 2
  ScratchEnv env;
  env.program = (root.path() / "MURVENDI.EXE").string();
  murvendi::Night run(env);
  EXPECT_EQ(run_night(run, {"!"}), 2);
  EXPECT_FALSE(run.log.file);
  std::vector<std::string> lines = testing::read_lines(root.path() / "MURVENDI.LOG");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Runtime error 002"), std::string::npos) << lines.back();
}

}  // namespace
}  // namespace murvendi
