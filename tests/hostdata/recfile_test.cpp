// Fixed-record files: each checked operation's failure with its number, the
// read-ahead against writes, partial last records, and message appends.

#include "hostdata/recfile.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <memory>
#include <string>
#include <vector>

#include "base/stop.h"
#include "platform/errors.h"
#include "support/fault_env.h"
#include "support/game_builder.h"
#include "support/test_record.h"

namespace murvendi {
namespace {

using testing::read_file;
using testing::Rec;
using testing::rec;
using testing::str;
using testing::TempDir;
using testing::write_file;

std::string bytes(char c) { return std::string(8, c); }

// The number of the runtime error f raises, or 0.
template <class F>
int error_of(F&& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const RuntimeError& e) {
    if (description) *description = e.description;
    return e.number;
  }
  return 0;
}

// Remembers the furthest byte any read asked for.
class ReadSpyEnv : public EnvWrapper {
 public:
  ReadSpyEnv() : EnvWrapper(Env::Default()) {}
  std::uint64_t furthest = 0;
  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    std::unique_ptr<File> inner;
    int r = target()->open(name, mode, &inner);
    if (r == 0) *out = std::make_unique<SpyFile>(*this, std::move(inner));
    return r;
  }

 private:
  class SpyFile : public FileWrapper {
   public:
    SpyFile(ReadSpyEnv& env, std::unique_ptr<File> inner) : FileWrapper(std::move(inner)), env_(env) {}
    int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
      if (offset + n > env_.furthest) env_.furthest = offset + n;
      return FileWrapper::read_at(offset, buf, n, got);
    }

   private:
    ReadSpyEnv& env_;
  };
};

TEST(RecFile, OpenFailures) {
  TempDir dir;
  const std::string d = dir.path().string();
  write_file(dir.path() / "RO.DAT", bytes('a'));
  testing::fs::permissions(dir.path() / "RO.DAT", testing::fs::perms::owner_read | testing::fs::perms::others_read);
  testing::fs::create_directory(dir.path() / "ADIR.DAT");
  // Named in the operator's case, found in another: the error names it as
  // it is on disk.
  write_file(dir.path() / "lower.dat", bytes('a'));
  testing::fs::permissions(dir.path() / "lower.dat", testing::fs::perms::owner_read | testing::fs::perms::others_read);
  struct {
    std::string name;
    OpenMode mode;
    int error;
  } cases[] = {
      {d + "\\MISSING.DAT", OpenMode::ReadOnly, 2},
      {d + "\\MISSING.DAT", OpenMode::Update, 2},
      {d + "\\NODIR\\QXSECT.DAT", OpenMode::ReadOnly, 3},
      {d + "\\NODIR\\QXSECT.DAT", OpenMode::Update, 3},
      {d + "\\ADIR.DAT", OpenMode::ReadOnly, 5},
      {d + "\\ADIR.DAT", OpenMode::Update, 5},
      {d + "\\RO.DAT", OpenMode::Update, 5},
      {d + "\\RO.DAT", OpenMode::ReadOnly, 0},
#ifndef _WIN32
      {d + "\\LOWER.DAT", OpenMode::Update, 5},
      // A device is no record file, however it opens.
      {"/dev/null", OpenMode::ReadOnly, 5},
      {"/dev/full", OpenMode::Update, 5},
#endif
  };
  for (const auto& c : cases) {
    std::string description;
    int got = error_of([&] { RecFile f(*Env::Default(), c.name, 8, c.mode); }, &description);
    EXPECT_EQ(got, c.error) << c.name;
    if (c.error != 0) {
#ifdef _WIN32
      const std::string shown = c.name;
#else
      // As found on disk: POSIX separators, the case of what is there.
      std::string shown = c.name;
      std::replace(shown.begin(), shown.end(), '\\', '/');
      if (shown.ends_with("/LOWER.DAT")) shown.replace(shown.size() - 9, 9, "lower.dat");
#endif
      EXPECT_NE(description.find(shown), std::string::npos) << description;
    }
  }
  // Opening never creates a file.
  EXPECT_FALSE(testing::fs::exists(dir.path() / "MISSING.DAT"));
}

TEST(RecFile, ReadPastTheEndIs100) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  write_file(name, bytes('0') + bytes('1') + bytes('2'));
  RecFile f(*Env::Default(), name, 8, OpenMode::ReadOnly);
  EXPECT_EQ(f.count(), 3u);
  EXPECT_EQ(str(f.get<Rec>(2)), bytes('2'));
  EXPECT_EQ(str(f.get<Rec>(0)), bytes('0'));
  std::string description;
  EXPECT_EQ(error_of([&] { f.get<Rec>(3); }, &description), 100);
  EXPECT_NE(description.find(name), std::string::npos);
  EXPECT_EQ(error_of([&] { f.get<Rec>(70000); }), 100);
}

TEST(RecFile, ScanOfRecordZeroAloneIs100) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  for (const std::string& content : {bytes('0'), std::string(), bytes('0') + "abc"}) {
    write_file(name, content);
    RecFile f(*Env::Default(), name, 8, OpenMode::ReadOnly);
    int visited = 0;
    EXPECT_EQ(error_of([&] { f.scan<Rec>([&](std::uint32_t, const Rec&) { ++visited; }); }), 100)
        << content.size();
    EXPECT_EQ(visited, 0);
  }
}

TEST(RecFile, ScanVisitsRecordsOneToTheEnd) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  write_file(name, bytes('0') + bytes('1') + bytes('2') + bytes('3'));
  RecFile f(*Env::Default(), name, 8, OpenMode::Update);
  std::vector<std::uint32_t> seen;
  f.scan<Rec>([&](std::uint32_t n, const Rec& r) {
    seen.push_back(n);
    EXPECT_EQ(r.b[0], static_cast<char>('0' + n));
    if (n == 2) f.put(n, rec('x'));
  });
  f.close();
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(read_file(name), bytes('0') + bytes('1') + bytes('x') + bytes('3'));
}

TEST(RecFile, PartialLastRecordIsNeitherCountedNorRead) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  const std::string tail = "TAIL!";
  write_file(name, bytes('0') + bytes('1') + bytes('2') + tail);
  ReadSpyEnv env;
  RecFile f(env, name, 8, OpenMode::Update);
  EXPECT_EQ(f.count(), 3u);
  std::vector<std::uint32_t> seen;
  f.scan<Rec>([&](std::uint32_t n, const Rec&) {
    seen.push_back(n);
    f.put(n, rec('w'));
  });
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(error_of([&] { f.get<Rec>(3); }), 100);
  f.close();
  EXPECT_LE(env.furthest, 24u);
  EXPECT_EQ(read_file(name), bytes('0') + bytes('w') + bytes('w') + tail);
}

TEST(RecFile, ReadAheadReturnsWhatWasJustWritten) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  std::string content;
  for (char c = 'a'; c <= 'j'; ++c) content += bytes(c);
  write_file(name, content);
  RecFile f(*Env::Default(), name, 8, OpenMode::Update);
  EXPECT_EQ(str(f.get<Rec>(1)), bytes('b'));  // fills the read-ahead with 1..9
  f.put(5, rec('X'));
  EXPECT_EQ(str(f.get<Rec>(5)), bytes('X'));
  f.put(1, rec('Y'));
  EXPECT_EQ(str(f.get<Rec>(1)), bytes('Y'));
  EXPECT_EQ(str(f.get<Rec>(6)), bytes('g'));
  f.put(0, rec('Z'));  // before the read-ahead
  EXPECT_EQ(str(f.get<Rec>(0)), bytes('Z'));
  EXPECT_EQ(str(f.get<Rec>(5)), bytes('X'));
  f.close();
  EXPECT_EQ(read_file(name).substr(0, 48), bytes('Z') + bytes('Y') + bytes('c') + bytes('d') + bytes('e') + bytes('X'));
}

// Records of a size that does not divide a page, in a file of several
// read-ahead blocks, read by scans, lone gets and views in any order and on
// several files one after the other (whose read-ahead memory is reused):
// always the file's own bytes.
TEST(RecFile, RecordsReadTheSameWhereverTheReadsFall) {
  TempDir dir;
  struct Rec997 {
    char b[997];
  };
  const std::size_t kRecords = 450;  // about three and a half blocks
  std::vector<std::string> names;
  std::vector<std::string> contents;
  for (int file = 0; file < 3; ++file) {
    std::string content;
    for (std::size_t n = 0; n < kRecords * sizeof(Rec997); ++n) {
      content += static_cast<char>((n * 7 + n / 997 * 13 + static_cast<std::size_t>(file)) % 251);
    }
    // Named: GCC 12 warns (-Wrestrict) of an overlapping copy, which there
    // is not, when a literal is put in front of a temporary string.
    const std::string number = std::to_string(file);
    names.push_back((dir.path() / ("F" + number + ".DAT")).string());
    contents.push_back(content);
    write_file(names.back(), content);
  }
  auto expected = [&](int file, std::uint32_t n) { return contents[static_cast<std::size_t>(file)].substr(n * 997u, 997); };
  for (int round = 0; round < 2; ++round) {
    for (int file = 0; file < 3; ++file) {
      RecFile f(*Env::Default(), names[static_cast<std::size_t>(file)], sizeof(Rec997), OpenMode::ReadOnly);
      for (std::uint32_t n : {449u, 3u, 131u, 132u, 300u, 0u, 448u}) {
        EXPECT_EQ(std::string(f.get<Rec997>(n).b, 997), expected(file, n)) << file << " get " << n;
        EXPECT_EQ(std::string(f.view<Rec997>(n).b, 997), expected(file, n)) << file << " view " << n;
      }
      std::uint32_t visited = 0;
      f.scan<Rec997>([&](std::uint32_t n, const Rec997& r) {
        ++visited;
        if (std::string(r.b, 997) != expected(file, n)) ADD_FAILURE() << file << " scan " << n;
      });
      EXPECT_EQ(visited, kRecords - 1);
      f.close();
    }
  }
}

TEST(RecFile, WriteFailureIs101) {
#ifdef _WIN32
  GTEST_SKIP() << "no file-size limit to write past on this system";
#else
  // A write past the process's file-size limit fails as a full disk does
  // (and kills nobody: the platform ignores SIGXFSZ).
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  write_file(name, bytes('0'));
  RecFile f(*Env::Default(), name, 8, OpenMode::Update);
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string description;
  int got = error_of([&] { f.put(1, rec('x')); }, &description);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  EXPECT_EQ(got, 101);
  EXPECT_NE(description.find(name), std::string::npos);
  EXPECT_EQ(read_file(name), bytes('0'));
#endif
}

TEST(RecFile, OperationsAfterCloseAre103) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  write_file(name, bytes('0') + bytes('1'));
  RecFile f(*Env::Default(), name, 8, OpenMode::Update);
  EXPECT_EQ(str(f.get<Rec>(1)), bytes('1'));
  f.close();
  EXPECT_EQ(error_of([&] { f.get<Rec>(1); }), 103);  // not from the read-ahead either
  EXPECT_EQ(error_of([&] { f.put(1, rec('x')); }), 103);
  EXPECT_EQ(error_of([&] { f.count(); }), 103);
  EXPECT_EQ(error_of([&] { f.scan<Rec>([](std::uint32_t, const Rec&) {}); }), 103);
  EXPECT_EQ(error_of([&] { f.close(); }), 103);
  EXPECT_EQ(read_file(name), bytes('0') + bytes('1'));
}

TEST(AppendRecord, WritesBehindTheLastWholeRecord) {
  TempDir dir;
  const std::string name = (dir.path() / "M.DAT").string();
  struct {
    std::string before, after;
  } cases[] = {
      {"", bytes('n')},                                // an empty file gets its record 0
      {bytes('a'), bytes('a') + bytes('n')},
      {bytes('a') + "xyz", bytes('a') + bytes('n')},  // a partial tail is overwritten
      {"xyz", bytes('n')},
  };
  for (const auto& c : cases) {
    write_file(name, c.before);
    Rec r = rec('n');
    EXPECT_TRUE(append_record(*Env::Default(), name, &r, sizeof r));
    EXPECT_EQ(read_file(name), c.after) << c.before.size();
  }
}

// A board without the message file gets no record and no file; any other
// failure is the runtime error of the operation that failed, naming the file.
TEST(AppendRecord, AMissingFileGetsNothingAndOtherFailuresAreRuntimeErrors) {
  TempDir dir;
  Rec r = rec('n');
  const std::string missing = (dir.path() / "NONE.DAT").string();
  EXPECT_FALSE(append_record(*Env::Default(), missing, &r, sizeof r));
  EXPECT_FALSE(testing::fs::exists(missing));
  const auto ro = dir.path() / "RO.DAT";
  write_file(ro, bytes('a'));
  testing::fs::permissions(ro, testing::fs::perms::owner_read);
  std::string description;
  EXPECT_EQ(error_of([&] { append_record(*Env::Default(), ro.string(), &r, sizeof r); }, &description), 5);
  EXPECT_EQ(description, "cannot open " + ro.string() + " for update");
  EXPECT_EQ(read_file(ro), bytes('a'));
  // A failed write leaves the file as it was (the fault writes nothing);
  // a failed close comes after the record was written.
  struct {
    FileOp op;
    int error;
    std::string description;  // before the file's name
    std::string after;
  } faults[] = {
      {FileOp::Write, E_WRITE_FAILED, "cannot append record 1 to ", bytes('a')},
      {FileOp::Close, E_ACCESS_DENIED, "cannot close ", bytes('a') + bytes('n')},
  };
  for (const auto& f : faults) {
    const std::string name = (dir.path() / "M.DAT").string();
    write_file(name, bytes('a'));
    FaultEnv env(Env::Default());
    env.fail(f.op, 1, f.error);
    EXPECT_EQ(error_of([&] { append_record(env, name, &r, sizeof r); }, &description), f.error) << f.description;
    EXPECT_TRUE(env.fired()) << f.description;
    EXPECT_EQ(description, f.description + name);
    EXPECT_EQ(read_file(name), f.after) << f.description;
  }
#ifndef _WIN32
  if (testing::fs::exists("/dev/full")) {
    EXPECT_EQ(error_of([&] { append_record(*Env::Default(), "/dev/full", &r, sizeof r); }), 5) << "not a file";
  }
#endif
}

}  // namespace
}  // namespace murvendi
