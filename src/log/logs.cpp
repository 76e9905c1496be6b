#include "log/logs.h"

#include <memory>

#include "base/stop.h"
#include "hostdata/records.h"
#include "platform/path.h"
#include "text/format.h"

namespace murvendi {

int append_text_line(Env& env, const std::string& name, const std::string& text, std::string* failure) {
  std::string what;
  int err = 0;
  std::unique_ptr<File> file;
  if ((err = env.open(name, OpenMode::Update, &file)) != 0) {
    if (failure) *failure = "cannot open " + name_as_found(name) + " for update";
    return err;
  }
  std::uint64_t size = 0;
  if ((err = file->size(&size)) != 0) what = "cannot get the size of ";
  if (err == 0) {
    std::uint64_t tail = size < 128 ? size : 128;
    char buf[128];
    std::size_t got = 0;
    err = file->read_at(size - tail, buf, static_cast<std::size_t>(tail), &got);
    if (err == 0 && got != tail) err = E_READ_PAST_END;
    if (err != 0) what = "cannot read ";
    for (std::size_t i = 0; err == 0 && i < got; ++i) {
      if (buf[i] == 26) {
        size = size - tail + i;
        if ((err = file->truncate(size)) != 0) what = "cannot cut the end-of-file mark of ";
        break;
      }
    }
  }
  if (err == 0) {
    std::string line = text + "\r\n";
    if ((err = file->write_at(size, line.data(), line.size())) != 0) {
      what = "cannot append a line to ";
      // A line written in part would glue onto the next one.
      file->truncate(size);
    }
  }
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

void WRITE_FLOG(RunLog& log, const std::string& text, Echo echo) {
  std::string line = cut(text);
  // The run log is the night's diary, not part of its changes: a line that
  // cannot be written is lost, and the night goes on.
  static_cast<void>(append_text_line(log.env, log.LOGPATH, line));
  if (echo) console(log.env, line);
}

void WRITE_LOG(Game& game, const std::string& text) {
  // The game's log is the game's file, written with the night's other
  // changes; a board without one gets none.
  const std::string name = game_file(game, QXGAME_LOG);
  std::string failure;
  int err = append_text_line(game.env, name, cut(text), &failure);
  if (err != 0 && err != E_FILE_NOT_FOUND) throw_runtime_error(err, failure);
}

}  // namespace murvendi
