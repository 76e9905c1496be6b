#pragma once
// The one interface between the program and the operating system: files,
// the program's own path, the clock, a wait and the console. Everything else
// in the program goes through it, so that tests can set the clock, read the
// console and fail any file operation they like.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/errors.h"

namespace murvendi {

// Names passed to open() are the program's own: directories end with a
// backslash and file names are joined to them directly. Implementations map
// "\" to their own separator and find every part case-insensitively when the
// exact name does not exist.
enum class OpenMode {
  ReadOnly,   // existing file, reading only
  Update,     // existing file, reading and writing; never created or truncated
  Create,     // create an empty file when missing (an existing one is kept)
  // Create a new empty file, for reading and writing; fails when anything
  // at all holds the name (a file, a link even to nothing, a directory),
  // and never follows a link: the night's journal, which no one may point
  // elsewhere.
  CreateNew,
  // An existing empty regular file that no other name holds (one link),
  // for reading and writing, never through a link: the night's journal as
  // an earlier night left it. Fails with E_FILE_NOT_FOUND (or
  // E_PATH_NOT_FOUND) where nothing holds the name, and with
  // E_ACCESS_DENIED where anything else does: a link, a directory, another
  // kind of file, a file with bytes in it or with a second name, one that
  // may not be written.
  ReuseEmpty,
};

// What holds a name, links not followed.
enum class NameKind {
  Missing,  // nothing
  File,     // a regular file
  Other,    // a link (to anything or nothing), a directory, a FIFO, a device, a socket
};

// Tells files apart: two handles or names with equal ids are one file.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  bool operator==(const FileId&) const = default;
};

// What one look at a name finds (Env::identify): the file, its length, and
// whether it has lost every write permission, which an open for update
// refuses.
struct NameLook {
  FileId id;
  std::uint64_t size = 0;
  bool read_only = false;
};

struct ClockReading {
  int year = 1988, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// A lock that this process holds on a file, dropped when the object goes
// and by the operating system when the process ends, however it ends.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  virtual ~FileLock() = default;
  // For the place that Env::lock kept while shared holders had the file
  // (E_LOCK_SHARED): tries once more to take it exclusively. 0 once this
  // holder has it alone; E_LOCK_SHARED while shared holders remain;
  // E_LOCK_HELD if an exclusive holder of an older kind took it meanwhile.
  // A lock already held returns 0.
  virtual int retry() { return 0; }
};

// A read-only view of a whole file's bytes in memory (a mapping of the
// file), made by File::map. It stays valid when the file is closed, until
// the view itself goes; its bytes are the file's own, not a copy. While a
// view lives, nobody may shrink the file: on POSIX systems touching a page
// past the new end raises SIGBUS, and on Windows the file cannot be
// truncated or extended at all while a view of it is there.
class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  virtual ~FileView() = default;

  const unsigned char* data = nullptr;  // none for an empty file
  std::uint64_t size = 0;               // the file's length when it was made
};

// Every operation returns 0 on success or an error number of
// platform/errors.h (2, 3, 4, 5, 100, 101, 103); none of them throws.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File() = default;

  // Reads up to n bytes at offset; *got is the number read (short at the end).
  virtual int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) = 0;
  // Writes all n bytes at offset, or fails.
  virtual int write_at(std::uint64_t offset, const void* buf, std::size_t n) = 0;
  virtual int size(std::uint64_t* out) = 0;
  virtual int truncate(std::uint64_t size) = 0;
  // Makes sure the file can be written up to `size` bytes without running
  // out of room, its length unchanged: 101 when `size` lies past the
  // process's file-size limit or the disk (or quota) has not the room for
  // the growth. Where the file system cannot claim room in advance, 0: the
  // writes themselves will tell.
  virtual int reserve(std::uint64_t size) = 0;
  // Makes what was written so far durable on the device; 101 on failure.
  virtual int sync() = 0;
  // Sets what was written so far on its way to the device and returns at
  // once, so that the sync() that follows finds the work begun. A hint: it
  // makes nothing durable and reports nothing (the sync does both), and
  // does nothing where the system has no such call.
  virtual void start_sync() {}
  // After close() every other call returns 103.
  virtual int close() = 0;

  // A read-only view of the whole file as it is now (FileView). 0 with
  // *out; an empty file gets a view of no bytes, without a mapping.
  // E_NOT_SUPPORTED where this file has none (test doubles, a file system
  // that cannot map files); 203 where the address space has no room for
  // it; 100 when the file's length cannot be had; 103 after close(). On
  // failure *out is left empty, and reading the file still works.
  virtual int map(std::unique_ptr<FileView>* out) {
    out->reset();
    return E_NOT_SUPPORTED;
  }

  // Lends the file's bytes from offset where they already lie in memory,
  // without reading them: *out points at *got of them (at most n), each
  // what read_at would read now. *got is short where the file ends and
  // where the bytes after them lie elsewhere (lend again from there); it is
  // `whole` or more unless the file ends first: bytes of that first `whole`
  // that lie in more than one place are put together in scratch (of
  // `whole` bytes) and lent from there. At or past the end, 0 with *got 0.
  // The lent bytes stay where they are until the file is closed, but a
  // later write to the file need not show in them: lend again after one.
  // E_NOT_SUPPORTED where the file has no view of its bytes (the caller
  // reads them instead); 103 after close().
  virtual int lend(std::uint64_t offset, std::size_t n, std::size_t whole, unsigned char* scratch,
                   const unsigned char** out, std::size_t* got) {
    (void)offset, (void)n, (void)whole, (void)scratch;
    *out = nullptr;
    *got = 0;
    return E_NOT_SUPPORTED;
  }

  // Which file this handle holds, as its open found it. E_NO_FILE_ID where
  // the system cannot tell without opening the file again (the default).
  virtual int id(FileId* out) {
    *out = FileId{};
    return E_NO_FILE_ID;
  }
};

// Local date and time of day: all that the clock texts need of the system.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
};

class Env : public Clock {
 public:
  Env() = default;
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  virtual ~Env() = default;

  // On failure *out is left empty and the error number is returned. A
  // directory opened as a file, and a read-only file opened for update, fail
  // with 5.
  virtual int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) = 0;
  // Does the named file exist (found the same way open() finds it)?
  virtual bool exists(const std::string& name) = 0;
  // What holds the name (found the same way), without following a link
  // (on Windows a reparse point counts as one). 0 with *kind, or the error
  // number of a look that failed.
  virtual int lookup(const std::string& name, NameKind* kind) = 0;
  // Which file the name stands for now (found the same way open() finds
  // it, links followed): one look at the name. 2 when nothing holds it,
  // E_NO_FILE_ID where the system cannot tell (the default), else the error
  // number of the look.
  virtual int identify(const std::string& name, NameLook* out) {
    static_cast<void>(name);
    *out = NameLook{};
    return E_NO_FILE_ID;
  }
  // Removes the named file: 2 when there is none, 5 when it may not be
  // removed (or is a directory).
  virtual int remove(const std::string& name) = 0;
  // Makes the names created and removed in a directory (named as the
  // program names directories, with a trailing backslash) durable, so that
  // a file synced in it is also found after a power cut. Nothing to do on
  // Windows, where the file's own flush covers its name.
  virtual int sync_directory(const std::string& dir) = 0;
  // Takes an exclusive lock on an existing file for this process (a
  // night's), without touching its bytes: bytes far beyond any end, which
  // no reader or writer of the file uses. 0 with *out holding it;
  // E_LOCK_HELD when another exclusive holder (another process, or another
  // lock of this one) holds it or waits for it; E_LOCK_SHARED when only
  // shared holders hold it: *out then keeps this holder's place, which turns
  // every other exclusive holder away (and, on POSIX systems, every new
  // shared one), and
  // FileLock::retry() takes the file once they have let go. Otherwise the
  // number of the open that failed, or 5 where the file system keeps no
  // locks. Where the system cannot tell who holds a lock, a held one is
  // E_LOCK_HELD.
  virtual int lock(const std::string& name, std::unique_ptr<FileLock>* out) = 0;
  // A shared lock on the same bytes (the tools'): any number of shared
  // holders at once, none while an exclusive holder holds or waits.
  // E_LOCK_HELD when an exclusive holder does; other failures as lock().
  virtual int lock_shared(const std::string& name, std::unique_ptr<FileLock>* out) = 0;
  // The executable's full path, in the platform's own form.
  virtual std::string program_path() = 0;
  // Local date and time of day (Clock::now).
  virtual void sleep_ms(unsigned ms) = 0;
  // One console line; the platform adds its own line end. false on failure.
  virtual bool console_line(const std::string& text) = 0;

  // The real operating system. Never deleted.
  static Env* Default();
};

// Forwards every call to the File it owns, so that a wrapper overrides only
// what it watches or changes.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> target) : target_(std::move(target)) {}
  File* target() const { return target_.get(); }

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    return target_->read_at(offset, buf, n, got);
  }
  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    return target_->write_at(offset, buf, n);
  }
  int size(std::uint64_t* out) override { return target_->size(out); }
  int truncate(std::uint64_t size) override { return target_->truncate(size); }
  int reserve(std::uint64_t size) override { return target_->reserve(size); }
  int sync() override { return target_->sync(); }
  void start_sync() override { target_->start_sync(); }
  int close() override { return target_->close(); }
  int map(std::unique_ptr<FileView>* out) override { return target_->map(out); }
  int lend(std::uint64_t offset, std::size_t n, std::size_t whole, unsigned char* scratch, const unsigned char** out,
           std::size_t* got) override {
    return target_->lend(offset, n, whole, scratch, out, got);
  }
  int id(FileId* out) override { return target_->id(out); }

 private:
  std::unique_ptr<File> target_;
};

// Forwards every call to another Env, so that a test double overrides only
// what it changes.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env* target) : target_(target) {}
  Env* target() const { return target_; }

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    return target_->open(name, mode, out);
  }
  bool exists(const std::string& name) override { return target_->exists(name); }
  int lookup(const std::string& name, NameKind* kind) override { return target_->lookup(name, kind); }
  int identify(const std::string& name, NameLook* out) override { return target_->identify(name, out); }
  int remove(const std::string& name) override { return target_->remove(name); }
  int sync_directory(const std::string& dir) override { return target_->sync_directory(dir); }
  int lock(const std::string& name, std::unique_ptr<FileLock>* out) override { return target_->lock(name, out); }
  int lock_shared(const std::string& name, std::unique_ptr<FileLock>* out) override {
    return target_->lock_shared(name, out);
  }
  std::string program_path() override { return target_->program_path(); }
  ClockReading now() override { return target_->now(); }
  void sleep_ms(unsigned ms) override { target_->sleep_ms(ms); }
  bool console_line(const std::string& text) override { return target_->console_line(text); }

 private:
  Env* target_;
};

}  // namespace murvendi
