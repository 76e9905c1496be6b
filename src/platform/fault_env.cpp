/*
 * Passes file operations through to a target Env, counts them by kind and makes one chosen
 * operation return a chosen error. A successful open hands back a wrapper whose operations ask the
 * shared FaultEnv whether to fail, then note their result in its journal. The wrappers hold a
 * reference to that FaultEnv, so it must outlive them.
 */
#include "platform/fault_env.h"

namespace murvendi {

const char* file_op_name(FileOp op) {
  switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Read: return "read";
    case FileOp::Write: return "write";
    case FileOp::Size: return "size";
    case FileOp::Truncate: return "truncate";
    case FileOp::Close: return "close";
  }
  return "?";
}

bool FaultEnv::should_fail(FileOp op) {
  // Counting comes before the comparison, so the first operation is 1 and a fail_at_ of 0 matches
  // none. After fail(FileOp::Write, 3, 101) on a fresh FaultEnv, the third write to any of its
  // files returns 101 and the fourth passes again.
  std::uint64_t n = ++counts_[static_cast<std::size_t>(op)];
  if (op == fail_op_ && n == fail_at_) {
    fired_ = true;
    return true;
  }
  return false;
}

namespace {

class FaultFile final : public File {
 public:
  FaultFile(FaultEnv& env, std::string name, std::unique_ptr<File> inner)
      : env_(env), name_(std::move(name)), inner_(std::move(inner)) {}

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    int r = env_.should_fail(FileOp::Read) ? env_.fail_error() : inner_->read_at(offset, buf, n, got);
    // An injected failure skips inner_, which would leave *got as the caller had it.
    if (r != 0) *got = 0;
    env_.note({FileOp::Read, name_, offset, {}, r});
    return r;
  }
  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    int r = env_.should_fail(FileOp::Write) ? env_.fail_error() : inner_->write_at(offset, buf, n);
    // A failed write is noted with its bytes too; only the result tells it apart.
    env_.note({FileOp::Write, name_, offset, std::string(static_cast<const char*>(buf), n), r});
    return r;
  }
  int size(std::uint64_t* out) override {
    int r = env_.should_fail(FileOp::Size) ? env_.fail_error() : inner_->size(out);
    env_.note({FileOp::Size, name_, 0, {}, r});
    return r;
  }
  int truncate(std::uint64_t size) override {
    int r = env_.should_fail(FileOp::Truncate) ? env_.fail_error() : inner_->truncate(size);
    env_.note({FileOp::Truncate, name_, size, {}, r});
    return r;
  }
  int close() override {
    // A failed close still releases the handle, as the systems do.
    bool fail = env_.should_fail(FileOp::Close);
    int r = inner_->close();
    if (fail) r = env_.fail_error();
    env_.note({FileOp::Close, name_, 0, {}, r});
    return r;
  }

 private:
  FaultEnv& env_;
  std::string name_;
  std::unique_ptr<File> inner_;
};

}  // namespace

int FaultEnv::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) {
  out->reset();
  int r;
  if (should_fail(FileOp::Open)) {
    r = fail_error_;
  } else {
    std::unique_ptr<File> inner;
    r = target()->open(name, mode, &inner);
    if (r == 0) *out = std::make_unique<FaultFile>(*this, name, std::move(inner));
  }
  note({FileOp::Open, name, 0, {}, r});
  return r;
}

}  // namespace murvendi
