// Applying a journal to the game's files, and putting their old bytes
// back when that fails at the commit.

#include <algorithm>
#include <memory>
#include <vector>

#include "journal/journal_reader.h"
#include "journal/journal_steps.h"
#include "platform/errors.h"

namespace murvendi {

namespace {

// The most bytes held for one write: a bound on the memory a long run takes.
constexpr std::size_t kApplyRunMax = 1 << 20;

// One file's extents, as the reader gives them, then its length. The
// writes leave the file as long as the larger of its length before them
// and the end of its farthest extent; where that is not the night's length
// after, the length is set. The file stays open in g for its sync, its
// writes already on their way.
JournalStatus apply_file(Env& env, const std::string& file, const JournalEntry& fe, JournalReader& r,
                         JournalExtentRead& x, bool length_known, const JournalOptions& o, std::unique_ptr<File>& g,
                         std::size_t* touched, int* read_error, bool* io) {
  if (int oe = env.open(file, OpenMode::Update, &g)) return journal_failed(oe, "cannot open " + journal_shown(file) + " for update", true);
  ++*touched;
  JournalStatus status;
  std::uint64_t length = fe.size_before;
  if (!length_known) {
    if (int se = g->size(&length)) status = journal_failed(se, "cannot get the size of " + journal_shown(file), true);
  }
  // Extents that continue one another (a run of pages, the messages
  // appended) go out as one write: on ext4 a file grown page by page costs
  // a write and a transaction each, and its sync more than one grown at once.
  std::vector<unsigned char> run;
  std::uint64_t run_at = 0;
  auto write_run = [&] {
    if (run.empty() || status.error != 0) return;
    if (int we = g->write_at(run_at, run.data(), run.size())) {
      status = journal_failed(we, "cannot write " + journal_shown(file), true);
    }
    run.clear();
  };
  for (std::uint32_t k = 0; status.error == 0 && k < fe.extents; ++k) {
    *read_error = r.extent(fe, x, io);
    if (*read_error != 0) break;
    if (run_at + run.size() != x.offset || run.size() >= kApplyRunMax) {
      write_run();
      run_at = x.offset;
    }
    run.insert(run.end(), x.new_bytes, x.new_bytes + x.size);
    length = std::max<std::uint64_t>(length, x.offset + x.size);
  }
  write_run();  // what was read goes out even when a later extent could not be
  const bool written = *read_error == 0 && status.error == 0;
  if (written && length != fe.size_after) {
    if (int te = g->truncate(fe.size_after)) status = journal_failed(te, "cannot set the length of " + journal_shown(file), true);
  }
  if (written && status.error == 0) start_syncing(*g, o);
  return status;
}

// The files' syncs, in the journal's order, once every file is written:
// each file's writes are then on their way before the first sync waits.
JournalStatus sync_files(const std::string& dir, const std::vector<JournalEntry>& files,
                         std::vector<std::unique_ptr<File>>& open, const JournalOptions& o) {
  JournalStatus status;
  for (std::size_t i = 0; status.error == 0 && i < open.size(); ++i) {
    if (int ye = sync_game_file(*open[i], o)) status = journal_failed(ye, "cannot sync " + journal_shown(dir + files[i].name), true);
  }
  return status;
}

// Closes every file opened; a failure to close counts only where all went
// well before it (read_error: the journal's own).
void close_files(const std::string& dir, const std::vector<JournalEntry>& files,
                 std::vector<std::unique_ptr<File>>& open, int read_error, JournalStatus& status) {
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (!open[i]) continue;
    int ce = open[i]->close();
    if (read_error == 0 && status.error == 0 && ce != 0) status = journal_failed(ce, "cannot close " + journal_shown(dir + files[i].name), true);
  }
  open.clear();
}

}  // namespace

JournalStatus apply_journal(Env& env, const std::string& dir, const JournalOptions& o, bool length_known,
                            std::size_t* touched) {
  *touched = 0;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) {
    return journal_failed(e, "cannot open " + journal_shown(name) + " for reading", true);
  }
  JournalReader r(*j);
  std::vector<JournalEntry> files;
  bool io = false;
  int e = r.head(o, files, &io);
  auto x = std::make_unique<JournalExtentRead>();
  JournalStatus status;
  std::vector<std::unique_ptr<File>> open;
  for (std::size_t i = 0; e == 0 && status.error == 0 && i < files.size(); ++i) {
    open.emplace_back();
    status = apply_file(env, dir + files[i].name, files[i], r, *x, length_known, o, open.back(), touched, &e, &io);
  }
  if (e == 0 && status.error == 0) status = sync_files(dir, files, open, o);
  close_files(dir, files, open, e, status);
  int closed = j->close();
  if (status.error != 0) return status;
  if (e != 0) return journal_failed(io ? e : E_READ_PAST_END, "cannot read " + journal_shown(name), true);
  if (closed != 0) return journal_failed(closed, "cannot close " + journal_shown(name), true);
  return {};
}

JournalStatus roll_back_journal(Env& env, const std::string& dir, const std::vector<JournalFileChange>& changes,
                                const std::vector<OldBytes>& old, std::size_t touched, const JournalOptions& o) {
  for (std::size_t i = 0; i < touched && i < changes.size(); ++i) {
    const JournalFileChange& c = changes[i];
    const std::string file = dir + c.name;
    std::unique_ptr<File> g;
    if (int oe = env.open(file, OpenMode::Update, &g)) return journal_failed(oe, "cannot open " + journal_shown(file) + " for update");
    JournalStatus status;
    for (std::size_t k = 0; k < c.extents.size() && status.error == 0; ++k) {
      const std::string& bytes = old[i].extents[k];
      if (bytes.empty()) continue;
      if (int we = g->write_at(c.extents[k].offset, bytes.data(), bytes.size())) {
        status = journal_failed(we, "cannot write " + journal_shown(file));
      }
    }
    if (status.error == 0 && !old[i].cut.empty()) {
      if (int we = g->write_at(c.size_after, old[i].cut.data(), old[i].cut.size())) {
        status = journal_failed(we, "cannot write " + journal_shown(file));
      }
    }
    if (status.error == 0 && c.size_after > c.size_before) {
      if (int te = g->truncate(c.size_before)) status = journal_failed(te, "cannot set the length of " + journal_shown(file));
    }
    if (status.error == 0) {
      if (int ye = sync_game_file(*g, o)) status = journal_failed(ye, "cannot sync " + journal_shown(file));
    }
    int ce = g->close();
    if (status.error != 0) return status;
    if (ce != 0) return journal_failed(ce, "cannot close " + journal_shown(file));
  }
  return {};
}

}  // namespace murvendi
