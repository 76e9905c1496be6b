#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/env.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "platform/posix_errors.h"
#include "platform/view_faults.h"

namespace murvendi {
namespace {

// The build asks for both on 32-bit hosts (_FILE_OFFSET_BITS, _TIME_BITS):
// a file's size and offsets go beyond 2 GiB (the lock lies at 2^62), and
// the clock is read past 2038.
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits: build with -D_FILE_OFFSET_BITS=64");
static_assert(sizeof(time_t) == 8, "time_t must be 64 bits: build with -D_TIME_BITS=64 (glibc 2.34 or newer)");

// Does the directory that should hold path exist? Tells a missing file from
// a missing directory on the way.
bool parent_exists(const std::string& path) {
  std::string dir = path;
  std::size_t sep = dir.find_last_of('/');
  if (sep == std::string::npos) return true;
  dir.erase(sep == 0 ? 1 : sep);
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ::open, tried again when a signal interrupts it. 0 or the errno.
int open_fd(const std::string& path, int flags, int* fd) {
  do {
    *fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (*fd < 0 && errno == EINTR);
  return *fd < 0 ? errno : 0;
}

// Closes fd; 0 or the error number. An interrupted close is tried again:
// where the interrupted call already released the descriptor (Linux) the
// second one finds none, which is then no failure. The program runs on
// one thread, so nothing can have taken the number in between.
int close_fd(int fd) {
  if (::close(fd) == 0) return 0;
  if (errno != EINTR) return close_error_number(errno);
  int r;
  while ((r = ::close(fd)) != 0 && errno == EINTR) {
  }
  if (r == 0 || errno == EBADF) return 0;
  return close_error_number(errno);
}

// Only a regular file is a file to the program: a directory, a FIFO, a
// device or a socket in its place is refused like a directory, with 5. A
// file without any write permission is read-only for us too, as the
// read-only attribute is on the game's home systems, even for root; a file
// this open has just created is ours to write; an empty file to take
// (ReuseEmpty) must have one name and nothing in it. Clears O_NONBLOCK again
// (flags: those the file was opened with). *size: the file's length as
// this look found it, *id the file's device and number.
int check_opened(int fd, int flags, OpenMode mode, bool created, std::uint64_t* size, FileId* id) {
  const int fault = mode == OpenMode::ReadOnly ? E_READ_PAST_END : E_WRITE_FAILED;
  struct stat st;
  if (::fstat(fd, &st) != 0) return fault;
  if (!S_ISREG(st.st_mode)) return E_ACCESS_DENIED;
  if (mode == OpenMode::ReuseEmpty && (st.st_nlink != 1 || st.st_size != 0)) return E_ACCESS_DENIED;
  if (mode != OpenMode::ReadOnly && !created && (st.st_mode & 0222) == 0) return E_ACCESS_DENIED;
  if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return fault;
  *size = static_cast<std::uint64_t>(st.st_size);
  *id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return 0;
}

// The data of fd and what is needed to find it again (its size) on the
// device. 0 or the errno.
int sync_fd(int fd) {
  int r;
#if defined(__linux__)
  while ((r = ::fdatasync(fd)) != 0 && errno == EINTR) {
  }
#else
  while ((r = ::fsync(fd)) != 0 && errno == EINTR) {
  }
#endif
  return r == 0 ? 0 : errno;
}

// Where the lock lies: far beyond the end of any game file, where no reader
// or writer of the file (nor a DOS emulator's share locks) ever comes. Two
// bytes: the game's, held shared by the tools and exclusively by a night,
// and the night's, held by a night from the moment it comes, also while it
// waits for the tools, so that a second night can tell a night from tools.
constexpr off_t kLockOffset = off_t{1} << 62;
constexpr off_t kGameByte = kLockOffset;
constexpr off_t kNightByte = kLockOffset + 1;

bool lock_busy(int err) { return err == EAGAIN || err == EACCES || err == EWOULDBLOCK; }

// flock on fd without waiting: 0, E_LOCK_HELD, or 5 where there is none.
int flock_fd(int fd, int how) {
  int f;
  while ((f = ::flock(fd, how | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (f != 0) return lock_busy(errno) ? E_LOCK_HELD : E_ACCESS_DENIED;
  return 0;
}

#ifdef F_OFD_SETLK
// Range locks of the open file description, unlike classic fcntl locks,
// stay when the process closes another descriptor of the same file, as the
// night does many times.
int range_lock(int fd, off_t at, short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = at;
  range.l_len = 1;
  int r;
  while ((r = ::fcntl(fd, F_OFD_SETLK, &range)) != 0 && errno == EINTR) {
  }
  if (r != 0) return lock_busy(errno) ? E_LOCK_HELD : E_ACCESS_DENIED;
  return 0;
}

// The kind of lock that another holder has on the byte at, or F_UNLCK.
short range_holder(int fd, off_t at) {
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = at;
  range.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &range) != 0) return F_UNLCK;
  return range.l_type;
}
#endif

// A night's lock. Where the file could be opened for writing, exclusive
// range locks on both bytes. Where it could only be read, which allows
// shared range locks only: a shared one on the night's byte, which still
// keeps a writing night out and tells that a night is here, and an
// exclusive flock, which keeps out the tools (who hold a shared flock) and
// any other night. Without range locks, the exclusive flock alone.
class PosixLock final : public FileLock {
 public:
  PosixLock(int fd, bool writable) : fd_(fd), writable_(writable) {}
  // Closing the descriptor drops every lock of it.
  ~PosixLock() override { ::close(fd_); }

  // The night's byte: held by this night from now on.
  int claim() {
#ifdef F_OFD_SETLK
    return range_lock(fd_, kNightByte, writable_ ? F_WRLCK : F_RDLCK);
#else
    return 0;
#endif
  }

  int retry() override {
    if (held_) return 0;
#ifdef F_OFD_SETLK
    int r = writable_ ? range_lock(fd_, kGameByte, F_WRLCK) : flock_fd(fd_, LOCK_EX);
    if (r == 0) {
      held_ = true;
      return 0;
    }
    if (r != E_LOCK_HELD) return r;
    // Another night (a reading one shares the night's byte with this one)
    // or an exclusive holder of the game's byte is no tool.
    if (range_holder(fd_, kNightByte) != F_UNLCK || range_holder(fd_, kGameByte) == F_WRLCK) return E_LOCK_HELD;
    return E_LOCK_SHARED;
#else
    int r = flock_fd(fd_, LOCK_EX);
    held_ = r == 0;
    return r;
#endif
  }

 private:
  int fd_;
  bool writable_;
  bool held_ = false;
};

// The tools' lock: a shared range lock on the game's byte and a shared
// flock, taken only while no night is here.
class PosixSharedLock final : public FileLock {
 public:
  explicit PosixSharedLock(int fd) : fd_(fd) {}
  ~PosixSharedLock() override { ::close(fd_); }

  int take() {
#ifdef F_OFD_SETLK
    if (range_holder(fd_, kNightByte) != F_UNLCK) return E_LOCK_HELD;
    int r = range_lock(fd_, kGameByte, F_RDLCK);
    if (r != 0) return r;
#endif
    return flock_fd(fd_, LOCK_SH);
  }

 private:
  int fd_;
};

// identify's look at a name: which file, its length, and whether it has
// lost every write permission (as check_opened holds it). 0, or -1 with
// errno. A run log is looked at before each of its lines, so only these
// are asked for: a look that takes a file's times makes Linux give the
// file's next write a fresh time of its own (its fine-grained timestamps),
// which costs that write an update of the file's inode.
static int look_at(const std::string& path, NameLook* out) {
#if defined(STATX_INO) && defined(__linux__)
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE, &sx) == 0) {
    const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE;
    if ((sx.stx_mask & wanted) == wanted) {
      out->id = FileId{static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor)),
                       static_cast<std::uint64_t>(sx.stx_ino)};
      out->size = static_cast<std::uint64_t>(sx.stx_size);
      out->read_only = (sx.stx_mode & 0222) == 0;
      return 0;
    }
  } else if (errno != ENOSYS && errno != EPERM) {
    return -1;  // EPERM: a sandbox that refuses statx itself
  }
#endif
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  out->id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  out->size = static_cast<std::uint64_t>(st.st_size);
  out->read_only = (st.st_mode & 0222) == 0;
  return 0;
}

// A whole file mapped for reading, shared with the page cache: no copy of
// its bytes is made, and the mapping outlives the descriptor.
class PosixView final : public FileView {
 public:
  // name: the file's, for the stop when a page of the view is gone.
  PosixView(void* at, std::uint64_t length, const std::string& name)
      : at_(at), length_(static_cast<std::size_t>(length)) {
    data = static_cast<const unsigned char*>(at);
    size = length;
    watch_view(at_, length_, name);
  }
  ~PosixView() override {
    if (at_) {
      unwatch_view(at_);
      ::munmap(at_, length_);
    }
  }

 private:
  void* at_;
  std::size_t length_;
};

class PosixFile final : public File {
 public:
  // opened_size: the length that the open's own look at the file found,
  // which answers the first size query when nothing was written before it
  // (a run-log line, a record count), so that it costs no second look.
  PosixFile(int fd, std::uint64_t opened_size, FileId id, std::string name)
      : fd_(fd), opened_size_(opened_size), id_(id), name_(std::move(name)) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return E_NOT_OPEN;
    char* bytes = static_cast<char*>(buf);
    while (*got < n) {
      ssize_t count = ::pread(fd_, bytes + *got, n - *got, static_cast<off_t>(offset + *got));
      if (count < 0) {
        if (errno == EINTR) continue;
        return E_READ_PAST_END;
      }
      if (count == 0) break;
      *got += static_cast<std::size_t>(count);
    }
    return 0;
  }

  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (fd_ < 0) return E_NOT_OPEN;
    have_opened_size_ = false;
    const char* bytes = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      ssize_t count = ::pwrite(fd_, bytes + done, n - done, static_cast<off_t>(offset + done));
      if (count < 0) {
        if (errno == EINTR) continue;
        return E_WRITE_FAILED;
      }
      if (count == 0) return E_WRITE_FAILED;
      done += static_cast<std::size_t>(count);
    }
    return 0;
  }

  int size(std::uint64_t* out) override {
    if (fd_ < 0) return E_NOT_OPEN;
    if (have_opened_size_) {
      have_opened_size_ = false;
      *out = opened_size_;
      return 0;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) return E_READ_PAST_END;
    *out = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int truncate(std::uint64_t size) override {
    if (fd_ < 0) return E_NOT_OPEN;
    have_opened_size_ = false;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return E_WRITE_FAILED;
    return 0;
  }

  int reserve(std::uint64_t size) override {
    if (fd_ < 0) return E_NOT_OPEN;
    // The file-size limit is checked here: room claimed beyond the length
    // (FALLOC_FL_KEEP_SIZE) is not held against it by the kernel, but the
    // write into that room later is.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > static_cast<std::uint64_t>(limit.rlim_cur)) {
      return E_WRITE_FAILED;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) return E_READ_PAST_END;
    if (size <= static_cast<std::uint64_t>(st.st_size)) return 0;
#if defined(__linux__)
    const off_t from = st.st_size;
    int r;
    while ((r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, from, static_cast<off_t>(size) - from)) != 0 && errno == EINTR) {
    }
    if (r == 0) return 0;
    // No room, or a disk that fails: the writes would fail the same way.
    // Anything else is a file system that cannot claim room in advance.
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO) return E_WRITE_FAILED;
#endif
    return 0;
  }

  int sync() override {
    if (fd_ < 0) return E_NOT_OPEN;
    return sync_fd(fd_) == 0 ? 0 : E_WRITE_FAILED;
  }

  void start_sync() override {
#if defined(__linux__)
    // A failure here is the sync's to report, which waits for these writes.
    if (fd_ >= 0) static_cast<void>(::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE));
#endif
  }

  int close() override {
    if (fd_ < 0) return E_NOT_OPEN;
    int r = close_fd(fd_);
    fd_ = -1;
    return r;
  }

  int map(std::unique_ptr<FileView>* out) override {
    out->reset();
    if (fd_ < 0) return E_NOT_OPEN;
    // The length now, not the open's: the view covers what is there.
    struct stat st;
    if (::fstat(fd_, &st) != 0) return E_READ_PAST_END;
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (length == 0) {  // mmap refuses no bytes, and there is nothing to see
      *out = std::make_unique<PosixView>(nullptr, 0, name_);
      return 0;
    }
    if (length > SIZE_MAX) return E_OUT_OF_MEMORY;
    void* at = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) {
      // No room in the address space; anything else (a file system that
      // cannot map) leaves reading.
      return errno == ENOMEM ? E_OUT_OF_MEMORY : E_NOT_SUPPORTED;
    }
    *out = std::make_unique<PosixView>(at, length, name_as_found(name_));
    return 0;
  }

  int id(FileId* out) override {
    *out = id_;
    return fd_ < 0 ? E_NOT_OPEN : 0;
  }

 private:
  int fd_;
  std::uint64_t opened_size_;
  FileId id_;
  bool have_opened_size_ = true;
  std::string name_;  // as opened
};

// Opens the file to be locked: for writing where it may be written and the
// lock wants it (a night's), else for reading. Only a regular file is
// locked; one without any write permission counts as read-only, as open()
// holds it. 0 with *fd, or the error number.
int open_lock_file(const std::string& name, bool for_writing, int* fd, bool* writable) {
  std::string path = resolve_posix_path(name);
  const int flags = O_NONBLOCK | O_NOCTTY;
  int err = for_writing ? open_fd(path, O_RDWR | flags, fd) : EACCES;
  *writable = for_writing && err == 0;
  if (err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY) err = open_fd(path, O_RDONLY | flags, fd);
  if (err != 0) return open_error_number(err, OpenMode::ReadOnly, err != ENOENT || parent_exists(path));
  struct stat st;
  int refused = ::fstat(*fd, &st) != 0 ? E_READ_PAST_END : (S_ISREG(st.st_mode) ? 0 : E_ACCESS_DENIED);
  if (refused != 0) {
    ::close(*fd);
    return refused;
  }
  if ((st.st_mode & 0222) == 0) *writable = false;
  return 0;
}

class PosixEnv final : public Env {
 public:
  PosixEnv() {
    // A closed console must fail a write, not kill the process; so must a
    // write past the file-size limit (ulimit -f), which then fails with EFBIG.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
  }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    out->reset();
    // Without O_NONBLOCK a FIFO in a file's place would hold the night at
    // its open for good. The file actually opened is then checked, not the
    // name, so nothing can be swapped in between.
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    bool created = false;
    if (mode == OpenMode::CreateNew || mode == OpenMode::ReuseEmpty) {
      // Never through a link: O_NOFOLLOW refuses one at the name. For a new
      // file O_EXCL fails on anything at the name, a link to nothing
      // included; an empty file to take is checked once it is open.
      std::string at = resolve_posix_path(name);
      created = mode == OpenMode::CreateNew;
      int err = open_fd(at, flags | O_NOFOLLOW | (created ? O_CREAT | O_EXCL : 0), &fd);
      // Taken, a link, a directory, a socket.
      if (err == EEXIST || (!created && (err == ELOOP || err == EISDIR || err == ENXIO))) return E_ACCESS_DENIED;
      if (err != 0) return open_error_number(err, mode, err != ENOENT || parent_exists(at));
    } else {
      // Most names exist as given (within the directories found for them):
      // those open at once. Any other open goes the whole way, as if this
      // first try had not been made, and finds what the lookup finds; where
      // that is the path just tried, its open has already failed.
      std::string path = posix_path_as_given(name);
      int err = path.empty() ? ENOENT : open_fd(path, flags, &fd);
      if (err != 0) {
        std::string resolved = resolve_posix_path(name);
        if (path.empty() || resolved != path) {
          path = std::move(resolved);
          err = open_fd(path, flags, &fd);
        }
        if (err == ENOENT && mode == OpenMode::Create) {
          err = open_fd(path, flags | O_CREAT | O_EXCL, &fd);
          created = err == 0;
          // Made by another between the two opens, or a link to nothing.
          if (err == EEXIST) err = open_fd(path, flags | O_CREAT, &fd);
        }
        if (err != 0) return open_error_number(err, mode, err != ENOENT || parent_exists(path));
      }
    }
    std::uint64_t size = 0;
    FileId id;
    int refused = check_opened(fd, flags, mode, created, &size, &id);
    if (refused != 0) {
      ::close(fd);
      return refused;
    }
    *out = std::make_unique<PosixFile>(fd, size, id, name);
    return 0;
  }

  bool exists(const std::string& name) override {
    struct stat st;
    std::string path = posix_path_as_given(name);
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) return true;
    std::string resolved = resolve_posix_path(name);
    if (!path.empty() && resolved == path) return false;  // just looked at
    return ::stat(resolved.c_str(), &st) == 0;
  }

  // The name as open() tries it first, then as the whole lookup finds it.
  int identify(const std::string& name, NameLook* out) override {
    *out = NameLook{};
    std::string path = posix_path_as_given(name);
    int r = -1, err = ENOENT;
    if (!path.empty() && (r = look_at(path, out)) != 0) err = errno;
    if (r != 0 && err == ENOENT) {
      std::string resolved = resolve_posix_path(name);
      if ((path.empty() || resolved != path) && (r = look_at(resolved, out)) != 0) err = errno;
    }
    if (r != 0) {
      *out = NameLook{};
      return err == ENOENT || err == ENOTDIR ? E_FILE_NOT_FOUND : open_error_number(err, OpenMode::Update, true);
    }
    return 0;
  }

  int lookup(const std::string& name, NameKind* kind) override {
    *kind = NameKind::Missing;
    std::string path = resolve_posix_path(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      int err = errno;
      if (err == ENOENT) return 0;
      return open_error_number(err, OpenMode::ReadOnly, true);
    }
    *kind = S_ISREG(st.st_mode) ? NameKind::File : NameKind::Other;
    return 0;
  }

  int remove(const std::string& name) override {
    std::string path = resolve_posix_path(name);
    if (::unlink(path.c_str()) == 0) return 0;
    int err = errno;
    if (err == EISDIR) return E_ACCESS_DENIED;
    return open_error_number(err, OpenMode::Update, err != ENOENT || parent_exists(path));
  }

  int sync_directory(const std::string& dir) override {
    std::string path = resolve_posix_path(dir);
    int fd = -1;
    int err = open_fd(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY | O_NOCTTY, &fd);
    if (err != 0) return open_error_number(err, OpenMode::ReadOnly, err != ENOENT || parent_exists(path));
    err = sync_fd(fd);
    ::close(fd);
    // A file system that cannot sync a directory has nothing to sync there.
    if (err == 0 || err == EINVAL || err == EROFS) return 0;
    return E_WRITE_FAILED;
  }

  int lock(const std::string& name, std::unique_ptr<FileLock>* out) override {
    out->reset();
    int fd = -1;
    bool writable = false;
    int r = open_lock_file(name, true, &fd, &writable);
    if (r != 0) return r;
    auto lock = std::make_unique<PosixLock>(fd, writable);
    r = lock->claim();
    if (r == 0) r = lock->retry();
    if (r == 0 || r == E_LOCK_SHARED) *out = std::move(lock);
    return r;
  }

  int lock_shared(const std::string& name, std::unique_ptr<FileLock>* out) override {
    out->reset();
    int fd = -1;
    bool writable = false;
    int r = open_lock_file(name, false, &fd, &writable);
    if (r != 0) return r;
    auto lock = std::make_unique<PosixSharedLock>(fd);
    r = lock->take();
    if (r == 0) *out = std::move(lock);
    return r;
  }

  std::string program_path() override {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "murvendi";
    return std::string(buf, static_cast<std::size_t>(n));
  }

  ClockReading now() override {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    ::localtime_r(&ts.tv_sec, &local);
    ClockReading reading;
    reading.year = local.tm_year + 1900;
    reading.month = local.tm_mon + 1;
    reading.day = local.tm_mday;
    reading.hour = local.tm_hour;
    reading.minute = local.tm_min;
    reading.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    reading.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return reading;
  }

  void sleep_ms(unsigned ms) override {
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }

  bool console_line(const std::string& text) override {
    std::string line = text + "\n";
    const char* next = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      ssize_t count = ::write(STDOUT_FILENO, next, left);
      if (count < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      next += count;
      left -= static_cast<std::size_t>(count);
    }
    return true;
  }
};

}  // namespace

Env* Env::Default() {
  static PosixEnv env;
  return &env;
}

}  // namespace murvendi
#endif
