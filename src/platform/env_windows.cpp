#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/env.h"
#include "platform/errors.h"

namespace murvendi {
namespace {

// The nearest row of our error table for a Windows error of an open or a
// lookup.
int open_error(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
      return E_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NOT_READY:
      return E_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES:
      return E_TOO_MANY_OPEN;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return E_WRITE_FAILED;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return E_OUT_OF_MEMORY;
    default:  // access denied, sharing and lock violations, write protection ...
      return E_ACCESS_DENIED;
  }
}

// A failed read or write: another process's lock or a denied access is 5 as
// in an open; anything else is the operation's own failure.
int io_error(DWORD err, int otherwise) {
  switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return E_ACCESS_DENIED;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return E_WRITE_FAILED;
    default:
      return otherwise;
  }
}

std::wstring widen(const std::string& s, UINT code_page, DWORD flags, bool* ok) {
  *ok = true;
  if (s.empty()) return std::wstring();
  int n = ::MultiByteToWideChar(code_page, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) {
    *ok = false;
    return std::wstring();
  }
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(code_page, flags, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The program's names are 8-bit text from the board: UTF-8 where they are
// valid UTF-8 (every ASCII name is), otherwise the system's ANSI code page,
// which is what the board's own programs use for their names. "\" and "/"
// both separate; the file system itself ignores case.
bool to_native(const std::string& name, std::wstring* out) {
  if (name.find('\0') != std::string::npos) return false;  // would name another file
  bool ok = false;
  std::wstring w = widen(name, CP_UTF8, MB_ERR_INVALID_CHARS, &ok);
  if (!ok) w = widen(name, CP_ACP, 0, &ok);
  if (!ok) return false;
  std::replace(w.begin(), w.end(), L'/', L'\\');
  *out = std::move(w);
  return true;
}

std::string to_utf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string s(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
  return s;
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

class WindowsFile final : public File {
 public:
  explicit WindowsFile(HANDLE h) : h_(h) {}
  ~WindowsFile() override {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    char* p = static_cast<char*>(buf);
    while (*got < n) {
      OVERLAPPED ov = at(offset + *got);
      DWORD want = static_cast<DWORD>(std::min(n - *got, kMaxChunk));
      DWORD r = 0;
      if (!::ReadFile(h_, p + *got, want, &r, &ov)) {
        DWORD err = ::GetLastError();
        // An offset at or past the end is a short read, not a failure.
        if (err == ERROR_HANDLE_EOF) break;
        return io_error(err, E_READ_PAST_END);
      }
      if (r == 0) break;
      *got += r;
    }
    return 0;
  }

  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    const char* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      OVERLAPPED ov = at(offset + done);
      DWORD want = static_cast<DWORD>(std::min(n - done, kMaxChunk));
      DWORD w = 0;
      if (!::WriteFile(h_, p + done, want, &w, &ov)) {
        return io_error(::GetLastError(), E_WRITE_FAILED);
      }
      if (w == 0) return E_WRITE_FAILED;
      done += w;
    }
    return 0;
  }

  int size(std::uint64_t* out) override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(h_, &s)) return E_READ_PAST_END;
    *out = static_cast<std::uint64_t>(s.QuadPart);
    return 0;
  }

  int truncate(std::uint64_t size) override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    LARGE_INTEGER pos;
    pos.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(h_, pos, nullptr, FILE_BEGIN) || !::SetEndOfFile(h_)) {
      return io_error(::GetLastError(), E_WRITE_FAILED);
    }
    return 0;
  }

  int close() override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    BOOL ok = ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok ? 0 : E_WRITE_FAILED;
  }

 private:
  HANDLE h_;
};

class WindowsEnv final : public Env {
 public:
  WindowsEnv() {
    // An unattended nightly run must never wait at a "drive not ready" box:
    // the open fails instead.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS);
  }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    out->reset();
    std::wstring path;
    if (!to_native(name, &path)) return E_PATH_NOT_FOUND;
    DWORD attr = ::GetFileAttributesW(path.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES) {
      if (attr & FILE_ATTRIBUTE_DIRECTORY) return E_ACCESS_DENIED;
      if (mode != OpenMode::ReadOnly && (attr & FILE_ATTRIBUTE_READONLY)) return E_ACCESS_DENIED;
    }
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    if (mode != OpenMode::ReadOnly) access |= GENERIC_WRITE;
    if (mode == OpenMode::Create) disposition = OPEN_ALWAYS;
    // Shared like a POSIX file: the board and the game may have the same
    // files open while we run.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = ::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return open_error(::GetLastError());
    *out = std::make_unique<WindowsFile>(h);
    return 0;
  }

  bool exists(const std::string& name) override {
    std::wstring path;
    if (!to_native(name, &path)) return false;
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::string program_path() override {
    // Paths can be longer than MAX_PATH; grow until the name fits.
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
      DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
      if (n == 0) return "murvendi.exe";
      if (n < buf.size()) {
        buf.resize(n);
        break;
      }
      if (buf.size() >= 32768) return "murvendi.exe";
      buf.resize(buf.size() * 2);
    }
    std::string s = to_utf8(buf);
    return s.empty() ? "murvendi.exe" : s;
  }

  ClockReading now() override {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    ClockReading c;
    c.year = t.wYear;
    c.month = t.wMonth;
    c.day = t.wDay;
    c.hour = t.wHour;
    c.minute = t.wMinute;
    c.second = t.wSecond > 59 ? 59 : t.wSecond;
    c.hundredths = t.wMilliseconds / 10;
    return c;
  }

  void sleep_ms(unsigned ms) override { ::Sleep(static_cast<DWORD>(ms)); }

  bool console_line(const std::string& text) override {
    // Asked every time: the handle may be absent (no console at all) or
    // replaced while we run. The bytes go out as they are, in the board's
    // character set.
    HANDLE h = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    std::string line = text + "\r\n";
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      DWORD want = static_cast<DWORD>(std::min(left, kMaxChunk));
      DWORD w = 0;
      if (!::WriteFile(h, p, want, &w, nullptr) || w == 0) return false;
      p += w;
      left -= w;
    }
    return true;
  }
};

}  // namespace

Env* Env::Default() {
  static WindowsEnv env;
  return &env;
}

}  // namespace murvendi
#endif
