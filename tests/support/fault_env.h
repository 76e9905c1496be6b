#pragma once
// A fault-injecting Env for tests: counts every file operation by kind and
// fails the k-th one of a chosen kind with a chosen error number, writing or
// reading nothing for it. It can also keep a journal of every operation, so
// that a test knows what a run had written before the failure, and it can
// "crash": at the k-th operation of any kind it throws Crash, which no part
// of the program catches, and from then on does nothing more to the files,
// as if the process had been killed there.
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

// File syncs and directory syncs are both Sync. Map is File::map, made only
// where views are on.
enum class FileOp { Open, Read, Write, Size, Truncate, Sync, Close, Remove, Lock, Reserve, Map };
constexpr std::size_t FILE_OP_KINDS = 11;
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

// What a crashed FaultEnv throws: the end of the process's world.
struct Crash {
  std::uint64_t at;  // the operation, counted over all kinds from 1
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
  // Throws Crash at the k-th operation of any kind (from 1; 0: never),
  // before it does anything.
  void crash_at(std::uint64_t k) { crash_at_ = k; }
  bool crashed() const { return crashed_; }
  std::uint64_t count(FileOp op) const { return counts_[static_cast<std::size_t>(op)]; }
  std::uint64_t total() const { return total_; }
  bool fired() const { return fired_; }

  // Files offer no view of their bytes unless this is set (File::map,
  // File::lend), so that the program reads them and every read can be
  // failed. Set, every map is counted and can be failed as an operation of
  // its own, and what it maps is lent without any read.
  bool views = false;

  // Syncs are counted, and can be failed, but reach the device only when
  // this is set: a test's scratch files gain nothing from it but time.
  bool real_sync = false;

  bool keep_journal = false;
  const std::vector<OpRecord>& journal() const { return journal_; }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;
  int remove(const std::string& name) override;
  int sync_directory(const std::string& dir) override;
  int lock(const std::string& name, std::unique_ptr<FileLock>* out) override;

  // For the file wrapper: counts the operation and returns the error it is
  // to fail with, or 0; throws Crash when it is the one to crash at. After
  // a crash every operation fails with 103 and does nothing.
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
  std::uint64_t total_ = 0;
  std::uint64_t crash_at_ = 0;
  bool crashed_ = false;
  std::vector<OpRecord> journal_;
};

}  // namespace murvendi
