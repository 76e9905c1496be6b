#include "log/logs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/stop.h"
#include "hostdata/held_file.h"
#include "hostdata/records.h"
#include "log/run_log_file.h"
#include "platform/path.h"
#include "text/format.h"

namespace murvendi {

int append_line_at(File& file, std::uint64_t* size, std::string* tail, const std::string& text, std::string* what) {
  constexpr std::size_t kLook = 128;
  const std::size_t look = *size < kLook ? static_cast<std::size_t>(*size) : kLook;
  int err = 0;
  if (tail->size() > look) tail->erase(0, tail->size() - look);
  if (tail->size() < look) {
    char buf[kLook];
    std::size_t got = 0;
    err = file.read_at(*size - look, buf, look, &got);
    if (err == 0 && got != look) err = E_READ_PAST_END;
    if (err != 0) {
      *what = "cannot read ";
      return err;
    }
    tail->assign(buf, look);
  }
  std::size_t mark = tail->find('\x1a');
  if (mark != std::string::npos) {
    std::uint64_t cut_at = *size - look + mark;
    if ((err = file.truncate(cut_at)) != 0) {
      *what = "cannot cut the end-of-file mark of ";
      return err;
    }
    *size = cut_at;
    tail->resize(mark);
  }
  std::string line = text + "\r\n";
  if ((err = file.write_at(*size, line.data(), line.size())) != 0) {
    *what = "cannot append a line to ";
    // A line written in part would glue onto the next one.
    file.truncate(*size);
    return err;
  }
  *size += line.size();
  tail->append(line);
  if (tail->size() > kLook) tail->erase(0, tail->size() - kLook);
  return 0;
}

int append_text_line(Env& env, const std::string& name, const std::string& text, std::string* failure) {
  std::string what;
  std::unique_ptr<File> file;
  int err = env.open(name, OpenMode::Update, &file);
  if (err != 0) {
    if (failure) *failure = "cannot open " + name_as_found(name) + " for update";
    return err;
  }
  std::uint64_t size = 0;
  std::string tail;
  if ((err = file->size(&size)) != 0) what = "cannot get the size of ";
  if (err == 0) err = append_line_at(*file, &size, &tail, text, &what);
  int closed = file->close();
  if (err == 0 && closed != 0) {
    err = closed;
    what = "cannot close ";
  }
  if (err != 0 && failure) *failure = what + name_as_found(name);
  return err;
}

void console(Env& env, const std::string& text) {
  if (!env.console_line(text)) throw_runtime_error(E_WRITE_FAILED, "cannot write to the console");
}

void flush_run_log(RunLog& log) {
  if (log.quiet.empty()) return;
  std::vector<std::string> lines = std::move(log.quiet);
  const std::size_t bytes = log.quiet_bytes;
  log.quiet.clear();
  log.quiet_bytes = 0;
  const bool marked =
      std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\x1a') != std::string::npos; });
  if (!marked) {
    std::string joined;
    joined.reserve(bytes);
    for (const std::string& l : lines) {
      if (&l != &lines.front()) joined += "\r\n";
      joined += l;
    }
    // Written as one line would be, and lost as one would be: a failed
    // write leaves none of them behind (append_line_at cuts it off again).
    static_cast<void>(append_run_log_line(log, joined));
    return;
  }
  for (const std::string& l : lines) static_cast<void>(append_run_log_line(log, l));
}

void drop_quiet_lines(RunLog& log) {
  log.quiet.clear();
  log.quiet_bytes = 0;
}

namespace {

// A line kept for the run log's next write, with the CR LF it will take.
void hold_line(RunLog& log, std::string line) {
  log.quiet_bytes += line.size() + 2;
  log.quiet.push_back(std::move(line));
}

}  // namespace

void WRITE_FLOG(RunLog& log, const std::string& text, Echo echo) {
  std::string line = cut(text);
  constexpr std::size_t kQuietBytes = 64 * 1024;
  if (!echo && log.hold_quiet_lines) {
    hold_line(log, std::move(line));
    if (log.quiet_bytes >= kQuietBytes) flush_run_log(log);
    return;
  }
  // The run log is the night's diary, not part of its changes: a line that
  // cannot be written is lost, and the night goes on. Behind quiet lines
  // held, it goes in their write.
  if (log.quiet.empty()) {
    static_cast<void>(append_run_log_line(log, line));
  } else {
    hold_line(log, line);
    flush_run_log(log);
  }
  if (echo) console(log.env, line);
}

void WRITE_LOG(Game& game, const std::string& text) {
  // The game's log is the game's file, written with the night's other
  // changes; a board without one gets none.
  const std::string name = game_file(game, QXGAME_LOG);
  File* file = held_open(game.env, name, game.game_log);
  if (!file) return;
  std::uint64_t size = 0;
  std::string tail;  // the overlay serves the check from memory
  std::string what;
  int err = file->size(&size);
  if (err != 0) what = "cannot get the size of ";
  if (err == 0) err = append_line_at(*file, &size, &tail, cut(text), &what);
  if (err != 0) throw_runtime_error(err, what + name_as_found(name));
}

}  // namespace murvendi
