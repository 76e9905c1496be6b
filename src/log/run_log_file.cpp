#include "log/run_log_file.h"

#include <memory>

#include "platform/errors.h"

namespace murvendi {

namespace {

// Does the name still stand for the file held, as this night left it? A
// log renamed, deleted, replaced (a rotation) or made read-only is let go,
// as an open now would not find it or would be refused; one grown or cut by another hand keeps its handle, but
// its last bytes are no longer the night's to remember.
void look_again(RunLog& log) {
  if (!log.file) return;
  NameLook now;
  if (log.held_name != log.LOGPATH || log.env.identify(log.LOGPATH, &now) != 0 || !(now.id == log.held_id) ||
      now.read_only) {
    close_run_log(log);
    return;
  }
  if (now.size != log.held_size) {
    log.held_size = now.size;
    log.tail.clear();
  }
}

// Holds `file` as the log under LOGPATH, whose length it has now; one
// whose length cannot be told is closed again.
int hold_run_log(RunLog& log, std::unique_ptr<File> file) {
  std::uint64_t size = 0;
  if (int err = file->size(&size)) {
    file->close();
    return err;
  }
  log.file = std::move(file);
  log.held_name = log.LOGPATH;
  log.held_size = size;
  log.tail.clear();
  return 0;
}

int open_run_log(RunLog& log) {
  std::unique_ptr<File> file;
  if (int err = log.env.open(log.LOGPATH, OpenMode::Update, &file)) return err;
  return hold_run_log(log, std::move(file));
}

}  // namespace

int append_run_log_line(RunLog& log, const std::string& text) {
  look_again(log);
  if (!log.file) {
    if (int err = open_run_log(log)) return err;
  }
  std::string what;
  int err = append_line_at(*log.file, &log.held_size, &log.tail, text, &what);
  // After a failure the file's state is not known: the next line opens it
  // afresh. A file that cannot be told by its name is not held between
  // lines, so that the log can be rotated under the night as before.
  if (err != 0 || log.file->id(&log.held_id) != 0) close_run_log(log);
  return err;
}

void adopt_run_log(RunLog& log, std::unique_ptr<File> file) {
  close_run_log(log);
  if (hold_run_log(log, std::move(file)) != 0) return;
  if (log.file->id(&log.held_id) != 0) close_run_log(log);
}

void close_run_log(RunLog& log) {
  if (log.file) log.file->close();
  log.file.reset();
  log.held_name.clear();
  log.held_id = FileId{};
  log.held_size = 0;
  log.tail.clear();
}

}  // namespace murvendi
