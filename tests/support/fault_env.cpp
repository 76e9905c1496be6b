#include "support/fault_env.h"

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

int FaultEnv::should_fail(FileOp op) {
  std::uint64_t n = ++counts_[static_cast<std::size_t>(op)];
  for (const Fault& f : faults_) {
    if (f.op == op && f.k == n) {
      fired_ = true;
      return f.error;
    }
  }
  return 0;
}

namespace {

class FaultFile final : public FileWrapper {
 public:
  FaultFile(FaultEnv& env, std::string name, std::unique_ptr<File> inner)
      : FileWrapper(std::move(inner)), env_(env), name_(std::move(name)) {}

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    int r = env_.should_fail(FileOp::Read);
    if (r == 0) r = FileWrapper::read_at(offset, buf, n, got);
    if (r != 0) *got = 0;
    env_.note({FileOp::Read, env_.count(FileOp::Read), name_, OpenMode::ReadOnly, offset, {}, r});
    return r;
  }
  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    int r = env_.should_fail(FileOp::Write);
    if (r == 0) r = FileWrapper::write_at(offset, buf, n);
    env_.note({FileOp::Write, env_.count(FileOp::Write), name_, OpenMode::Update, offset,
               std::string(static_cast<const char*>(buf), n), r});
    return r;
  }
  int size(std::uint64_t* out) override {
    int r = env_.should_fail(FileOp::Size);
    if (r == 0) r = FileWrapper::size(out);
    env_.note({FileOp::Size, env_.count(FileOp::Size), name_, OpenMode::ReadOnly, 0, {}, r});
    return r;
  }
  int truncate(std::uint64_t size) override {
    int r = env_.should_fail(FileOp::Truncate);
    if (r == 0) r = FileWrapper::truncate(size);
    env_.note({FileOp::Truncate, env_.count(FileOp::Truncate), name_, OpenMode::Update, size, {}, r});
    return r;
  }
  int close() override {
    // A failed close still releases the handle, as the systems do.
    int fail = env_.should_fail(FileOp::Close);
    int r = FileWrapper::close();
    if (fail != 0) r = fail;
    env_.note({FileOp::Close, env_.count(FileOp::Close), name_, OpenMode::ReadOnly, 0, {}, r});
    return r;
  }

 private:
  FaultEnv& env_;
  std::string name_;
};

}  // namespace

int FaultEnv::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) {
  out->reset();
  int r = should_fail(FileOp::Open);
  if (r == 0) {
    std::unique_ptr<File> inner;
    r = target()->open(name, mode, &inner);
    if (r == 0) *out = std::make_unique<FaultFile>(*this, name, std::move(inner));
  }
  note({FileOp::Open, count(FileOp::Open), name, mode, 0, {}, r});
  return r;
}

}  // namespace murvendi
