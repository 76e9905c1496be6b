// The run log and the game log: one CR LF line per call, the end-of-file
// mark cut, the 255-character cut, the echo, and silent loss.

#include "log/logs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/stop.h"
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

}  // namespace
}  // namespace murvendi
