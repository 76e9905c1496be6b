#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/env.h"
#include "platform/errors.h"
#include "platform/path.h"

namespace murvendi {
namespace {

// The nearest row of our error table for an errno of an open.
int open_error(int err, const std::string& path) {
  switch (err) {
    case ENOENT: {
      // A missing directory on the way is 3, a missing file in an existing
      // directory is 2.
      std::string dir = path;
      std::size_t sep = dir.find_last_of('/');
      if (sep == std::string::npos) return E_FILE_NOT_FOUND;
      dir.erase(sep == 0 ? 1 : sep);
      struct stat st;
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return E_PATH_NOT_FOUND;
      return E_FILE_NOT_FOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return E_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return E_TOO_MANY_OPEN;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return E_WRITE_FAILED;
    case ENOMEM:
      return E_OUT_OF_MEMORY;
    default:  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the rest
      return E_ACCESS_DENIED;
  }
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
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
    struct stat st;
    if (::fstat(fd_, &st) != 0) return E_READ_PAST_END;
    *out = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int truncate(std::uint64_t size) override {
    if (fd_ < 0) return E_NOT_OPEN;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return E_WRITE_FAILED;
    return 0;
  }

  int close() override {
    if (fd_ < 0) return E_NOT_OPEN;
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : E_WRITE_FAILED;
  }

 private:
  int fd_;
};

class PosixEnv final : public Env {
 public:
  PosixEnv() {
    // A closed console must fail a write, not kill the process.
    ::signal(SIGPIPE, SIG_IGN);
  }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    out->reset();
    struct stat st;
    bool found = false;
    std::string path = resolve_posix_path(name, &st, &found);
    int flags = O_RDONLY;
    if (mode == OpenMode::Update) flags = O_RDWR;
    if (mode == OpenMode::Create) flags = O_RDWR | O_CREAT;
    // The lookup's lstat is the file's own unless the name is a link.
    if (!found || S_ISLNK(st.st_mode)) found = ::stat(path.c_str(), &st) == 0;
    if (found) {
      if (S_ISDIR(st.st_mode)) return E_ACCESS_DENIED;
      // A file without any write permission is read-only for us too, as the
      // read-only attribute is on the game's home systems, even for root.
      if (mode != OpenMode::ReadOnly && (st.st_mode & 0222) == 0) return E_ACCESS_DENIED;
    }
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return open_error(errno, path);
    *out = std::make_unique<PosixFile>(fd);
    return 0;
  }

  bool exists(const std::string& name) override {
    struct stat st;
    return ::stat(resolve_posix_path(name).c_str(), &st) == 0;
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
