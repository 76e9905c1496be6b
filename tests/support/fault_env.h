#pragma once
// A fault-injecting Env for tests: counts every file operation by kind and
// fails the k-th one of a chosen kind with a chosen error number, writing or
// reading nothing for it. It can also keep a journal of every operation, so
// that a test knows what a run had written before the failure.
//
// Files are read and written at positions (File::read_at, write_at), so
// there is no separate seek operation to fail: a failed positioning is a
// failed read or write here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace murvendi {

enum class FileOp { Open, Read, Write, Size, Truncate, Close };
constexpr std::size_t FILE_OP_KINDS = 6;
const char* file_op_name(FileOp op);

struct OpRecord {
  FileOp op;
  std::uint64_t nth;      // this is the nth operation of its kind (from 1)
  std::string name;       // the name the program opened
  OpenMode mode;          // opens only
  std::uint64_t offset;   // reads, writes, truncates
  std::string data;       // the bytes of a write
  int result;             // 0 or the error number returned
};

class FaultEnv : public EnvWrapper {
 public:
  explicit FaultEnv(Env* target) : EnvWrapper(target) {}

  // Fails the k-th (from 1) operation of kind op with error; k = 0 fails none.
  // Replaces every fault set before.
  void fail(FileOp op, std::uint64_t k, int error) {
    faults_.clear();
    also_fail(op, k, error);
  }
  // Adds one more fault to those already set.
  void also_fail(FileOp op, std::uint64_t k, int error) {
    if (k != 0) faults_.push_back({op, k, error});
  }
  std::uint64_t count(FileOp op) const { return counts_[static_cast<std::size_t>(op)]; }
  bool fired() const { return fired_; }

  bool keep_journal = false;
  const std::vector<OpRecord>& journal() const { return journal_; }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;

  // For the file wrapper: counts the operation and returns the error it is
  // to fail with, or 0.
  int should_fail(FileOp op);
  void note(OpRecord r) {
    if (keep_journal) journal_.push_back(std::move(r));
  }

 private:
  struct Fault {
    FileOp op;
    std::uint64_t k;
    int error;
  };
  std::array<std::uint64_t, FILE_OP_KINDS> counts_{};
  std::vector<Fault> faults_;
  bool fired_ = false;
  std::vector<OpRecord> journal_;
};

}  // namespace murvendi
