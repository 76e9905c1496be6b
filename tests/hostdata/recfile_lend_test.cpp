// Records lent from a view of the file (the night's overlay over a mapped
// game file) read exactly as records read from the file do, whatever is
// written meanwhile, and without a single read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/stop.h"
#include "hostdata/recfile.h"
#include "journal/journal_env.h"
#include "support/fault_env.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A size that does not divide a page, so that records straddle the
// overlay's pages.
struct Rec997 {
  char b[997];
};
constexpr std::uint32_t kRecords = 450;

Rec997 filled(std::uint32_t salt) {
  Rec997 r;
  for (std::size_t i = 0; i < sizeof r.b; ++i) r.b[i] = static_cast<char>((salt * 31 + i) % 253);
  return r;
}
std::string str(const Rec997& r) { return std::string(r.b, sizeof r.b); }

// The same work on one file: gets, views, rewrites (some ahead of a scan,
// some of the record the scan is at, some behind it), records appended past
// the file's end, and the records seen, in order.
std::vector<std::string> work(RecFile& f) {
  std::vector<std::string> seen;
  std::uint32_t x = 12345;
  auto next = [&](std::uint32_t below) {
    x = x * 1103515245u + 12345u;
    return (x >> 8) % below;
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 60; ++i) {
      std::uint32_t n = next(f.count());
      switch (next(3)) {
        case 0: seen.push_back(str(f.get<Rec997>(n))); break;
        case 1: seen.push_back(str(f.view<Rec997>(n))); break;
        default: f.put(n, filled(x));
      }
    }
    f.put(f.count(), filled(static_cast<std::uint32_t>(round)));  // past the end
    f.scan<Rec997>([&](std::uint32_t n, const Rec997& r) {
      seen.push_back(str(r));
      if (n % 7 == 0) f.put(n, filled(n));
      if (n % 5 == 0 && n + 3 < f.count()) f.put(n + 3, filled(n * 3));
      if (n % 11 == 0 && n > 20) f.put(n - 20, filled(n * 5));
      if (n % 13 == 0) seen.push_back(str(f.get<Rec997>(next(f.count()))));
      seen.push_back(str(r));
    }, round == 1 ? 500 : RecFile::kLooksAtNothing);  // the second scan also looks ahead
    seen.push_back(std::to_string(f.count()));
  }
  return seen;
}

std::string original() {
  std::string s;
  for (std::uint32_t n = 0; n < kRecords; ++n) s += str(filled(n + 1000));
  return s;
}

TEST(RecFileLend, LentRecordsReadAsReadOnesWithTheNightsWritesSeen) {
  // Straight to the file, read ahead.
  TempDir plain;
  const std::string plain_name = (plain.path() / "F.DAT").string();
  write_file(plain_name, original());
  std::vector<std::string> read_ahead;
  {
    RecFile f(*Env::Default(), plain_name, sizeof(Rec997), OpenMode::Update);
    read_ahead = work(f);
    f.close();
  }

  // Through the night's overlay, with views and without.
  for (bool views : {true, false}) {
    SCOPED_TRACE(views ? "lent" : "read through the overlay");
    TempDir tmp;
    const std::string dir = tmp.path().string() + "/";
    write_file(dir + "F.DAT", original());
    FaultEnv faults(Env::Default());
    faults.views = views;
    JournalEnv env(&faults);
    env.begin(dir);
    {
      RecFile f(env, dir + "F.DAT", sizeof(Rec997), OpenMode::Update);
      EXPECT_EQ(work(f), read_ahead);
      f.close();
    }
    if (views) {
      EXPECT_EQ(faults.count(FileOp::Map), 1u);
      EXPECT_EQ(faults.count(FileOp::Read), 0u);
    } else {
      EXPECT_GT(faults.count(FileOp::Read), 0u);
    }
    JournalStatus s = env.commit();
    ASSERT_EQ(s.error, 0) << s.what;
    EXPECT_EQ(read_file(dir + "F.DAT"), read_file(plain_name));
  }
}

TEST(RecFileLend, AScanWithinAScanOfTheSameFileSeesTheInnerWritesAndKeepsItsOwnRecord) {
  TempDir tmp;
  const std::string dir = tmp.path().string() + "/";
  std::string content;
  for (char c = 'a'; c <= 'e'; ++c) content += std::string(997, c);
  write_file(dir + "F.DAT", content);
  FaultEnv faults(Env::Default());
  faults.views = true;
  JournalEnv env(&faults);
  env.begin(dir);
  RecFile f(env, dir + "F.DAT", sizeof(Rec997), OpenMode::Update);
  std::string outer, inner;
  f.scan<Rec997>([&](std::uint32_t n, const Rec997& r) {
    outer += r.b[0];
    if (n == 2) {
      f.scan<Rec997>([&](std::uint32_t m, const Rec997& q) {
        inner += q.b[0];
        if (m == 2 || m == 3) {
          Rec997 z;
          std::fill(std::begin(z.b), std::end(z.b), 'Z');
          f.put(m, z);
        }
      });
    }
    outer += r.b[996];  // its own record as lent, whatever the inner scan wrote
  });
  f.close();
  EXPECT_EQ(outer, "bbccZZee");
  EXPECT_EQ(inner, "bcde");
  EXPECT_EQ(faults.count(FileOp::Read), 0u);
}

TEST(RecFileLend, AFailedMapIsReadInsteadAndTheReadsAreCheckedAsEver) {
  TempDir tmp;
  const std::string dir = tmp.path().string() + "/";
  write_file(dir + "F.DAT", original());
  FaultEnv faults(Env::Default());
  faults.views = true;
  faults.fail(FileOp::Map, 1, E_OUT_OF_MEMORY);
  JournalEnv env(&faults);
  env.begin(dir);
  RecFile f(env, dir + "F.DAT", sizeof(Rec997), OpenMode::ReadOnly);
  EXPECT_EQ(str(f.get<Rec997>(300)), str(filled(1300)));
  EXPECT_TRUE(faults.fired());
  EXPECT_GT(faults.count(FileOp::Read), 0u) << "read instead";
  // The reads are checked as ever.
  faults.fail(FileOp::Read, faults.count(FileOp::Read) + 1, E_READ_PAST_END);
  try {
    (void)f.get<Rec997>(10);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, E_READ_PAST_END);
  }
}

}  // namespace
}  // namespace murvendi
