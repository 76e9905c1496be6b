// Reading a file to its end a chunk at a time: the reads it takes, where it
// starts, and what is kept when one of them fails.

#include "platform/read_to_end.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/errors.h"
#include "support/fault_env.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::TempDir;

struct Read {
  int error;
  std::string text;
  std::uint64_t reads;
};

Read read_from(const std::string& bytes, std::uint64_t from, std::size_t chunk, std::uint64_t fail_read = 0) {
  TempDir dir;
  std::string name = (dir.path() / "F.TXT").string();
  testing::write_file(name, bytes);
  FaultEnv env(Env::Default());
  env.fail(FileOp::Read, fail_read, E_READ_PAST_END);
  std::unique_ptr<File> f;
  EXPECT_EQ(env.open(name, OpenMode::ReadOnly, &f), 0);
  Read r{0, "kept:", 0};
  r.error = read_to_end(*f, from, chunk, r.text);
  r.reads = env.count(FileOp::Read);
  f->close();
  return r;
}

TEST(ReadToEnd, ReadsChunksUntilAShortOne) {
  Read r = read_from("0123456789", 0, 4);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.text, "kept:0123456789");
  EXPECT_EQ(r.reads, 3u);  // 4, 4, then 2
}

TEST(ReadToEnd, AWholeNumberOfChunksTakesOneEmptyReadMore) {
  Read r = read_from("01234567", 0, 4);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.text, "kept:01234567");
  EXPECT_EQ(r.reads, 3u);  // 4, 4, then 0
}

TEST(ReadToEnd, StartsAtTheOffset) {
  Read r = read_from("0123456789", 3, 4);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.text, "kept:3456789");
  EXPECT_EQ(r.reads, 2u);
}

TEST(ReadToEnd, AFailedReadReturnsItsNumberAndKeepsTheChunksBefore) {
  Read r = read_from("0123456789", 0, 4, 2);
  EXPECT_EQ(r.error, E_READ_PAST_END);
  EXPECT_EQ(r.text, "kept:0123");
  EXPECT_EQ(r.reads, 2u);
}

}  // namespace
}  // namespace murvendi
