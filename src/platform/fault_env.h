#pragma once
// A fault-injecting Env for tests: counts every file operation by kind and
// fails the k-th one of a chosen kind with a chosen error number, writing or
// reading nothing for it. It can also keep a journal of every operation, so
// that a test knows what a run had written before the failure.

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
  std::string name;       // the name the program opened
  std::uint64_t offset;   // reads, writes, truncates
  std::string data;       // the bytes of a write
  int result;             // 0 or the error number returned
};

class FaultEnv : public EnvWrapper {
 public:
  explicit FaultEnv(Env* target) : EnvWrapper(target) {}

  // Fails the k-th (from 1) operation of kind op with error; k = 0 fails none.
  void fail(FileOp op, std::uint64_t k, int error) {
    fail_op_ = op;
    fail_at_ = k;
    fail_error_ = error;
  }
  std::uint64_t count(FileOp op) const { return counts_[static_cast<std::size_t>(op)]; }
  bool fired() const { return fired_; }

  bool keep_journal = false;
  const std::vector<OpRecord>& journal() const { return journal_; }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;

  // For the file wrapper: true when this operation is to fail.
  bool should_fail(FileOp op);
  int fail_error() const { return fail_error_; }
  void note(OpRecord r) {
    if (keep_journal) journal_.push_back(std::move(r));
  }

 private:
  std::array<std::uint64_t, FILE_OP_KINDS> counts_{};
  FileOp fail_op_ = FileOp::Open;
  std::uint64_t fail_at_ = 0;
  int fail_error_ = 0;
  bool fired_ = false;
  std::vector<OpRecord> journal_;
};

}  // namespace murvendi
