#include "log/logs.h"

#include <memory>

#include "base/context.h"
#include "base/stop.h"
#include "hostdata/records.h"
#include "text/format.h"

namespace murvendi {

bool append_text_line(Env& env, const std::string& name, const std::string& text) {
  std::unique_ptr<File> file;
  if (env.open(name, OpenMode::Update, &file) != 0) return false;
  std::uint64_t size = 0;
  bool ok = file->size(&size) == 0;
  if (ok) {
    std::uint64_t tail = size < 128 ? size : 128;
    char buf[128];
    std::size_t got = 0;
    ok = file->read_at(size - tail, buf, static_cast<std::size_t>(tail), &got) == 0 && got == tail;
    for (std::size_t i = 0; ok && i < got; ++i) {
      if (buf[i] == 26) {
        size = size - tail + i;
        ok = file->truncate(size) == 0;
        break;
      }
    }
  }
  if (ok) {
    std::string line = text + "\r\n";
    ok = file->write_at(size, line.data(), line.size()) == 0;
  }
  int closed = file->close();
  return ok && closed == 0;
}

void console(Run& run, const std::string& text) {
  if (!run.env.console_line(text)) throw_runtime_error(E_WRITE_FAILED, "cannot write to the console");
}

void WRITE_FLOG(Run& run, const std::string& text, Echo echo) {
  std::string line = cut(text);
  append_text_line(run.env, run.cfg.LOGPATH, line);
  if (echo) console(run, line);
}

void WRITE_LOG(Run& run, const std::string& text) {
  append_text_line(run.env, run.cfg.QXPATH + QXGAME_LOG, cut(text));
}

}  // namespace murvendi
