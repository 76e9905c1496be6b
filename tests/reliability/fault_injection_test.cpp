// Every file operation of a forced night, failed in turn. A checked failure
// (the configuration file, any file of the game) must stop the run with the
// operation's number and leave the game, right then, exactly as it was
// before the night (a failure while the changes are written puts them back
// at once) or, once every change is written, exactly as after it, never in
// between. Then each failure while the changes are written together with
// each operation of their undoing: only then may the game stay half
// written, with the journal for the next run, which completes the night.
// The run log, which is no part of the night's changes, loses at most the
// line whose operation failed; once it is open, a stopped night ends it
// with the line that gives the reason and says what became of the changes.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostdata/records.h"
#include "journal/journal_file.h"
#include "log/run_log_texts.h"
#include "support/fault_env.h"
#include "support/fault_games.h"
#include "support/game_builder.h"

namespace murvendi {
// Test names and parameters read "open", "read", ... rather than bytes.
inline void PrintTo(FileOp op, std::ostream* os) { *os << file_op_name(op); }
}  // namespace murvendi

namespace murvendi::testing {
namespace {

using Files = std::map<std::string, std::string>;

std::string base_name(const std::string& name) {
  std::size_t sep = name.find_last_of("/\\");
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

bool is_run_log(const std::string& name) { return base_name(name) == "MURVENDI.LOG"; }

// Files that the night appends to, where "no such file" means "none wanted".
bool is_appended(const std::string& name) {
  std::string b = base_name(name);
  return b == QXGAME_LOG || b == QXOPENG_DAT || b == QXSMF_DAT;
}

// The error a failed operation of each kind reports; opens vary over the
// numbers an open can give (a file that is appended to is never "missing"
// here: that is a board without it, not a failure).
int error_for(FileOp op, std::uint64_t k, const std::string& name) {
  switch (op) {
    case FileOp::Open: {
      static const int open_errors[] = {2, 3, 4, 5};
      int e = open_errors[k % 4];
      return e == 2 && is_appended(name) ? 3 : e;
    }
    case FileOp::Read:
    case FileOp::Size: return 100;
    case FileOp::Remove:
    case FileOp::Lock: return 5;
    case FileOp::Reserve: return 101;
    case FileOp::Map: return 203;
    default: return 101;
  }
}

struct Night {
  NightResult result;
  Recovery recovery = Recovery::None;  // of the run after it, where asked for
  Files recovered;                     // the files after that run's recovery
  std::vector<std::string> console;  // relative to the night's directory
  std::vector<OpRecord> journal;  // names relative to the night's directory
  std::vector<std::string> raw_names;  // the names as the program gave them
  std::array<std::uint64_t, FILE_OP_KINDS> counts{};
  bool fired = false;
  Files before;  // the game directory and the run log before the night
  Files after;   // and after it
  Files rerun;   // the game after the run after it, where asked for
};

Files game_files(const fs::path& root) {
  Files f = snapshot_files(game_dir(root));
  for (const char* extra : {"MURVENDI.LOG"}) {
    if (fs::exists(root / extra)) f[extra] = read_file(root / extra);
  }
  return f;
}


Files without_run_log(Files f) {
  f.erase("MURVENDI.LOG");
  return f;
}

struct Fault {
  FileOp op;
  std::uint64_t k;
  int error;
};

Night night(const FaultGame& g, const std::vector<Fault>& faults, const NightSetup* setup = nullptr,
            bool recover = false, bool rerun = false, bool views = false) {
  // Every night in the same place: the run log names the game directory.
  TempDir dir("fault-night");
  lay_out(dir.path(), g);
  Night n;
  n.before = game_files(dir.path());
  ScratchEnv scratch;
  FaultEnv env(&scratch);
  env.keep_journal = true;
  env.views = views;
  for (const Fault& f : faults) env.also_fail(f.op, f.k, f.error);
  n.result = run_night_on(dir.path(), setup ? *setup : g.setup, scratch, env);
  n.console = n.result.console;
  for (std::string& line : n.console) line = relative_to(dir.path(), line);
  n.journal = env.journal();
  // Names relative to the night's own directory, so that nights in other
  // directories compare.
  for (OpRecord& r : n.journal) {
    n.raw_names.push_back(r.name);
    r.name = relative_to(dir.path(), r.name);
  }
  for (std::size_t i = 0; i < FILE_OP_KINDS; ++i) n.counts[i] = env.count(static_cast<FileOp>(i));
  n.fired = env.fired();
  n.after = game_files(dir.path());
  if (recover) {
    // What the next run does before anything else.
    ScratchEnv next;
    JournalStatus s = recover_journal(next, game_dir(dir.path()).string() + "\\", JournalOptions{}, &n.recovery);
    EXPECT_EQ(s.error, 0) << s.what;
    n.recovered = game_files(dir.path());
  }
  if (rerun) {
    NightResult again = run_night_in(dir.path(), setup ? *setup : g.setup);
    EXPECT_EQ(again.exit_code, 0);
    n.rerun = without_run_log(game_files(dir.path()));
  }
  return n;
}

// The files with the run log as the journal's first `upto` operations left
// it (the game's files are written at the commit only).
Files replay(Files files, const std::vector<OpRecord>& journal, std::size_t upto) {
  for (std::size_t i = 0; i < upto; ++i) {
    const OpRecord& r = journal[i];
    if (!is_run_log(r.name)) continue;
    if (r.result != 0 || (r.op != FileOp::Write && r.op != FileOp::Truncate)) continue;
    std::string& bytes = files[base_name(r.name)];
    if (r.op == FileOp::Write) {
      std::size_t off = static_cast<std::size_t>(r.offset);
      if (bytes.size() < off + r.data.size()) bytes.resize(off + r.data.size(), '\0');
      bytes.replace(off, r.data.size(), r.data);
    } else if (r.op == FileOp::Truncate) {
      bytes.resize(static_cast<std::size_t>(r.offset));
    }
  }
  return files;
}

// The write that an unchecked failure at journal[p] costs: the write of the
// same open-to-close stretch on that file that had not happened yet.
std::optional<std::size_t> lost_write(const std::vector<OpRecord>& journal, std::size_t p) {
  const std::string& name = journal[p].name;
  for (std::size_t i = p; i < journal.size(); ++i) {
    if (journal[i].name != name) continue;
    if (journal[i].op == FileOp::Write) return i;
    if (journal[i].op == FileOp::Close) break;
  }
  return std::nullopt;
}

std::size_t position_of(const std::vector<OpRecord>& journal, FileOp op, std::uint64_t k) {
  for (std::size_t i = 0; i < journal.size(); ++i) {
    if (journal[i].op == op && journal[i].nth == k) return i;
  }
  return journal.size();
}

std::size_t count_lines(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t pos = 0; (pos = text.find(line + "\r\n", pos)) != std::string::npos; pos += line.size()) {
    if (pos == 0 || text[pos - 1] == '\n') ++n;
  }
  return n;
}

// The first file that differs, or "".
std::string first_difference(const Files& want, const Files& got) {
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end()) return name + " is missing";
    if (it->second != bytes) {
      std::size_t i = 0;
      while (i < bytes.size() && i < it->second.size() && bytes[i] == it->second[i]) ++i;
      return name + " differs at byte " + std::to_string(i) + " (" + std::to_string(it->second.size()) + " bytes, want " +
             std::to_string(bytes.size()) + ")";
    }
  }
  for (const auto& [name, bytes] : got) {
    if (!want.count(name)) return name + " should not exist";
  }
  return "";
}

std::string runtime_error_prefix(int number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Runtime error %03d: ", number);
  return buf;
}

std::string game_missing_line(const Night& n, std::size_t p) {
  return "...ERROR: Can't find QUEXAR (" + n.raw_names[p] + ")...";
}

// The first operation of the clean night at which `pick` holds.
template <class P>
std::size_t first_of(const std::vector<OpRecord>& journal, P pick) {
  for (std::size_t i = 0; i < journal.size(); ++i) {
    if (pick(journal[i])) return i;
  }
  return journal.size();
}

// Where the commit lets its journal go, every change written: its emptying
// (or, where it was not emptied, its removal). The last such operation: an
// empty journal that the night may not write into is removed at the start.
std::size_t journal_dropped(const std::vector<OpRecord>& journal) {
  for (std::size_t i = journal.size(); i-- > 0;) {
    const OpRecord& o = journal[i];
    if ((o.op == FileOp::Remove || o.op == FileOp::Truncate) && base_name(o.name) == JOURNAL_NAME) return i;
  }
  return journal.size();
}

// What went wrong with one faulted night, or "".
std::string judge(const Night& clean, const Night& faulted, const Fault& f) {
  std::size_t p = position_of(clean.journal, f.op, f.k);
  if (p == clean.journal.size()) return "no such operation in the fault-free night";
  if (!faulted.fired) return "the fault did not fire";
  // Up to the fault the night did exactly what the fault-free one did.
  if (faulted.journal.size() <= p) return "the faulted night stopped before the fault";
  for (std::size_t i = 0; i <= p; ++i) {
    const OpRecord& a = clean.journal[i];
    const OpRecord& b = faulted.journal[i];
    if (a.op != b.op || a.name != b.name || a.offset != b.offset || a.data != b.data) {
      return "operation " + std::to_string(i) + " differs from the fault-free night";
    }
  }
  if (faulted.journal[p].result != f.error) return "the failed operation did not report its error";

  const NightResult& r = faulted.result;
  const OpRecord& op = clean.journal[p];
  std::size_t done_before = count_lines(faulted.before.at("MURVENDI.LOG"), "...done.");
  std::size_t first_config = first_of(clean.journal, [](const OpRecord& o) {
    return o.op == FileOp::Open && base_name(o.name) == QXCFIG_DAT;
  });
  // The commit: the journal taken or created; emptied (or removed) once
  // every change is written. The run log is secured by its first open.
  std::size_t commit = first_of(clean.journal, [](const OpRecord& o) { return base_name(o.name) == JOURNAL_NAME; });
  std::size_t dropped = journal_dropped(clean.journal);
  std::size_t log_secured = first_of(clean.journal, [](const OpRecord& o) { return is_run_log(o.name); });

  // A failure that the fault-free night met all the same (the look for an
  // empty journal to take, where there is none) changes nothing.
  if (op.result == f.error) {
    if (r.exit_code != 0) return "exit " + std::to_string(r.exit_code) + ", want 0";
    if (faulted.console != clean.console) return "the console differs from the fault-free night";
    std::string d = first_difference(clean.after, faulted.after);
    return d.empty() ? "" : "after a failure the night meets anyway: " + d;
  }
  // An empty journal of an earlier night that cannot be opened for writing
  // gives way to a new one: the night as ever.
  const bool taking_journal = op.op == FileOp::Open && op.mode == OpenMode::ReuseEmpty && op.result == 0;
  if (taking_journal && f.error == E_ACCESS_DENIED) {
    if (r.exit_code != 0) return "exit " + std::to_string(r.exit_code) + ", want 0";
    std::string d = first_difference(clean.after, faulted.after);
    return d.empty() ? "" : "after the journal gave way: " + d;
  }

  // A file that cannot be mapped is read instead: the night as ever.
  if (op.op == FileOp::Map) {
    if (r.exit_code != 0) return "exit " + std::to_string(r.exit_code) + ", want 0";
    if (faulted.console != clean.console) return "the console differs from the fault-free night";
    std::string d = first_difference(clean.after, faulted.after);
    return d.empty() ? "" : "after a failed map: " + d;
  }

  // A failed lock is a file system that keeps none: the night runs as ever.
  if (op.op == FileOp::Lock || (is_run_log(op.name) && p < commit)) {
    if (r.exit_code != 0) return "exit " + std::to_string(r.exit_code) + ", want 0";
    if (faulted.console != clean.console) return "the console differs from the fault-free night";
    Files want = clean.after;
    // The start-up's open of the run log and its look at the length (up to
    // the first line's write, or to the close where the log is not held
    // between lines) lose nothing when they fail: a failed open is followed
    // by a create, a failed look leaves the log to the first line, which
    // opens it afresh.
    const std::size_t startup_end = first_of(clean.journal, [](const OpRecord& o) {
      return is_run_log(o.name) && (o.op == FileOp::Write || o.op == FileOp::Close);
    });
    const bool startup_look =
        is_run_log(op.name) && p < startup_end && (op.op == FileOp::Open || op.op == FileOp::Size);
    if (std::optional<std::size_t> w = lost_write(clean.journal, p); w && !startup_look) {
      const OpRecord& lost = clean.journal[*w];
      want[base_name(lost.name)].erase(static_cast<std::size_t>(lost.offset), lost.data.size());
    }
    std::string d = first_difference(want, faulted.after);
    return d.empty() ? "" : "after a failure of the run log or the lock: " + d;
  }

  if (p == first_config) {
    // The start-up check reports a missing game in its own words.
    if (r.exit_code != 1) return "exit " + std::to_string(r.exit_code) + ", want 1";
    std::string line = game_missing_line(faulted, p);
    if (r.console.empty() || r.console.back() != line) return "console does not end with " + line;
    Files want = replay(faulted.before, clean.journal, p);
    want["MURVENDI.LOG"] += line + "\r\n";
    std::string d = first_difference(want, faulted.after);
    return d.empty() ? "" : "after the missing game: " + d;
  }

  if (is_run_log(op.name)) {
    // After the commit: only the closing lines can be lost.
    if (r.exit_code != 0) return "exit " + std::to_string(r.exit_code) + ", want 0";
    std::string d = first_difference(without_run_log(clean.after), without_run_log(faulted.after));
    return d.empty() ? "" : "after a failure of a closing line: " + d;
  }

  // Every other operation is checked. Where the empty journal of an
  // earlier night is not found (one to take, or one that would have given
  // way), the night creates its own, and finds the name taken.
  const bool journal_there = op.op == FileOp::Open && op.mode == OpenMode::ReuseEmpty &&
                             (op.result == 0 || op.result == E_ACCESS_DENIED);
  const int want_exit = journal_there && f.error == E_FILE_NOT_FOUND ? E_ACCESS_DENIED : f.error;
  if (r.exit_code != want_exit) return "exit " + std::to_string(r.exit_code) + ", want " + std::to_string(want_exit);
  std::string prefix = runtime_error_prefix(want_exit);
  if (r.console.empty() || r.console.back().rfind(prefix, 0) != 0) return "console does not end with " + prefix;
  if (count_lines(faulted.after.at("MURVENDI.LOG"), "...done.") != done_before) return "the run log has ...done.";
  Files want = replay(faulted.before, clean.journal, p);
  // Once the run log is secured, the stop's line gives the console's reason.
  const std::string& reason = r.console.back();
  if (p < dropped) {
    // Nothing written, or all of it put back: the game as it was, no
    // journal left.
    if (p > log_secured) want["MURVENDI.LOG"] += stopped_unwritten_line(reason) + "\r\n";
    std::string d = first_difference(want, faulted.after);
    if (!d.empty()) return "after a checked failure: " + d;
    if (faulted.recovery != Recovery::None) return "the next run found a journal";
    return "";
  }
  // Every change written, the journal's removal failed: the game as after
  // the night, and the next run has nothing left to do but remove it.
  want["MURVENDI.LOG"] += stopped_committed_line(reason) + "\r\n";
  if (want.at("MURVENDI.LOG") != faulted.after.at("MURVENDI.LOG")) return "the run log differs after a failed commit";
  std::string d = first_difference(without_run_log(clean.after), without_run_log(faulted.after));
  if (!d.empty() && d != std::string(JOURNAL_NAME) + " should not exist") return "right after the failure: " + d;
  bool removed = faulted.after.count(JOURNAL_NAME) == 0;
  if (faulted.recovery != (removed ? Recovery::None : Recovery::Completed)) {
    return "the next run did not complete the journal";
  }
  d = first_difference(without_run_log(clean.after), without_run_log(faulted.recovered));
  return d.empty() ? "" : "after the next run completed the night: " + d;
}

class FaultInjection : public ::testing::TestWithParam<std::tuple<std::size_t, FileOp>> {};

TEST_P(FaultInjection, EveryOperationOfTheNightFailedInTurn) {
  const FaultGame g = fault_games()[std::get<0>(GetParam())];
  const FileOp op = std::get<1>(GetParam());
  // Maps are made where files offer views; everything else is failed on
  // files that are read, so that every read can fail.
  const bool views = op == FileOp::Map;
  Night clean = night(g, {}, nullptr, false, false, views);
  ASSERT_EQ(clean.result.exit_code, 0) << (clean.result.console.empty() ? "" : clean.result.console.back());
  std::uint64_t total = clean.counts[static_cast<std::size_t>(op)];
  if (total == 0) GTEST_SKIP() << "this night has no " << file_op_name(op);
  int failures = 0;
  for (std::uint64_t k = 1; k <= total && failures < 10; ++k) {
    std::size_t p = position_of(clean.journal, op, k);
    Fault f{op, k, error_for(op, k, p < clean.journal.size() ? clean.journal[p].name : "")};
    Night faulted = night(g, {f}, nullptr, true, false, views);
    std::string problem = judge(clean, faulted, f);
    if (!problem.empty()) {
      ADD_FAILURE() << file_op_name(op) << " " << k << " of " << total << " ("
                    << (p < clean.journal.size() ? base_name(clean.journal[p].name) : "?") << ", error " << f.error
                    << "): " << problem;
      ++failures;
    }
  }
}

std::string param_name(const ::testing::TestParamInfo<FaultInjection::ParamType>& info) {
  static const std::vector<FaultGame> games = fault_games();
  return games[std::get<0>(info.param)].name + "_" + file_op_name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Nights, FaultInjection,
                         ::testing::Combine(::testing::Range<std::size_t>(0, fault_games().size()),
                                            ::testing::Values(FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Size,
                                                              FileOp::Truncate, FileOp::Sync, FileOp::Close,
                                                              FileOp::Remove, FileOp::Lock, FileOp::Reserve,
                                                              FileOp::Map)),
                         param_name);

// What went wrong with a night in which a write of the changes into the
// game's files failed (f1, at clean.journal[p]) and then an operation of
// their undoing (f2), or "". The run ends with the first failure's number;
// the journal stays only when the undoing failed (then the game may be half
// written, and the run log and console say so) or the journal could not be
// removed; the next run then completes the night; and the game is as
// before or as after one clean night, the rerun one clean night or two.
std::string judge_second(const Night& clean, const Files& twice, const Night& n, const Fault& f1) {
  const NightResult& r = n.result;
  if (r.exit_code != f1.error) return "exit " + std::to_string(r.exit_code) + ", want " + std::to_string(f1.error);
  const std::string prefix = runtime_error_prefix(f1.error);
  std::string reason;
  for (const std::string& line : r.console) {
    if (line.rfind(prefix, 0) == 0 && reason.empty()) reason = line;
  }
  if (reason.empty()) return "the console lacks " + prefix;
  const Files before = without_run_log(n.before), once = without_run_log(clean.after);
  Files game = without_run_log(n.after);
  const bool journal = game.erase(JOURNAL_NAME) == 1;
  const std::vector<std::string> log = lines_of(n.after.at("MURVENDI.LOG"));
  if (log.empty()) return "no run log";
  const bool half = log.size() >= 2 && log[log.size() - 2].rfind(HALF_WRITTEN_PREFIX, 0) == 0;
  if (half) {
    if (!journal) return "half written, and no journal left";
    if (log.back() != HALF_WRITTEN_ADVICE_LINE) return "the half-written line without its advice";
    if (r.console.back() != HALF_WRITTEN_ADVICE_LINE) return "the console does not end with the advice";
    if (log[log.size() - 2].find(reason) == std::string::npos) return "the half-written line lacks the reason";
  } else if (journal) {
    if (game != before) return "the journal left, the game not put back";
    if (log.back() != stopped_committed_line(reason)) return "run log ends with " + log.back();
  } else {
    if (game != before) return "no journal, and the game not as before: " + first_difference(before, game);
    if (log.back() != stopped_unwritten_line(reason)) return "run log ends with " + log.back();
  }
  if (journal) {
    if (n.recovery != Recovery::Completed) return "the next run did not complete the journal";
    std::string d = first_difference(once, without_run_log(n.recovered));
    if (!d.empty()) return "after the next run completed it: " + d;
  }
  if (n.rerun != once && n.rerun != twice) return "the rerun gives neither one clean night nor two";
  return "";
}

class SecondFault : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SecondFault, EachFailureWhileWritingTheGameTogetherWithEachOperationOfItsUndoing) {
  const FaultGame g = fault_games()[GetParam()];
  const Night clean = night(g, {}, nullptr, false, true);
  ASSERT_EQ(clean.result.exit_code, 0);
  const Files twice = clean.rerun;
  // The changes are written from the first open of a game file for update
  // after the journal was read back, up to the journal's removal.
  std::size_t verified = clean.journal.size();
  const std::size_t dropped = journal_dropped(clean.journal);
  for (std::size_t i = 0; i < dropped; ++i) {
    const OpRecord& o = clean.journal[i];
    if (base_name(o.name) == JOURNAL_NAME && o.op == FileOp::Open && o.mode == OpenMode::ReadOnly) verified = i;
  }
  ASSERT_LT(verified, dropped);
  std::size_t first_write = verified;
  while (first_write < dropped && !(clean.journal[first_write].op == FileOp::Open &&
                                    clean.journal[first_write].mode == OpenMode::Update)) {
    ++first_write;
  }
  ASSERT_LT(first_write, dropped);
  std::size_t pairs = 0, half = 0, failures = 0;
  for (std::size_t p = first_write; p < dropped && failures < 10; ++p) {
    const OpRecord& op = clean.journal[p];
    const Fault f1{op.op, op.nth, error_for(op.op, op.nth, op.name)};
    const Night undone = night(g, {f1});
    // The undoing: every operation after the failure, up to the journal's
    // removal and the directory's sync after it.
    std::size_t end = undone.journal.size();
    for (std::size_t q = p + 1; q < undone.journal.size(); ++q) {
      if (undone.journal[q].op == FileOp::Remove && base_name(undone.journal[q].name) == JOURNAL_NAME) {
        end = std::min(q + 2, undone.journal.size());
      }
    }
    for (std::size_t q = p + 1; q < end && failures < 10; ++q) {
      const OpRecord& u = undone.journal[q];
      if (is_run_log(u.name)) continue;
      const Fault f2{u.op, u.nth, error_for(u.op, u.nth, u.name)};
      Night n = night(g, {f1, f2}, nullptr, true, true);
      ++pairs;
      const std::vector<std::string> log = lines_of(n.after.at("MURVENDI.LOG"));
      half += log.size() >= 2 && log[log.size() - 2].rfind(HALF_WRITTEN_PREFIX, 0) == 0;
      std::string problem = n.fired ? judge_second(clean, twice, n, f1) : "a fault did not fire";
      if (!problem.empty()) {
        ADD_FAILURE() << file_op_name(f1.op) << " " << f1.k << " (" << base_name(op.name) << ") with "
                      << file_op_name(f2.op) << " " << f2.k << " (" << base_name(u.name) << "): " << problem;
        ++failures;
      }
    }
  }
  EXPECT_GT(half, 0u) << "no pair left the game half written";
  std::printf("%s: %zu pairs of faults, %zu left the game half written for the next run\n", g.name.c_str(), pairs,
              half);
}

INSTANTIATE_TEST_SUITE_P(Nights, SecondFault, ::testing::Range<std::size_t>(0, fault_games().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return fault_games()[info.param].name;
                         });

// The fault-free nights do what the fault games are built for, so that the
// failures above fall on every kind of step.
TEST(FaultGames, FaultFreeNightsCoverEveryStep) {
  std::array<std::uint64_t, FILE_OP_KINDS> totals{};
  for (const FaultGame& g : fault_games()) {
    SCOPED_TRACE(g.name);
    Night n = night(g, {});
    EXPECT_EQ(n.result.exit_code, 0);
    for (const std::string& want : g.expect_in_log) {
      bool found = false;
      for (const std::string& line : n.result.log) found = found || line.find(want) != std::string::npos;
      EXPECT_TRUE(found) << "run log lacks " << want;
    }
    for (std::size_t i = 0; i < FILE_OP_KINDS; ++i) totals[i] += n.counts[i];
    // Where the files are mapped, the night reads none of them and comes to
    // the same end.
    Night viewed = night(g, {}, nullptr, false, false, true);
    EXPECT_EQ(viewed.result.exit_code, 0);
    EXPECT_EQ(viewed.console, n.console);
    EXPECT_EQ(first_difference(n.after, viewed.after), "");
    totals[static_cast<std::size_t>(FileOp::Map)] += viewed.counts[static_cast<std::size_t>(FileOp::Map)];
    // Up to the commit (which reads back what it is about to change).
    for (const OpRecord& o : viewed.journal) {
      if (base_name(o.name) == JOURNAL_NAME) break;
      const bool record_file = o.name.size() > 4 && o.name.compare(o.name.size() - 4, 4, ".DAT") == 0;
      EXPECT_FALSE(o.op == FileOp::Read && record_file) << "read " << o.name << " at " << o.offset;
    }
  }
  for (std::size_t i = 0; i < FILE_OP_KINDS; ++i) {
    EXPECT_GT(totals[i], 0u) << "no night has a " << file_op_name(static_cast<FileOp>(i));
  }
}

// The start-up check falls back to a log beside the program when the
// configured one can be neither opened nor created, and stops when that
// fails too.
TEST(FaultInjection, RunLogFallsBackBesideTheProgram) {
  const FaultGame g = fault_games()[1];
  Night clean = night(g, {});
  // Opens 2 and 3 are the configured log's: for appending, then creating.
  Night fallback = night(g, {{FileOp::Open, 2, 5}, {FileOp::Open, 3, 5}});
  std::size_t open2 = position_of(fallback.journal, FileOp::Open, 2);
  std::size_t open3 = position_of(fallback.journal, FileOp::Open, 3);
  std::size_t open4 = position_of(fallback.journal, FileOp::Open, 4);
  ASSERT_LT(open4, fallback.journal.size());
  const std::string configured = fallback.raw_names[open2];
  const std::string beside = fallback.raw_names[open4];
  EXPECT_EQ(base_name(configured), "MURVENDI.LOG");
  EXPECT_EQ(fallback.journal[open2].mode, OpenMode::Update);
  EXPECT_EQ(fallback.raw_names[open3], configured);
  EXPECT_EQ(fallback.journal[open3].mode, OpenMode::Create);
  // Beside the program, under its name, as its configuration file is (the
  // test keeps the configured log in the same directory, so the night's
  // lines land in the file the test reads).
  ASSERT_GE(fallback.result.console.size(), 6u);
  const std::string reading = "Reading MURVENDI-Configuration: ";
  ASSERT_EQ(fallback.result.console[1].rfind(reading, 0), 0u);
  std::string config_name = fallback.result.console[1].substr(reading.size());
  EXPECT_EQ(beside, config_name.substr(0, config_name.size() - 3) + "LOG");
  EXPECT_NE(beside, configured);

  EXPECT_EQ(fallback.result.exit_code, 0);
  EXPECT_EQ(fallback.result.console[4], "ERROR: Can't open/create " + configured + ",");
  EXPECT_EQ(fallback.result.console[5], "       trying " + beside + "...");
  std::vector<std::string> lines = fallback.result.log;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "...ERROR: Can't open/create " + configured + "...");
  EXPECT_EQ(lines[lines.size() - 2], "...done.");
  EXPECT_EQ(lines.back(), "");
  // The night itself is the fault-free one.
  Files clean_game = clean.after, fallback_game = fallback.after;
  clean_game.erase("MURVENDI.LOG");
  fallback_game.erase("MURVENDI.LOG");
  EXPECT_EQ(first_difference(clean_game, fallback_game), "");

  Night none = night(g, {{FileOp::Open, 2, 5}, {FileOp::Open, 3, 5}, {FileOp::Open, 4, 5}, {FileOp::Open, 5, 5}});
  EXPECT_EQ(none.result.exit_code, 1);
  ASSERT_FALSE(none.result.console.empty());
  std::size_t none4 = position_of(none.journal, FileOp::Open, 4);
  ASSERT_LT(none4, none.journal.size());
  EXPECT_EQ(none.result.console.back(), "ERROR: Can't open/create " + none.raw_names[none4] + "!");
  EXPECT_EQ(first_difference(none.before, none.after), "");
}

}  // namespace
}  // namespace murvendi::testing
