/*
 * Drives the Windows side of Env against the file system, console and clock of the machine, and
 * compares its answers with what direct Win32 calls see. A fixture gives each test a scratch
 * folder and helpers that write and read files without going through Env, so a mistake made alike
 * in writing and reading still shows. Tests go through env_ with names in the program's backslash
 * form and expect error numbers as return values. Handles opened directly must be closed before
 * the folder is removed. On other platforms none of this is compiled.
 */
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/env.h"
#include "platform/errors.h"

namespace murvendi {
namespace {

namespace fs = std::filesystem;

// The first call, with no buffer, only returns the size needed. The length is passed explicitly,
// so no closing zero is counted: the 10 characters of Kräfte.dat need 11 bytes. An empty name
// gives size 0 and an empty result.
std::string utf8(const std::wstring& w) {
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The reverse of utf8(), in the same two passes. With flags 0 malformed bytes become replacement
// characters instead of an error, so the input has to be valid UTF-8.
std::wstring from_utf8(const std::string& s) {
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The name the system itself gives bytes in its ANSI code page.
std::wstring from_ansi(const std::string& s) {
  // The answer depends on the machine's code page, so a test must compare with this result and not
  // with a fixed letter.
  int n = ::MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// Sorted, because a directory iterator promises no order. The names stay wide so that they are
// compared as they are on disk, with no conversion between.
std::vector<std::wstring> listing(const fs::path& dir) {
  std::vector<std::wstring> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

// A scratch folder of its own per test, removed afterwards (read-only
// attributes cleared first, or the removal would fail).
class WindowsEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id together keep tests and parallel runs apart. A process id can come
    // round again, so the folder is emptied before use.
    dir_ = fs::temp_directory_path() / (std::string("murvendi_envwin_") + info->name() + "_" +
                                        std::to_string(::GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With the error code passed, a failing removal, say of a file still held open, does not throw
    // out of the teardown.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      ::SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_, ec);
  }

  // The scratch folder in the program's own form: backslashes, ending in one.
  std::string dir() const { return utf8(dir_.wstring()) + "\\"; }

  // Replaces whatever has this name. The ASSERT needs a function returning void and leaves only
  // this helper, so the calling test goes on after a failure.
  static void write_native(const fs::path& p, const std::string& bytes) {
    HANDLE h = ::CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << p.string();
    DWORD w = 0;
    EXPECT_TRUE(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &w, nullptr));
    ::CloseHandle(h);
  }

  // Sharing both reading and writing lets this look into a file that Env still holds open for
  // writing. It returns at most 4096 bytes, and "<missing>" stands for any open that fails,
  // whatever the reason.
  static std::string read_native(const fs::path& p) {
    HANDLE h = ::CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string s(4096, '\0');
    DWORD r = 0;
    ::ReadFile(h, s.data(), static_cast<DWORD>(s.size()), &r, nullptr);
    ::CloseHandle(h);
    s.resize(r);
    return s;
  }

  // Reads the whole file through the Env.
  std::string read_all(const std::string& name) {
    // Uses EXPECT because ASSERT cannot leave a function that returns a string. The null check
    // then keeps a failed open from being dereferenced.
    std::unique_ptr<File> f;
    int rc = env_->open(name, OpenMode::ReadOnly, &f);
    EXPECT_EQ(rc, 0) << name;
    if (!f) return "<not opened>";
    std::uint64_t n = 0;
    EXPECT_EQ(f->size(&n), 0);
    std::string s(static_cast<std::size_t>(n), '\0');
    std::size_t got = 0;
    EXPECT_EQ(f->read_at(0, s.data(), s.size(), &got), 0);
    s.resize(got);
    EXPECT_EQ(f->close(), 0);
    return s;
  }

  // Borrowed from Env::Default() and not deleted here.
  Env* env_ = Env::Default();
  fs::path dir_;
};

TEST_F(WindowsEnvTest, NonAsciiNamesRoundTrip) {
  struct Case {
    std::string name;       // the program's bytes
    std::wstring expected;  // the name on disk
  };
  // The first literal is split before "fte" because a hex escape swallows every hex digit after
  // it, and f is one. In the last name C4 would begin a two-byte UTF-8 sequence, but r (72) cannot
  // continue it, so the bytes are not UTF-8.
  const Case cases[] = {
      {"Kr\xC3\xA4" "fte.dat", L"Kr\u00E4fte.dat"},         // UTF-8
      {"\xE6\x98\x9F" "\xE5\x9F\x9F.dat", L"\u661F\u57DF.dat"},  // UTF-8 beyond Latin-1
      {"\xC4rger.dat", from_ansi("\xC4rger.dat")},          // not UTF-8: ANSI code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = "body of " + c.name;
    std::unique_ptr<File> f;
    ASSERT_EQ(env_->open(dir() + c.name, OpenMode::Create, &f), 0);
    ASSERT_EQ(f->write_at(0, body.data(), body.size()), 0);
    ASSERT_EQ(f->close(), 0);

    // The direct read proves the name on disk. Reading through Env alone would also pass if it
    // garbled the name the same way both times.
    EXPECT_EQ(read_native(dir_ / c.expected), body);
    EXPECT_TRUE(env_->exists(dir() + c.name));
    EXPECT_EQ(read_all(dir() + c.name), body);
  }
  // Comparing the whole folder also catches an extra file made under a wrong name.
  std::vector<std::wstring> want;
  for (const Case& c : cases) want.push_back(c.expected);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listing(dir_), want);
}

TEST_F(WindowsEnvTest, BackslashesAndSlashesBothSeparate) {
  fs::create_directories(dir_ / "Sub" / "Deeper");
  write_native(dir_ / "Sub" / "Deeper" / "F.DAT", "deep");
  std::string slashed = dir();
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // The last form holds a "." and a ".." that cancel out, so all four lead to the same file.
  for (const std::string& name : {dir() + "Sub\\Deeper\\F.DAT", slashed + "Sub/Deeper/F.DAT",
                                  dir() + "Sub/Deeper\\F.DAT", dir() + "Sub\\.\\Deeper\\..\\Deeper\\F.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(env_->exists(name));
    EXPECT_EQ(read_all(name), "deep");
  }
}

TEST_F(WindowsEnvTest, NamesAreFoundWhateverTheirCase) {
  fs::create_directories(dir_ / "GameDir");
  write_native(dir_ / "GameDir" / "QxSect.Dat", "sectors");
  for (const char* name : {"GAMEDIR\\QXSECT.DAT", "gamedir\\qxsect.dat", "GameDir\\QxSect.Dat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(env_->exists(dir() + name));
    EXPECT_EQ(read_all(dir() + name), "sectors");
  }
  // Create finds the existing file too and keeps it, name and contents.
  std::unique_ptr<File> f;
  ASSERT_EQ(env_->open(dir() + "GAMEDIR\\QXSECT.DAT", OpenMode::Create, &f), 0);
  ASSERT_EQ(f->close(), 0);
  EXPECT_EQ(listing(dir_ / "GameDir"), std::vector<std::wstring>{L"QxSect.Dat"});
  EXPECT_EQ(read_native(dir_ / "GameDir" / "QxSect.Dat"), "sectors");
}

TEST_F(WindowsEnvTest, OpenFailuresHaveTheirNumbers) {
  fs::create_directories(dir_ / "sub");
  write_native(dir_ / "ro.dat", "read only");
  ASSERT_TRUE(::SetFileAttributesW((dir_ / "ro.dat").c_str(), FILE_ATTRIBUTE_READONLY));

  struct Case {
    std::string name;
    OpenMode mode;
    int expected;
  };
  // A missing file in an existing folder and a missing folder have different numbers, and Create
  // does not make the folder. Create on missing.dat is left out because it would succeed and spoil
  // the check below that nothing was created.
  const Case cases[] = {
      {"missing.dat", OpenMode::ReadOnly, E_FILE_NOT_FOUND},
      {"missing.dat", OpenMode::Update, E_FILE_NOT_FOUND},
      {"nodir\\missing.dat", OpenMode::ReadOnly, E_PATH_NOT_FOUND},
      {"nodir\\missing.dat", OpenMode::Update, E_PATH_NOT_FOUND},
      {"nodir\\missing.dat", OpenMode::Create, E_PATH_NOT_FOUND},
      {"sub", OpenMode::ReadOnly, E_ACCESS_DENIED},
      {"sub", OpenMode::Update, E_ACCESS_DENIED},
      {"sub", OpenMode::Create, E_ACCESS_DENIED},
      {"sub\\", OpenMode::ReadOnly, E_ACCESS_DENIED},
      {"ro.dat", OpenMode::Update, E_ACCESS_DENIED},
      {"ro.dat", OpenMode::Create, E_ACCESS_DENIED},
      {"ro.dat", OpenMode::ReadOnly, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " mode " + std::to_string(static_cast<int>(c.mode)));
    std::unique_ptr<File> f;
    EXPECT_EQ(env_->open(dir() + c.name, c.mode, &f), c.expected);
    // The out pointer is set exactly when the open returns 0.
    EXPECT_EQ(f != nullptr, c.expected == 0);
  }
  // A failed open creates nothing.
  EXPECT_FALSE(env_->exists(dir() + "missing.dat"));
  EXPECT_FALSE(env_->exists(dir() + "nodir"));
  EXPECT_EQ(read_native(dir_ / "ro.dat"), "read only");
}

TEST_F(WindowsEnvTest, AFileHeldExclusivelyElsewhereIsDenied) {
  write_native(dir_ / "held.dat", "x");
  // Share mode 0 refuses every other open while this handle lives. Env reports that with the same
  // number as a directory or a read-only file.
  HANDLE h = ::CreateFileW((dir_ / "held.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::Update, OpenMode::Create}) {
    std::unique_ptr<File> f;
    EXPECT_EQ(env_->open(dir() + "held.dat", mode, &f), E_ACCESS_DENIED);
    EXPECT_EQ(f, nullptr);
  }
  ::CloseHandle(h);
}

TEST_F(WindowsEnvTest, PipesAndDevicesAreNoFiles) {
  // A pipe with a server waiting for a client would open at once, and the
  // device NUL reads as empty: both are refused like a directory.
  const std::string pipe = "\\\\.\\pipe\\murvendi-test-" + std::to_string(::GetCurrentProcessId());
  // The server end must exist during the loop, or the opens would fail merely because there is no
  // such pipe. The process id keeps parallel runs from sharing the name.
  HANDLE server = ::CreateNamedPipeW(from_utf8(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 512, 512,
                                     0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::Update, OpenMode::Create}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::unique_ptr<File> f;
    EXPECT_EQ(env_->open(pipe, mode, &f), E_ACCESS_DENIED);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(env_->open("NUL", mode, &f), E_ACCESS_DENIED);
    EXPECT_EQ(f, nullptr);
  }
  ::CloseHandle(server);
}

// The writer stays open while the reader opens the same file in other letter case, so each open
// has to allow the other's access. The read asks for 8 bytes and gets the 6 written, without a
// close between. The 99 shows that size() really stores its result.
TEST_F(WindowsEnvTest, CreateMakesAnEmptyFileAndTwoHandlesShareIt) {
  std::unique_ptr<File> writer, reader;
  ASSERT_EQ(env_->open(dir() + "NEW.DAT", OpenMode::Create, &writer), 0);
  std::uint64_t n = 99;
  ASSERT_EQ(writer->size(&n), 0);
  EXPECT_EQ(n, 0u);
  // The board and the game may hold our files open while we run, and we
  // hold some twice ourselves.
  ASSERT_EQ(env_->open(dir() + "new.dat", OpenMode::ReadOnly, &reader), 0);
  ASSERT_EQ(writer->write_at(0, "shared", 6), 0);
  char buf[8] = {};
  std::size_t got = 0;
  ASSERT_EQ(reader->read_at(0, buf, sizeof buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "shared");
}

// The journal's name: created only where nothing is, never through a
// reparse point, which lookup tells from a file as it does a directory.
TEST_F(WindowsEnvTest, CreateNewTakesOnlyAFreeNameAndLookupTellsFilesFromAnythingElse) {
  write_native(dir_ / "FILE.DAT", "kept");
  fs::create_directory(dir_ / "SUB");
  // Starts as Other so that the first lookup has to store Missing itself.
  NameKind kind = NameKind::Other;
  ASSERT_EQ(env_->lookup(dir() + "NONE.JNL", &kind), 0);
  EXPECT_EQ(kind, NameKind::Missing);
  ASSERT_EQ(env_->lookup(dir() + "file.dat", &kind), 0);
  EXPECT_EQ(kind, NameKind::File);
  ASSERT_EQ(env_->lookup(dir() + "SUB", &kind), 0);
  EXPECT_EQ(kind, NameKind::Other);
  std::unique_ptr<File> f;
  EXPECT_EQ(env_->open(dir() + "FILE.DAT", OpenMode::CreateNew, &f), E_ACCESS_DENIED);
  EXPECT_EQ(read_native(dir_ / "FILE.DAT"), "kept");
  EXPECT_EQ(env_->open(dir() + "SUB", OpenMode::CreateNew, &f), E_ACCESS_DENIED);
  ASSERT_EQ(env_->open(dir() + "NEW.JNL", OpenMode::CreateNew, &f), 0);
  EXPECT_EQ(f->write_at(0, "new", 3), 0);
  // The call succeeds without changing the length: the file read back below is still the 3 bytes
  // of "new", not a megabyte.
  EXPECT_EQ(f->reserve(1 << 20), 0) << "no room is claimed in advance here";
  EXPECT_EQ(f->close(), 0);
  EXPECT_EQ(read_native(dir_ / "NEW.JNL"), "new");
  // A symbolic link, where this system lets the test make one that shows
  // as a reparse point (wine makes none).
  write_native(dir_ / "ELSEWHERE.TXT", "outside");
  const fs::path link = dir_ / "LINK.JNL";
  // Windows versions that do not know the unprivileged flag reject the call, hence the second try
  // with plain flags. If both fail, this part is passed over without a failure.
  if (::CreateSymbolicLinkW(link.c_str(), (dir_ / "ELSEWHERE.TXT").c_str(), 0x2 /* unprivileged */) ||
      ::CreateSymbolicLinkW(link.c_str(), (dir_ / "ELSEWHERE.TXT").c_str(), 0)) {
    DWORD attr = ::GetFileAttributesW(link.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
      ASSERT_EQ(env_->lookup(dir() + "LINK.JNL", &kind), 0);
      EXPECT_EQ(kind, NameKind::Other);
      EXPECT_EQ(env_->open(dir() + "LINK.JNL", OpenMode::CreateNew, &f), E_ACCESS_DENIED);
      // Following the link would have reached this file, so its text must be unchanged.
      EXPECT_EQ(read_native(dir_ / "ELSEWHERE.TXT"), "outside");
    }
  }
}

TEST_F(WindowsEnvTest, ReadsPastTheEndAreShortNotFailures) {
  write_native(dir_ / "ten.dat", "0123456789");
  std::unique_ptr<File> f;
  ASSERT_EQ(env_->open(dir() + "ten.dat", OpenMode::ReadOnly, &f), 0);
  struct Case {
    std::uint64_t offset;
    std::size_t n;
    std::string expected;
  };
  // Reading 10 bytes at offset 8 gives just "89", and reading at or after the end gives nothing
  // with result 0. The offset 1 << 33 needs more than 32 bits: cut to 32 it would become 0 and
  // return "0123".
  const Case cases[] = {
      {0, 10, "0123456789"}, {8, 10, "89"}, {10, 4, ""}, {1000, 4, ""}, {std::uint64_t{1} << 33, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    char buf[16];
    // A value no case expects, so a read that forgets to store its count is noticed.
    std::size_t got = 77;
    EXPECT_EQ(f->read_at(c.offset, buf, c.n, &got), 0);
    EXPECT_EQ(std::string(buf, got), c.expected);
  }
}

TEST_F(WindowsEnvTest, WritesSizesTruncatesAndClosesBinary) {
  std::unique_ptr<File> f;
  ASSERT_EQ(env_->open(dir() + "rec.dat", OpenMode::Create, &f), 0);
  // CR LF and a lone LF stay as written: no text-mode translation.
  const std::string line = "line\r\nlf\n\x1A";
  ASSERT_EQ(f->write_at(0, line.data(), line.size()), 0);
  // The line is 10 bytes long, so writing at 12 leaves bytes 10 and 11 as a gap that must read as
  // zeros, for a size of 14.
  ASSERT_EQ(f->write_at(12, "XY", 2), 0);
  std::uint64_t n = 0;
  ASSERT_EQ(f->size(&n), 0);
  EXPECT_EQ(n, 14u);
  EXPECT_EQ(read_native(dir_ / "rec.dat"), line + std::string(2, '\0') + "XY");

  ASSERT_EQ(f->truncate(4), 0);
  ASSERT_EQ(f->size(&n), 0);
  EXPECT_EQ(n, 4u);
  // Truncating to a greater size extends the file: 4 becomes 6 with two zero bytes, and the old
  // text after "line" must not come back.
  ASSERT_EQ(f->truncate(6), 0);
  EXPECT_EQ(read_native(dir_ / "rec.dat"), std::string("line") + std::string(2, '\0'));

  ASSERT_EQ(f->close(), 0);
  char buf[4];
  std::size_t got = 0;
  // After the close every operation, a second close included, reports E_NOT_OPEN.
  EXPECT_EQ(f->read_at(0, buf, sizeof buf, &got), E_NOT_OPEN);
  EXPECT_EQ(f->write_at(0, "a", 1), E_NOT_OPEN);
  EXPECT_EQ(f->size(&n), E_NOT_OPEN);
  EXPECT_EQ(f->truncate(0), E_NOT_OPEN);
  EXPECT_EQ(f->close(), E_NOT_OPEN);
}

TEST_F(WindowsEnvTest, ProgramPathIsThisExecutable) {
  const std::string p = env_->program_path();
  // Stops the test before the substr and p[1] below could reach outside a short string.
  ASSERT_GE(p.size(), 7u);
  std::string ext = p.substr(p.size() - 4);
  // The step through unsigned char is needed because tolower is undefined for negative values,
  // which bytes above 7F may be.
  for (char& ch : ext) ch = static_cast<char>(::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(ext, ".exe");
  EXPECT_TRUE(p[1] == ':' || p.rfind("\\\\", 0) == 0) << p;  // a full path
  EXPECT_TRUE(env_->exists(p)) << p;
  // Converted by hand, since a path built from a narrow string on Windows would read the bytes in
  // the ANSI code page.
  EXPECT_TRUE(fs::is_regular_file(fs::path(from_utf8(p)))) << p;
}

// Points the process's standard output at another handle for one test.
class StdoutRedirect {
 public:
  // The old handle is saved in the initializer, before the body replaces it. The new handle stays
  // the caller's, to be closed after this object is gone.
  explicit StdoutRedirect(HANDLE h) : saved_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    ::SetStdHandle(STD_OUTPUT_HANDLE, h);
  }
  ~StdoutRedirect() { ::SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
  StdoutRedirect(const StdoutRedirect&) = delete;
  StdoutRedirect& operator=(const StdoutRedirect&) = delete;

 private:
  HANDLE saved_;
};

TEST_F(WindowsEnvTest, ConsoleLinesEndInCrLf) {
  const fs::path out = dir_ / "console.txt";
  HANDLE h = ::CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  {
    // The inner block restores standard output before the handle is closed. The lines arrive in
    // the file only if Env asks for the current handle and does not keep an earlier one.
    StdoutRedirect redirect(h);
    EXPECT_TRUE(env_->console_line("Runtime error 002: x"));
    EXPECT_TRUE(env_->console_line(""));
    EXPECT_TRUE(env_->console_line("\x84\x94"));  // board bytes go out untouched
  }
  ::CloseHandle(h);
  EXPECT_EQ(read_native(out), "Runtime error 002: x\r\n\r\n\x84\x94\r\n");
}

TEST_F(WindowsEnvTest, ConsoleLineFailsWithoutAUsableConsole) {
  write_native(dir_ / "in.txt", "");
  HANDLE read_only = ::CreateFileW((dir_ / "in.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(read_only, INVALID_HANDLE_VALUE);
  // No handle at all, an invalid one, and one opened for reading, on which the write itself fails:
  // each has to give false.
  for (HANDLE h : {HANDLE{nullptr}, INVALID_HANDLE_VALUE, read_only}) {
    StdoutRedirect redirect(h);
    EXPECT_FALSE(env_->console_line("lost"));
  }
  ::CloseHandle(read_only);
}

// Turns a time of day into one number that can be compared: 1:02:03.04 gives 372304.
long long hundredths_of_day(int h, int m, int s, int cs) { return ((h * 60LL + m) * 60 + s) * 100 + cs; }

TEST_F(WindowsEnvTest, ClockIsTheLocalTime) {
  SYSTEMTIME before, after;
  ::GetLocalTime(&before);
  const ClockReading c = env_->now();
  ::GetLocalTime(&after);
  // Past midnight the date may differ from the first reading and the time of day starts again at
  // 0, so the checks below would not hold.
  if (before.wDay != after.wDay) GTEST_SKIP() << "read across midnight";
  EXPECT_EQ(c.year, before.wYear);
  EXPECT_EQ(c.month, before.wMonth);
  EXPECT_EQ(c.day, before.wDay);
  EXPECT_GE(c.hundredths, 0);
  EXPECT_LE(c.hundredths, 99);
  const long long t = hundredths_of_day(c.hour, c.minute, c.second, c.hundredths);
  // The reading must lie between the two system readings. Milliseconds are cut, 987 giving 98, so
  // a clock that rounded up could pass the later bound.
  EXPECT_GE(t, hundredths_of_day(before.wHour, before.wMinute, before.wSecond, before.wMilliseconds / 10));
  EXPECT_LE(t, hundredths_of_day(after.wHour, after.wMinute, after.wSecond, after.wMilliseconds / 10));
}

}  // namespace
}  // namespace murvendi
#endif
