// Views of whole files (File::map) and the overlay's lending of the night's
// bytes (File::lend): always what a read would have read.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <csignal>
#include <fstream>

#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/errors.h"
#include "journal/journal_env.h"
#include "platform/scratch_env.h"
#include "support/fault_env.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::TempDir;
using testing::write_file;

std::unique_ptr<File> open_file(Env& env, const std::string& name, OpenMode mode = OpenMode::Update) {
  std::unique_ptr<File> f;
  EXPECT_EQ(env.open(name, mode, &f), 0) << name;
  return f;
}

TEST(FileView, AViewHoldsTheFilesBytesAsTheyAreWhenItIsMadeAndOutlivesTheFile) {
  TempDir dir;
  const std::string name = (dir.path() / "A.DAT").string();
  write_file(name, "0123456789");
  auto f = open_file(*Env::Default(), name, OpenMode::ReadOnly);
  write_file(name, std::string(5000, 'z') + "end");  // longer since the open
  std::unique_ptr<FileView> v;
  ASSERT_EQ(f->map(&v), 0);
  ASSERT_TRUE(v);
  ASSERT_EQ(v->size, 5003u);
  EXPECT_EQ(f->close(), 0);
  f.reset();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v->data), 5003), std::string(5000, 'z') + "end");
}

TEST(FileView, AnEmptyFileHasAViewOfNoBytesAndAClosedFileNone) {
  TempDir dir;
  const std::string name = (dir.path() / "E.DAT").string();
  write_file(name, "");
  auto f = open_file(*Env::Default(), name);
  std::unique_ptr<FileView> v;
  ASSERT_EQ(f->map(&v), 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->size, 0u);
  EXPECT_EQ(v->data, nullptr);
  EXPECT_EQ(f->close(), 0);
  EXPECT_EQ(f->map(&v), E_NOT_OPEN);
  EXPECT_FALSE(v);
}

#ifdef _WIN32
// Why the night drops its views before the commit changes any file.
TEST(FileView, AFileWithAViewCanChangeItsLengthOnlyOnceTheViewIsGone) {
  TempDir dir;
  const std::string name = (dir.path() / "A.DAT").string();
  write_file(name, "0123456789");
  auto f = open_file(*Env::Default(), name);
  std::unique_ptr<FileView> v;
  ASSERT_EQ(f->map(&v), 0);
  EXPECT_NE(f->truncate(5), 0);
  v.reset();
  EXPECT_EQ(f->truncate(5), 0);
}
#else
// A file shrunk under a view by someone else: the pages still there read
// well; touching the lost one stops the process as a failed read, naming
// the file on the console, instead of killing it with the signal.
TEST(FileViewDeathTest, AFileShrunkUnderAViewStopsAsAFailedReadOfThatFile) {
#ifdef MURVENDI_UNDER_USER_MODE_EMULATOR
  GTEST_SKIP() << "qemu-user ends the guest on a bus error of a mapped page instead of handing it to the handler";
#endif
  TempDir dir;
  const std::string name = (dir.path() / "A.DAT").string();
  const std::string console = (dir.path() / "console.txt").string();
  write_file(name, std::string(3 * 4096, 'a'));
  auto f = open_file(*Env::Default(), name);
  std::unique_ptr<FileView> v;
  ASSERT_EQ(f->map(&v), 0);
  write_file(name, std::string(4096, 'b'));  // by someone else
  EXPECT_EQ(v->data[100], 'b');
  const volatile unsigned char* lost = v->data + 2 * 4096;
  EXPECT_EXIT(
      {
        int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        (void)*lost;
      },
      ::testing::ExitedWithCode(100), "");
  std::ifstream in(console);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Runtime error 100: cannot read " + name +
                      ": it was cut short, or could not be read, while the night read it; none of the night's "
                      "changes were written");
}

// A fault outside every view keeps the signal's own action.
TEST(FileViewDeathTest, ASigbusElsewhereIsLeftToTheSignal) {
  TempDir dir;
  const std::string name = (dir.path() / "A.DAT").string();
  write_file(name, std::string(4096, 'a'));
  auto f = open_file(*Env::Default(), name);
  std::unique_ptr<FileView> v;
  ASSERT_EQ(f->map(&v), 0);  // the handler is in place
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_DEATH(::raise(SIGBUS), "BUS");  // the sanitizer reports the signal
#else
  EXPECT_EXIT(::raise(SIGBUS), ::testing::KilledBySignal(SIGBUS), "");
#endif
}
#endif

// A test double that only implements what every File must.
class Bare final : public File {
 public:
  int read_at(std::uint64_t, void*, std::size_t, std::size_t* got) override { return *got = 0, 0; }
  int write_at(std::uint64_t, const void*, std::size_t) override { return 0; }
  int size(std::uint64_t* out) override { return *out = 0, 0; }
  int truncate(std::uint64_t) override { return 0; }
  int reserve(std::uint64_t) override { return 0; }
  int sync() override { return 0; }
  int close() override { return 0; }
};

TEST(FileView, FilesWithoutViewsAndTheirWrappersSayNotSupported) {
  FileWrapper wrapped(std::make_unique<Bare>());
  std::unique_ptr<FileView> v;
  EXPECT_EQ(wrapped.map(&v), E_NOT_SUPPORTED);
  unsigned char scratch[8];
  const unsigned char* out = scratch;
  std::size_t got = 1;
  EXPECT_EQ(wrapped.lend(0, 8, 8, scratch, &out, &got), E_NOT_SUPPORTED);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(got, 0u);
}

#ifndef _WIN32
// A simulation's nights see a file through the view an earlier night made
// of it while the file keeps its identity and length, and that view shows
// whatever was written into the file since; a file of another length or a
// new file of the same name gets a view of its own.
TEST(FileView, ScratchNightsKeepViewsThatStillFitTheFile) {
  TempDir dir;
  const std::string name = (dir.path() / "A.DAT").string();
  write_file(name, "0123456789");
  ScratchEnv env;
  env.keep_views = true;
  auto look = [&](std::unique_ptr<FileView>* v) {
    auto f = open_file(env, name, OpenMode::ReadOnly);
    ASSERT_EQ(f->map(v), 0);
    ASSERT_TRUE(*v);
    EXPECT_EQ(f->close(), 0);
  };
  auto text = [](const FileView& v) { return std::string(reinterpret_cast<const char*>(v.data), static_cast<std::size_t>(v.size)); };
  std::unique_ptr<FileView> first, again, longer, replaced;
  // The process's mappings of the file, as the system lists them.
  auto mappings = [&] {
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(maps, line);) n += line.find(name) != std::string::npos;
    return n;
  };
  look(&first);
  const unsigned char* pages = first->data;
  first.reset();  // the night that made it is over; its view is kept
  EXPECT_EQ(mappings(), 1);
  {
    auto f = open_file(*Env::Default(), name);
    ASSERT_EQ(f->write_at(2, "ab", 2), 0);  // as a commit writes
    ASSERT_EQ(f->close(), 0);
  }
  look(&again);
  EXPECT_EQ(again->data, pages);
  EXPECT_EQ(text(*again), "01ab456789");
  {
    auto f = open_file(*Env::Default(), name);
    ASSERT_EQ(f->write_at(10, "cd", 2), 0);
    ASSERT_EQ(f->close(), 0);
  }
  look(&longer);
  EXPECT_EQ(text(*longer), "01ab456789cd");
  EXPECT_EQ(text(*again), "01ab456789");  // an earlier night's view stays whole
  ASSERT_EQ(::unlink(name.c_str()), 0);
  write_file(name, "new file....");
  look(&replaced);
  EXPECT_EQ(text(*replaced), "new file....");
  // Without keep_views a view goes with the last look through it.
  ScratchEnv plain;
  replaced.reset();
  again.reset();
  longer.reset();
  const int kept = mappings();
  auto f = open_file(plain, name, OpenMode::ReadOnly);
  std::unique_ptr<FileView> v;
  ASSERT_EQ(f->map(&v), 0);
  EXPECT_EQ(mappings(), kept + 1);
  v.reset();
  EXPECT_EQ(mappings(), kept);
}
#endif

// A night's file of 10000 'a' with "XYZWV" written at 4090 (across a page
// boundary) and "tail" appended at 10000.
struct Night {
  TempDir tmp;
  std::string dir = tmp.path().string() + "/";
  std::string name = dir + "A.DAT";
  FaultEnv faults{Env::Default()};
  JournalEnv env{&faults};
  std::unique_ptr<File> f;
  Night() {
    write_file(name, std::string(10000, 'a'));
    faults.views = true;
    env.begin(dir);
    f = open_file(env, name);
    EXPECT_EQ(f->write_at(4090, "XYZWV", 5), 0);
    EXPECT_EQ(f->write_at(10000, "tail", 4), 0);
  }
  // What a read of the same stretch gives.
  std::string read(std::uint64_t at, std::size_t n) {
    std::string s(n, '\0');
    std::size_t got = 0;
    EXPECT_EQ(f->read_at(at, s.data(), n, &got), 0);
    s.resize(got);
    return s;
  }
};

TEST(OverlayLend, UntouchedStretchesComeFromTheViewAndTouchedRecordsArePutTogether) {
  struct Case {
    std::uint64_t at;
    std::size_t n, whole;
    std::size_t got;
    bool put_together;
  };
  const Case cases[] = {
      {0, 10000, 8, 4090, false},     // up to the first written byte
      {100, 50, 8, 50, false},        // no more than asked for
      {4088, 100, 8, 8, true},        // the record that the write touches
      {4095, 9000, 8, 5905, false},   // after it, up to the file's own end
      {9998, 10, 4, 4, true},         // the file's bytes and the appended ones
      {10000, 10, 2, 2, true},        // appended only
      {10002, 10, 8, 2, true},        // short: the night's end
      {10004, 10, 1, 0, false},       // at the end
      {20000, 10, 1, 0, false},       // past it
  };
  Night night;
  std::vector<std::string> lent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    unsigned char scratch[16] = {};
    const unsigned char* out = nullptr;
    std::size_t got = 0;
    ASSERT_EQ(night.f->lend(c.at, c.n, c.whole, scratch, &out, &got), 0);
    EXPECT_EQ(got, c.got);
    if (got != 0) {
      EXPECT_EQ(out == scratch, c.put_together);
    }
    lent.push_back(got == 0 ? "" : std::string(reinterpret_cast<const char*>(out), got));
  }
  EXPECT_EQ(night.faults.count(FileOp::Map), 1u) << "one view for the night";
  EXPECT_EQ(night.faults.count(FileOp::Read), 0u) << "nothing read to lend";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lent[i], night.read(cases[i].at, cases[i].got)) << cases[i].at;
  }
}

TEST(OverlayLend, AFileCutAndRegrownByTheNightLendsZerosWhereItWasCut) {
  Night night;
  ASSERT_EQ(night.f->truncate(5000), 0);
  ASSERT_EQ(night.f->write_at(6000, "Q", 1), 0);
  unsigned char scratch[16] = {};
  const unsigned char* out = nullptr;
  std::size_t got = 0;
  ASSERT_EQ(night.f->lend(4990, 100, 8, scratch, &out, &got), 0);
  EXPECT_EQ(got, 10u) << "the file's own bytes up to the cut";
  EXPECT_NE(out, scratch);
  ASSERT_EQ(night.f->lend(4998, 100, 8, scratch, &out, &got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), got), std::string("aa") + std::string(6, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), got), night.read(4998, 8));
}

TEST(OverlayLend, AFileThatCannotBeMappedIsReadAndTheViewsGoAtTheCommit) {
  Night night;
  night.faults.fail(FileOp::Map, 1, E_OUT_OF_MEMORY);
  auto other = open_file(night.env, night.name, OpenMode::ReadOnly);
  unsigned char scratch[8];
  const unsigned char* out = nullptr;
  std::size_t got = 0;
  EXPECT_EQ(other->lend(0, 8, 8, scratch, &out, &got), E_NOT_SUPPORTED);
  EXPECT_EQ(night.f->lend(0, 8, 8, scratch, &out, &got), E_NOT_SUPPORTED) << "tried once for the night";
  EXPECT_EQ(night.faults.count(FileOp::Map), 1u);
  EXPECT_EQ(night.read(4088, 8), "aaXYZWVa");
  EXPECT_EQ(other->close(), 0);

  Night mapped;
  ASSERT_EQ(mapped.f->lend(0, 8, 8, scratch, &out, &got), 0);
  EXPECT_EQ(mapped.f->close(), 0);
  JournalStatus s = mapped.env.commit();
  ASSERT_EQ(s.error, 0) << s.what;
  EXPECT_EQ(testing::read_file(mapped.name).substr(4088, 8), "aaXYZWVa");
}

}  // namespace
}  // namespace murvendi
