#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/env.h"
#include "platform/errors.h"
#include "platform/real_path.h"

namespace murvendi {
namespace {

// The nearest row of our error table for a Windows error of an open or a
// lookup. A device error is a read fault for a read-only open and a write
// fault otherwise.
int open_error(DWORD err, OpenMode mode) {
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
    case ERROR_READ_FAULT:
      return E_READ_PAST_END;
    case ERROR_WRITE_FAULT:
      return E_WRITE_FAILED;
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
      return mode == OpenMode::ReadOnly ? E_READ_PAST_END : E_WRITE_FAILED;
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

std::wstring widen(const std::string& text, UINT code_page, DWORD flags, bool* ok) {
  *ok = true;
  if (text.empty()) return std::wstring();
  int length = ::MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) {
    *ok = false;
    return std::wstring();
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The program's names are 8-bit text from the board: UTF-8 where they are
// valid UTF-8 (every ASCII name is), otherwise the system's ANSI code page,
// which is what the board's own programs use for their names. "\" and "/"
// both separate; the file system itself ignores case.
bool to_native(const std::string& name, std::wstring* out) {
  if (name.find('\0') != std::string::npos) return false;  // would name another file
  bool ok = false;
  std::wstring wide = widen(name, CP_UTF8, MB_ERR_INVALID_CHARS, &ok);
  if (!ok) wide = widen(name, CP_ACP, 0, &ok);
  if (!ok) return false;
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  *out = std::move(wide);
  return true;
}

std::string to_utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// A whole file mapped for reading. The view keeps its section alive after
// both handles are closed; while it is there the file can be neither
// truncated nor extended (ERROR_USER_MAPPED_FILE), so it must be gone before
// anything changes the file's length.
class WindowsView final : public FileView {
 public:
  WindowsView(const void* at, std::uint64_t length) : at_(at) {
    data = static_cast<const unsigned char*>(at);
    size = length;
  }
  ~WindowsView() override {
    if (at_) ::UnmapViewOfFile(at_);
  }

 private:
  const void* at_;
};

class WindowsFile final : public File {
 public:
  explicit WindowsFile(HANDLE h) : h_(h) {}
  ~WindowsFile() override {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    char* bytes = static_cast<char*>(buf);
    while (*got < n) {
      OVERLAPPED ov = at(offset + *got);
      DWORD want = static_cast<DWORD>(std::min(n - *got, kMaxChunk));
      DWORD read = 0;
      if (!::ReadFile(h_, bytes + *got, want, &read, &ov)) {
        DWORD err = ::GetLastError();
        // An offset at or past the end is a short read, not a failure.
        if (err == ERROR_HANDLE_EOF) break;
        return io_error(err, E_READ_PAST_END);
      }
      if (read == 0) break;
      *got += read;
    }
    return 0;
  }

  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    const char* bytes = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      OVERLAPPED ov = at(offset + done);
      DWORD want = static_cast<DWORD>(std::min(n - done, kMaxChunk));
      DWORD written = 0;
      if (!::WriteFile(h_, bytes + done, want, &written, &ov)) {
        return io_error(::GetLastError(), E_WRITE_FAILED);
      }
      if (written == 0) return E_WRITE_FAILED;
      done += written;
    }
    return 0;
  }

  int size(std::uint64_t* out) override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    LARGE_INTEGER bytes;
    if (!::GetFileSizeEx(h_, &bytes)) return E_READ_PAST_END;
    *out = static_cast<std::uint64_t>(bytes.QuadPart);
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

  // Room is not claimed in advance here: a write that finds the disk full
  // fails, and the journal undoes what came before it.
  int reserve(std::uint64_t) override { return h_ == INVALID_HANDLE_VALUE ? E_NOT_OPEN : 0; }

  int sync() override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    return ::FlushFileBuffers(h_) ? 0 : E_WRITE_FAILED;
  }

  int close() override {
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    BOOL ok = ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok ? 0 : E_WRITE_FAILED;
  }

  int map(std::unique_ptr<FileView>* out) override {
    out->reset();
    if (h_ == INVALID_HANDLE_VALUE) return E_NOT_OPEN;
    LARGE_INTEGER bytes;
    if (!::GetFileSizeEx(h_, &bytes)) return E_READ_PAST_END;
    const auto length = static_cast<std::uint64_t>(bytes.QuadPart);
    // A mapping of no bytes is refused (ERROR_FILE_INVALID); there is
    // nothing to see anyway.
    if (length == 0) {
      *out = std::make_unique<WindowsView>(nullptr, 0);
      return 0;
    }
    if (length > SIZE_MAX) return E_OUT_OF_MEMORY;
    HANDLE section = ::CreateFileMappingW(h_, nullptr, PAGE_READONLY, static_cast<DWORD>(length >> 32),
                                          static_cast<DWORD>(length & 0xFFFFFFFFu), nullptr);
    if (section == nullptr) return E_NOT_SUPPORTED;
    const void* at = ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(length));
    const DWORD err = at == nullptr ? ::GetLastError() : 0;
    ::CloseHandle(section);
    if (at == nullptr) return err == ERROR_NOT_ENOUGH_MEMORY ? E_OUT_OF_MEMORY : E_NOT_SUPPORTED;
    *out = std::make_unique<WindowsView>(at, length);
    return 0;
  }

 private:
  HANDLE h_;
};

// Where the lock lies: far beyond the end of any game file. Windows' locks
// are mandatory, so a lock on bytes the game reads would fail its reads;
// nothing reads or writes up here. Two bytes: the game's, held shared by
// the tools and exclusively by a night, and the night's, held by a night
// from the moment it comes, also while it waits for the tools. Read access
// is enough for either kind, so a read-only game configuration is locked
// all the same.
constexpr DWORD kLockOffsetHigh = 0x40000000u;  // 2^62
constexpr DWORD kGameByte = 0;
constexpr DWORD kNightByte = 1;

// 0, E_LOCK_HELD, or 5 where the file system keeps no locks.
int lock_byte(HANDLE h, DWORD byte, bool exclusive) {
  OVERLAPPED ov{};
  ov.Offset = byte;
  ov.OffsetHigh = kLockOffsetHigh;
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(h, flags, 0, 1, 0, &ov)) return 0;
  DWORD err = ::GetLastError();
  return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? E_LOCK_HELD : E_ACCESS_DENIED;
}

class WindowsLock final : public FileLock {
 public:
  // exclusive: a night's, which holds the night's byte already.
  WindowsLock(HANDLE h, bool exclusive) : h_(h), exclusive_(exclusive) {}
  // Closing the handle drops its locks.
  ~WindowsLock() override { ::CloseHandle(h_); }

  int retry() override {
    if (held_) return 0;
    int r = lock_byte(h_, kGameByte, exclusive_);
    held_ = r == 0;
    // The night's byte is this night's: whoever holds the game's byte
    // now is a tool.
    return r == E_LOCK_HELD && exclusive_ ? E_LOCK_SHARED : r;
  }

 private:
  HANDLE h_;
  bool exclusive_;
  bool held_ = false;
};

// A night's lock (exclusive) or a tool's. A tool cannot look at the night's
// byte without locking it, which could turn a night away at that instant;
// so a tool that comes while a night waits for other tools gets in as well.
int take_lock(const std::string& name, bool exclusive, std::unique_ptr<FileLock>* out) {
  out->reset();
  std::wstring path;
  if (!to_native(name, &path)) return E_PATH_NOT_FOUND;
  // A directory fails the open: access denied, 5.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return open_error(::GetLastError(), OpenMode::ReadOnly);
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return E_ACCESS_DENIED;
  }
  if (exclusive) {
    int r = lock_byte(h, kNightByte, true);
    if (r != 0) {
      ::CloseHandle(h);
      return r;
    }
  }
  auto lock = std::make_unique<WindowsLock>(h, exclusive);
  int r = lock->retry();
  if (r == 0 || r == E_LOCK_SHARED) *out = std::move(lock);
  return r;
}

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
    // A directory fails the open itself (access denied, 5); a device or a
    // pipe (NUL, CON, \\.\pipe\...) is refused after it, by what was opened.
    // The read-only attribute is looked at first: not every file system
    // (wine's, as root) refuses an open for writing by it.
    if (mode != OpenMode::ReadOnly) {
      DWORD attr = ::GetFileAttributesW(path.c_str());
      if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) return E_ACCESS_DENIED;
    }
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (mode != OpenMode::ReadOnly) access |= GENERIC_WRITE;
    if (mode == OpenMode::Create) disposition = OPEN_ALWAYS;
    // A new file only, and a reparse point at the name is opened (and so
    // found there) rather than followed.
    if (mode == OpenMode::CreateNew) {
      disposition = CREATE_NEW;
      flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    }
    if (mode == OpenMode::ReuseEmpty) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    // Shared like a POSIX file: the board and the game may have the same
    // files open while we run.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD err = ::GetLastError();
      if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) return E_ACCESS_DENIED;
      return open_error(err, mode);
    }
    // Only a file on a disk is a file to the program.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
      ::CloseHandle(h);
      return E_ACCESS_DENIED;
    }
    if (mode == OpenMode::ReuseEmpty) {
      BY_HANDLE_FILE_INFORMATION info;
      bool empty_file = ::GetFileInformationByHandle(h, &info) &&
                        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                        info.nNumberOfLinks == 1 && info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
      if (!empty_file) {
        ::CloseHandle(h);
        return E_ACCESS_DENIED;
      }
    }
    *out = std::make_unique<WindowsFile>(h);
    return 0;
  }

  bool exists(const std::string& name) override {
    std::wstring path;
    if (!to_native(name, &path)) return false;
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  int lookup(const std::string& name, NameKind* kind) override {
    *kind = NameKind::Missing;
    std::wstring path;
    if (!to_native(name, &path)) return E_PATH_NOT_FOUND;
    DWORD attr = ::GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) {
      DWORD err = ::GetLastError();
      if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return 0;
      return open_error(err, OpenMode::ReadOnly);
    }
    bool plain = (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
    *kind = plain ? NameKind::File : NameKind::Other;
    return 0;
  }

  int remove(const std::string& name) override {
    std::wstring path;
    if (!to_native(name, &path)) return E_PATH_NOT_FOUND;
    // A directory is not deleted: access denied, 5.
    if (::DeleteFileW(path.c_str())) return 0;
    return open_error(::GetLastError(), OpenMode::Update);
  }

  int sync_directory(const std::string&) override { return 0; }

  int lock(const std::string& name, std::unique_ptr<FileLock>* out) override { return take_lock(name, true, out); }

  int lock_shared(const std::string& name, std::unique_ptr<FileLock>* out) override {
    return take_lock(name, false, out);
  }

  std::string program_path() override {
    // Paths can be longer than MAX_PATH; grow until the name fits.
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
      DWORD length = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
      if (length == 0) return "murvendi.exe";
      if (length < buf.size()) {
        buf.resize(length);
        break;
      }
      if (buf.size() >= 32768) return "murvendi.exe";
      buf.resize(buf.size() * 2);
    }
    std::string path = to_utf8(buf);
    return path.empty() ? "murvendi.exe" : path;
  }

  ClockReading now() override {
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    ClockReading reading;
    reading.year = local.wYear;
    reading.month = local.wMonth;
    reading.day = local.wDay;
    reading.hour = local.wHour;
    reading.minute = local.wMinute;
    reading.second = local.wSecond > 59 ? 59 : local.wSecond;
    reading.hundredths = local.wMilliseconds / 10;
    return reading;
  }

  void sleep_ms(unsigned ms) override { ::Sleep(static_cast<DWORD>(ms)); }

  bool console_line(const std::string& text) override {
    // Asked every time: the handle may be absent (no console at all) or
    // replaced while we run. The bytes go out as they are, in the board's
    // character set.
    HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (console == nullptr || console == INVALID_HANDLE_VALUE) return false;
    std::string line = text + "\r\n";
    const char* next = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      DWORD want = static_cast<DWORD>(std::min(left, kMaxChunk));
      DWORD written = 0;
      if (!::WriteFile(console, next, want, &written, nullptr) || written == 0) return false;
      next += written;
      left -= written;
    }
    return true;
  }
};

}  // namespace

Env* Env::Default() {
  static WindowsEnv env;
  return &env;
}

std::string real_path(const std::string& name) {
  std::wstring path;
  if (!to_native(name, &path)) return "";
  // A directory opens only with backup semantics; nothing is read or written.
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::wstring buf(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  if (length >= buf.size()) {
    buf.assign(length + 1, L'\0');
    length = ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  }
  ::CloseHandle(h);
  if (length == 0 || length >= buf.size()) {
    // No final name to be had (some network shares): the full name will do.
    DWORD full = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
    if (full == 0 || full >= buf.size()) return "";
    length = full;
  }
  buf.resize(length);
  // "\\?\C:\GAME" is C:\GAME to the operator; "\\?\UNC\srv\share" is \\srv\share.
  if (buf.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    buf = L"\\\\" + buf.substr(8);
  } else if (buf.rfind(L"\\\\?\\", 0) == 0) {
    buf = buf.substr(4);
  }
  if (buf.size() > 3 && buf.back() == L'\\') buf.pop_back();
  return to_utf8(buf);
}

}  // namespace murvendi
#endif
