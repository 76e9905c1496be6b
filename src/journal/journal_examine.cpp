// Reading a journal back to decide what to do with it: whole or not, and
// (at recovery) whether the game still fits it.

#include <algorithm>
#include <memory>

#include "journal/journal_reader.h"
#include "journal/journal_steps.h"
#include "platform/errors.h"

namespace murvendi {

JournalStatus verify_journal(Env& env, const std::string& dir, const JournalOptions& o, bool* complete) {
  *complete = false;
  const std::string name = journal_name(dir);
  std::unique_ptr<File> f;
  if (int e = env.open(name, OpenMode::ReadOnly, &f)) return journal_failed(e, "cannot open " + journal_shown(name) + " for reading");
  JournalReader r(*f);
  std::vector<JournalEntry> files;
  bool io = false;
  int e = r.head(o, files, &io);
  auto x = std::make_unique<JournalExtentRead>();
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    for (std::uint32_t k = 0; e == 0 && k < files[i].extents; ++k) e = r.extent(files[i], *x, &io);
  }
  if (e == 0) e = r.commit(&io, complete);
  int closed = f->close();
  if (io) return journal_failed(e, "cannot read " + journal_shown(name));
  if (closed != 0) return journal_failed(closed, "cannot close " + journal_shown(name));
  return {};
}

namespace {

// One game file looked at beside its journal entry, extent by extent, as
// the journal is read. While the game is not yet found outdated (nor
// failing) it is checked: every byte of every extent must hold its old or
// its new value (or lie beyond the file's end, or hold a zero where the
// file had none before, as a cut-short extension leaves it), and the
// file's length must lie between its lengths before and after. Where the
// holding files are asked for, it also tells whether some extent has its
// every changed byte as the night set it; files gone, or unreadable, there
// are passed over: that is for the operator's words only.
class GameFileLook {
 public:
  GameFileLook(Env& env, const std::string& file, const JournalEntry& fe, bool holding, Examination& out)
      : file_(file), out_(out), holding_(holding) {
    checking_ = out.game.error == 0 && !out.outdated;
    if (!checking_ && !(holding && out.game.error == 0)) return;
    int oe = env.open(file, OpenMode::ReadOnly, &g_);
    if (oe != 0) g_.reset();
    if (!checking_) return;
    if (oe == E_FILE_NOT_FOUND) {
      out.outdated = true;  // removed since
      checking_ = false;
      return;
    }
    if (oe != 0) {
      out.game = journal_failed(oe, "cannot open " + journal_shown(file) + " for reading");
      return;
    }
    opened_checking_ = true;
    std::uint64_t size = 0;
    if (int se = g_->size(&size)) {
      out.game = journal_failed(se, "cannot get the size of " + journal_shown(file));
      return;
    }
    std::uint64_t low = std::min(fe.size_before, fe.size_after), high = std::max(fe.size_before, fe.size_after);
    if (size < low || size > high) out.outdated = true;
  }

  void extent(const JournalExtentRead& x) {
    const bool check = out_.game.error == 0 && !out_.outdated && opened_checking_;
    const bool hold = holding_ && !holds_ && out_.game.error == 0;
    if (!g_ || (!check && !hold)) return;
    std::size_t got = 0;
    if (int re = g_->read_at(x.offset, now_, x.size, &got)) {
      if (check) out_.game = journal_failed(re, "cannot read " + journal_shown(file_));
      return;
    }
    if (check) {
      for (std::size_t b = 0; b < got && !out_.outdated; ++b) {
        bool fits = now_[b] == x.new_bytes[b] || (b < x.old_size ? now_[b] == x.old_bytes[b] : now_[b] == 0);
        if (!fits) out_.outdated = true;
      }
    }
    if (hold) holds_ = holds_changes(x, got);
  }

  // Closes the file; one that was checked must close cleanly too.
  void finish(const std::string& entry_name) {
    if (!g_) return;
    int ce = g_->close();
    if (opened_checking_ && out_.game.error == 0 && ce != 0) out_.game = journal_failed(ce, "cannot close " + journal_shown(file_));
    if (holds_) out_.holding.push_back(entry_name);
  }

 private:
  bool holds_changes(const JournalExtentRead& x, std::size_t got) const {
    std::size_t changed = 0, as_set = 0;
    for (std::size_t b = 0; b < got; ++b) {
      bool change = b < x.old_size ? x.new_bytes[b] != x.old_bytes[b] : x.new_bytes[b] != 0;
      changed += change;
      as_set += change && now_[b] == x.new_bytes[b];
    }
    return changed > 0 && as_set == changed;
  }

  const std::string& file_;
  Examination& out_;
  bool holding_;
  bool checking_ = false;
  bool opened_checking_ = false;
  bool holds_ = false;
  std::unique_ptr<File> g_;
  unsigned char now_[JOURNAL_EXTENT_MAX];
};

}  // namespace

JournalStatus examine_journal(Env& env, const std::string& dir, const JournalOptions& o, bool holding,
                              Examination* out) {
  const std::string name = journal_name(dir);
  std::unique_ptr<File> j;
  if (int e = env.open(name, OpenMode::ReadOnly, &j)) return journal_failed(e, "cannot open " + journal_shown(name) + " for reading");
  JournalReader r(*j);
  std::vector<JournalEntry> files;
  bool io = false;
  int e = r.head(o, files, &io, &out->night);
  out->empty = r.found_empty();
  auto x = std::make_unique<JournalExtentRead>();
  for (std::size_t i = 0; e == 0 && i < files.size(); ++i) {
    const JournalEntry& fe = files[i];
    const std::string file = dir + fe.name;
    auto look = std::make_unique<GameFileLook>(env, file, fe, holding, *out);
    for (std::uint32_t k = 0; e == 0 && k < fe.extents; ++k) {
      e = r.extent(fe, *x, &io);
      if (e == 0) look->extent(*x);
    }
    look->finish(fe.name);
  }
  if (e == 0) e = r.commit(&io, &out->complete);
  int closed = j->close();
  if (io) return journal_failed(e, "cannot read " + journal_shown(name));
  if (closed != 0) return journal_failed(closed, "cannot close " + journal_shown(name));
  return {};
}

}  // namespace murvendi
