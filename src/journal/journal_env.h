#pragma once
// The night's changes to the game directory held back in memory and written
// together at its end, or not at all. Files of the game directory are opened
// for real, in the mode asked for, so that every open fails exactly as it
// would without this layer; reads, sizes and position-independent writes
// then go to an overlay of the file, shared by every open of it during the
// night: reads see the night's own earlier writes, and nothing reaches the
// game's files until commit() writes the journal (journal/journal_file.h)
// and applies it. A stopped night drops the overlay, and the game's files
// are as they were.
//
// Memory: pages of 4 KiB for the bytes written, with a mark per byte
// written, so that nothing is read back from a file for a write.
//
// Reads can be lent rather than copied (File::lend): the real file is
// mapped once for the night (File::map), shared by every open of it, and
// bytes that no write of the night touched come straight from that view;
// a stretch that written bytes touch is put together from both. The views
// are dropped before the commit changes any file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "platform/env.h"

namespace murvendi {

class JournalEnv : public EnvWrapper {
 public:
  explicit JournalEnv(Env* target);
  ~JournalEnv() override;

  // From now on every file named game_dir followed by a name is held back,
  // except the one named exempt (the run log, where it lies in the game
  // directory), which stays the caller's to write.
  void begin(const std::string& game_dir, std::string exempt = {});
  // Drops everything held back; files pass straight through again.
  void end();
  bool active() const { return !game_dir_.empty(); }
  const std::string& game_dir() const { return game_dir_; }

  // Has the night changed anything of the game?
  bool changed() const;
  // Writes the journal and applies it (nothing to do when nothing changed);
  // the overlay is dropped when that succeeded. See commit_journal.
  JournalStatus commit();
  // Completes or drops a journal of an interrupted night; only before the
  // night has changed anything.
  JournalStatus recover(Recovery* outcome, RecoveryDetails* details = nullptr);

  // false for scratch copies: commit and recover skip the syncs (and count
  // them all the same). The journal is written either way.
  bool durable = true;
  // The syncs made or skipped so far.
  int syncs = 0;
  // The game's files, the only ones a journal may name (empty: any plain
  // name), and the night's words for its journal.
  std::vector<JournalFileRule> files;
  std::string night;

  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;

  // What is held back of one file, shared by its opens.
  struct Page;
  struct Overlay {
    Overlay();
    ~Overlay();
    std::string name;  // relative to the game directory
    bool sized = false;  // the real size is known (taken at the first need)
    std::uint64_t real_size = 0;  // the file's length when the night found it
    std::uint64_t size = 0;  // the night's length of the file
    std::map<std::uint64_t, std::unique_ptr<Page>> pages;
    // The real file in memory, its length real_size; none where it could
    // not be mapped, or where the commit has begun (mapped: tried).
    bool mapped = false;
    std::shared_ptr<const FileView> view;
    bool changed() const { return sized && (size != real_size || !pages.empty()); }
  };

 private:
  bool overlaid(const std::string& name) const;
  JournalOptions options();

  std::string game_dir_;
  std::string exempt_;
  std::map<std::string, std::shared_ptr<Overlay>> files_;
};

}  // namespace murvendi
