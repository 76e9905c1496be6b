#pragma once
// The floor of a benchmark: the I/O that its work cannot do without. A
// counting Env records how many bytes of each game file a procedure reads;
// the floor reads each file that many bytes again, whole passes from its
// start, one open and close per pass, in big sequential reads, and does
// nothing else.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

namespace murvendi::bench {

// Forwards everything to its target and counts, per file name (the last
// part of the name, upper-cased), the bytes read and the opens. A file
// mapped whole (File::map) counts as its size read once.
class CountingEnv : public EnvWrapper {
 public:
  explicit CountingEnv(Env* target) : EnvWrapper(target) {}

  struct Counts {
    std::uint64_t bytes_read = 0;
    std::uint64_t opens = 0;
  };
  std::map<std::string, Counts> files;

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;
};

struct FloorPass {
  std::string path;          // the file's exact path
  std::uint64_t file_bytes;  // its size
  std::uint64_t bytes;       // what the procedure read of it
};

// The floor of the reads counted, for the game files in game_dir.
std::vector<FloorPass> floor_plan(const CountingEnv& counted, const std::string& game_dir);

// Reads as the plan says; returns the bytes read (so that the work is not
// optimised away, and for a check).
std::uint64_t read_floor(Env& env, const std::vector<FloorPass>& plan);

// "QXUSER.DAT 9.0, QXPLAN.DAT 3.0, ..." : passes per file.
std::string describe(const std::vector<FloorPass>& plan);

}  // namespace murvendi::bench
