// Scans that hand their callback the record in the read-ahead buffer: the
// callback sees exactly what a copy would have shown, whatever it reads or
// writes on the same file meanwhile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostdata/recfile.h"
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

// Record n of the test file holds the letter 'a' + n % 26.
char letter(std::uint32_t n) { return static_cast<char>('a' + n % 26); }

std::string file_of(std::uint32_t records) {
  std::string s;
  for (std::uint32_t n = 0; n < records; ++n) s += std::string(8, letter(n));
  return s;
}

// 8-byte records in one read-ahead block, and the file of the test: three
// blocks of them.
constexpr std::uint32_t kPerBlock = RecFile::kReadAheadBytes / 8;
constexpr std::uint32_t kRecords = 3 * kPerBlock;
// Where the far reads go: beyond the block the scan reads from, and at the
// start of a page, so that a read ahead put into the same memory would lay
// the far records over the ones the callback was lent (record 2 lies 16
// bytes into the first block, record 5 40 bytes into the block read from
// record 3).
static_assert(RecFile::kReadAheadBytes % 4096 == 0);
constexpr std::uint32_t kFar = 2 * kPerBlock - 2;

// What a callback does at each record: it rewrites the record it is given,
// rewrites one a little further on (inside the same read-ahead block), and
// at records 2 and 5 reads one in a later block, then looks at its own
// record again.
struct Visit {
  std::vector<std::string> seen_first;  // its record when the callback starts
  std::vector<std::string> seen_last;   // ... and when it ends
  std::vector<std::string> far;
};

// The same work by a callback given a const record (lent from the buffer)
// and by one given its own copy.
void work(RecFile& f, Visit& v, const Rec& r, std::uint32_t n) {
  v.seen_first.push_back(str(r));
  if (n % 3 == 0) f.put(n, rec('X'));
  if (n + 2 < f.count()) f.put(n + 2, rec('Y'));
  if (n == 2 || n == 5) v.far.push_back(str(f.get<Rec>(kFar + n)));
  v.seen_last.push_back(str(r));
}

TEST(RecFileScan, ALentRecordShowsWhatACopyWould) {
  TempDir dir;
  const std::string a = (dir.path() / "A.DAT").string();
  const std::string b = (dir.path() / "B.DAT").string();
  write_file(a, file_of(kRecords));
  write_file(b, file_of(kRecords));

  RecFile lent(*Env::Default(), a, 8, OpenMode::Update);
  Visit v1;
  lent.scan<Rec>([&](std::uint32_t n, const Rec& r) { work(lent, v1, r, n); });
  lent.close();

  RecFile copied(*Env::Default(), b, 8, OpenMode::Update);
  Visit v2;
  copied.scan<Rec>([&](std::uint32_t n, Rec& r) { work(copied, v2, r, n); });
  copied.close();

  EXPECT_EQ(v1.seen_first, v2.seen_first);
  EXPECT_EQ(v1.seen_last, v2.seen_last);
  EXPECT_EQ(v1.far, v2.far);
  EXPECT_EQ(read_file(a), read_file(b));

  // And what that is: its own record as read, unchanged by its own writes;
  // records written ahead are seen as written.
  ASSERT_EQ(v1.seen_first.size(), kRecords - 1);
  EXPECT_EQ(v1.seen_first[0], std::string(8, letter(1)));
  EXPECT_EQ(v1.seen_first[2], std::string(8, 'Y'));   // record 3, written by record 1
  EXPECT_EQ(v1.seen_last[2], std::string(8, 'Y'));    // and not turned into 'X' by its own write
  EXPECT_EQ(v1.far, (std::vector<std::string>{std::string(8, letter(kFar + 2)), std::string(8, letter(kFar + 5))}));
  EXPECT_EQ(read_file(a).substr(24, 8), std::string(8, 'X'));
}

TEST(RecFileScan, AScanWithinAScanOfTheSameFile) {
  TempDir dir;
  const std::string name = (dir.path() / "F.DAT").string();
  write_file(name, file_of(5));
  RecFile f(*Env::Default(), name, 8, OpenMode::Update);
  std::string outer, inner;
  f.scan<Rec>([&](std::uint32_t n, const Rec& r) {
    outer += r.b[0];
    if (n == 2) {
      f.scan<Rec>([&](std::uint32_t m, const Rec& s) {
        inner += s.b[0];
        if (m == 2) f.put(m, rec('Z'));
      });
    }
    outer += r.b[0];  // its own record, as read before the inner scan wrote it
  });
  f.close();
  EXPECT_EQ(outer, "bbccddee");
  EXPECT_EQ(inner, "bcde");
  EXPECT_EQ(read_file(name).substr(16, 8), std::string(8, 'Z'));
}

}  // namespace
}  // namespace murvendi
