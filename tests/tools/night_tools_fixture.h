#pragma once
// For the tests of preview, odds and simulate: a game directory and an
// operator's configuration file side by side in a temporary directory, and
// the ways to look at what the tools did to it (nothing) and to a copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/game_diff.h"
#include "platform/env.h"
#include "gamefiles/sample_game.h"
#include "support/game_builder.h"

namespace murvendi::testing {

// root/game: the game; root/operator.cfg: the operator's configuration.
struct ToolGame {
  TempDir root;
  fs::path game() const { return root.path() / "game"; }
  std::string config() const { return (root.path() / "operator.cfg").string(); }

  void write(const Game& g, const std::string& config_text) {
    write_game(game(), g);
    write_file(config(), config_text);
  }
  // The default sample game of murvendi-tool, small enough for many nights.
  void write_sample(const std::string& config_text, tools::SampleOptions options = small_sample()) {
    fs::create_directories(game());
    tools::write_sample_game(game(), tools::make_sample_game(options));
    write_file(config(), config_text);
  }
  static tools::SampleOptions small_sample() {
    tools::SampleOptions o;
    o.sectors = 300;
    o.players = 30;
    o.planets = 80;
    o.ships = 30;
    o.race_ships = 6;
    o.corporations = 3;
    o.seed = 5;
    return o;
  }
};

inline const ClockReading kNightClock{2026, 12, 22, 4, 30, 0, 0};

// A change in the words of game_builder's changed_fields, so that the
// preview's changes of the directory can be set beside the changes of the
// game read back.
inline std::string builder_words(const tools::Change& c) {
  using tools::Change;
  switch (c.kind) {
    case Change::FIELD: return change_words(c.file, {RecordChange::FIELD, c.record, c.field}, c.before, c.after);
    case Change::RECORD_ADDED: return change_words(c.file, {RecordChange::ADDED, c.record, nullptr}, c.before, c.after);
    case Change::RECORD_REMOVED: return change_words(c.file, {RecordChange::REMOVED, c.record, nullptr}, c.before, c.after);
    default: return c.file + " changed";
  }
}

inline std::vector<std::string> builder_words(const std::vector<tools::Change>& changes) {
  std::vector<std::string> v;
  for (const tools::Change& c : changes) v.push_back(builder_words(c));
  return v;
}

inline void make_read_only(const fs::path& dir) {
  for (auto& e : fs::directory_iterator(dir)) {
    fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
}

}  // namespace murvendi::testing
