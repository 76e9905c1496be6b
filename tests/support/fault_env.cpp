/*
 * Stands between the program and another Env and decides for each counted operation whether it
 * goes through, fails or crashes. Opened files come back wrapped, and the wrappers share the
 * counters, faults and journal of one FaultEnv, so the k-th read is counted across all its files.
 * An operation first asks should_fail, makes the real call only on 0, then notes the result. Close
 * differs: the real call is made even when a failure is injected.
 */
#include "support/fault_env.h"

#include <exception>

#include "platform/errors.h"

namespace murvendi {

const char* file_op_name(FileOp op) {
  switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Read: return "read";
    case FileOp::Write: return "write";
    case FileOp::Size: return "size";
    case FileOp::Truncate: return "truncate";
    case FileOp::Sync: return "sync";
    case FileOp::Close: return "close";
    case FileOp::Remove: return "remove";
    case FileOp::Lock: return "lock";
    case FileOp::Reserve: return "reserve";
    case FileOp::Map: return "map";
  }
  return "?";
}

// The counters move before the faults are looked up, so k is matched against this operation's own
// number. With fail(FileOp::Write, 3, e), the first two writes get 0, the third gets e and the
// fourth gets 0 again. After a crash the counters stand still.
int FaultEnv::should_fail(FileOp op) {
  if (crashed_) return E_NOT_OPEN;
  std::uint64_t n = ++counts_[static_cast<std::size_t>(op)];
  ++total_;
  // Never from a destructor that runs while another exception unwinds.
  if (crash_at_ != 0 && total_ == crash_at_ && std::uncaught_exceptions() == 0) {
    // Set before the throw, so that files closed by destructors during the unwinding get an error
    // back instead of being counted.
    crashed_ = true;
    throw Crash{total_};
  }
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
    // An injected failure never reaches the inner file, so the byte count must be cleared here.
    if (r != 0) *got = 0;
    // should_fail has already counted this read, so count gives its own number. If it throws
    // Crash, the operation leaves no record.
    env_.note({FileOp::Read, env_.count(FileOp::Read), name_, OpenMode::ReadOnly, offset, {}, r});
    return r;
  }
  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    int r = env_.should_fail(FileOp::Write);
    if (r == 0) r = FileWrapper::write_at(offset, buf, n);
    // The record keeps the n bytes asked for even when the write fails; only its result tells the
    // two apart.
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
  int reserve(std::uint64_t size) override {
    int r = env_.should_fail(FileOp::Reserve);
    if (r == 0) r = FileWrapper::reserve(size);
    env_.note({FileOp::Reserve, env_.count(FileOp::Reserve), name_, OpenMode::Update, size, {}, r});
    return r;
  }
  int sync() override {
    int r = env_.should_fail(FileOp::Sync);
    if (r == 0 && env_.real_sync) r = FileWrapper::sync();
    env_.note({FileOp::Sync, env_.count(FileOp::Sync), name_, OpenMode::Update, 0, {}, r});
    return r;
  }
  // A hint that changes nothing of the file: no operation to count or fail.
  void start_sync() override {
    if (env_.real_sync && !env_.crashed()) FileWrapper::start_sync();
  }
  int map(std::unique_ptr<FileView>* out) override {
    out->reset();
    // Refused before should_fail, so with views off a map attempt moves no counter and cannot
    // shift the operation at which a crash is due.
    if (!env_.views) return E_NOT_SUPPORTED;
    int r = env_.should_fail(FileOp::Map);
    if (r == 0) r = FileWrapper::map(out);
    env_.note({FileOp::Map, env_.count(FileOp::Map), name_, OpenMode::ReadOnly, 0, {}, r});
    return r;
  }
  // Lending only hands out memory; it is no operation on the file.
  int lend(std::uint64_t offset, std::size_t n, std::size_t whole, unsigned char* scratch, const unsigned char** out,
           std::size_t* got) override {
    if (!env_.views) {
      *out = nullptr;
      *got = 0;
      return E_NOT_SUPPORTED;
    }
    return FileWrapper::lend(offset, n, whole, scratch, out, got);
  }
  int close() override {
    // A failed close still releases the handle, as the systems do; so does
    // one after a crash (the process's end closes it).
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
    // The wrapper keeps a reference to this env, which must therefore outlive the files it opened.
    if (r == 0) *out = std::make_unique<FaultFile>(*this, name, std::move(inner));
  }
  note({FileOp::Open, count(FileOp::Open), name, mode, 0, {}, r});
  return r;
}

int FaultEnv::remove(const std::string& name) {
  int r = should_fail(FileOp::Remove);
  if (r == 0) r = target()->remove(name);
  note({FileOp::Remove, count(FileOp::Remove), name, OpenMode::Update, 0, {}, r});
  return r;
}

int FaultEnv::sync_directory(const std::string& dir) {
  // Uses the same counter as the files' syncs: after one file sync, a directory sync is number 2.
  int r = should_fail(FileOp::Sync);
  if (r == 0 && real_sync) r = target()->sync_directory(dir);
  note({FileOp::Sync, count(FileOp::Sync), dir, OpenMode::Update, 0, {}, r});
  return r;
}

int FaultEnv::lock(const std::string& name, std::unique_ptr<FileLock>* out) {
  out->reset();
  int r = should_fail(FileOp::Lock);
  // The lock is handed out unwrapped, so its release is not counted here.
  if (r == 0) r = target()->lock(name, out);
  note({FileOp::Lock, count(FileOp::Lock), name, OpenMode::ReadOnly, 0, {}, r});
  return r;
}

}  // namespace murvendi
