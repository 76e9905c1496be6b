// Something other than a regular file where the night expects one. A FIFO
// would hold an open for good; it must end the night exactly as a
// directory in the same place does, and at once. Every night here runs in
// a child process under a time limit, so that a hang fails the test.

#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hostdata/records.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#include "support/timed_child.h"

namespace murvendi::testing {
namespace {

// Far beyond what a night takes, even under the sanitizers.
constexpr int kSeconds = 30;

struct TimedNight {
  bool forked = false;
  bool in_time = false;
  int exit_code = -1;
  std::vector<std::string> console, log;
};

// run_night_in in a child process; the child hands its console and run log
// back through a file.
TimedNight night_in_time(const fs::path& root, const NightSetup& setup) {
  TempDir out;
  const fs::path result = out.path() / "night.txt";
  ChildEnd end = run_in_child(
      [&] {
        NightResult r = run_night_in(root, setup);
        std::string text;
        for (const std::string& l : r.console) text += l + "\n";
        text += "\x1e\n";
        for (const std::string& l : r.log) text += l + "\n";
        write_file(result, text);
        return r.exit_code;
      },
      kSeconds);
  TimedNight t;
  t.forked = end.forked;
  t.in_time = end.in_time;
  t.exit_code = end.exit_code;
  if (!end.in_time || !fs::exists(result)) return t;
  bool in_log = false;
  for (std::string& line : console_lines_of(read_file(result))) {
    if (line == "\x1e") {
      in_log = true;
      continue;
    }
    (in_log ? t.log : t.console).push_back(std::move(line));
  }
  return t;
}

bool has_line_with(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

struct Place {
  const char* what;
  // The place under root, after any set-up of the night it needs.
  std::function<fs::path(const fs::path& root, NightSetup& setup)> place;
  int exit_code;
  std::function<void(const TimedNight&, const std::string& file)> check;
};

// file: the name as the night writes it, from the directory on.
void stopped_with_5(const TimedNight& t, const std::string& file) {
  ASSERT_FALSE(t.console.empty());
  const std::string& last = t.console.back();
  EXPECT_EQ(last.rfind("Runtime error 005: cannot open ", 0), 0u) << last;
  EXPECT_NE(last.find(file), std::string::npos) << last;
  EXPECT_FALSE(has_line_with(t.log, "...done."));
}

void ran_to_its_end(const TimedNight& t, const std::string&) {
  ASSERT_GE(t.log.size(), 2u);
  EXPECT_EQ(t.log[t.log.size() - 2], "...done.");
}

fs::path in_game(const fs::path& root, const char* file) { return game_dir(root) / file; }

const std::vector<Place>& places() {
  static const std::vector<Place> all = {
      {"the configuration file", [](const fs::path& root, NightSetup&) { return root / "MURVENDI.CFG"; }, 5,
       stopped_with_5},
      // The start-up check finds no game, in its own words.
      {"the game configuration QXCFIG.DAT",
       [](const fs::path& root, NightSetup&) { return in_game(root, QXCFIG_DAT); }, 1,
       [](const TimedNight& t, const std::string& file) {
         EXPECT_TRUE(has_line_with(t.log, "...ERROR: Can't find QUEXAR (ROOT/GAME\\" + file + ")..."));
       }},
      {"a record file opened for reading",
       [](const fs::path& root, NightSetup&) { return in_game(root, QXSECT_DAT); }, 5, stopped_with_5},
      {"a record file opened for update",
       [](const fs::path& root, NightSetup&) { return in_game(root, MURVENDI_DAT); }, 5, stopped_with_5},
      // The message files and the game log are the game's files too: the
      // night stops, and none of its changes is written.
      {"the daily news", [](const fs::path& root, NightSetup&) { return in_game(root, QXOPENG_DAT); }, 5,
       stopped_with_5},
      {"the personal messages", [](const fs::path& root, NightSetup&) { return in_game(root, QXSMF_DAT); }, 5,
       stopped_with_5},
      {"the game log", [](const fs::path& root, NightSetup&) { return in_game(root, QXGAME_LOG); }, 5,
       stopped_with_5},
      // The run log falls back beside the program.
      {"the run log",
       [](const fs::path& root, NightSetup& setup) {
         fs::create_directory(root / "logs");
         setup.config_lines += "LOGPATH=" + (root / "logs").string() + "\r\n";
         return root / "logs" / "MURVENDI.LOG";
       },
       0,
       [](const TimedNight& t, const std::string& file) {
         ran_to_its_end(t, file);
         EXPECT_TRUE(has_line_with(t.console, "ERROR: Can't open/create ROOT/LOGS\\" + file + ","));
         EXPECT_TRUE(has_line_with(t.console, "       trying ROOT/MURVENDI.LOG..."));
         EXPECT_TRUE(has_line_with(t.log, "...ERROR: Can't open/create ROOT/LOGS\\" + file + "..."));
       }},
  };
  return all;
}

enum class Kind { Fifo, Directory };

struct NightAtPlace {
  TimedNight night;  // the temporary root in its texts, in any case, written as ROOT
  std::string file;  // the place's file name
  bool still_fifo = false;
  std::map<std::string, std::string> data_before, data_after;  // the game's regular files
};

std::map<std::string, std::string> record_files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(game_dir(root))) {
    if (e.is_regular_file()) files[e.path().filename().string()] = read_file(e.path());
  }
  return files;
}

NightAtPlace run_with(const Place& c, Kind kind) {
  FaultGame g = fault_games()[0];  // a forced raid with news, messages and a desertion
  TempDir root;
  lay_out(root.path(), g);
  NightSetup setup = g.setup;
  fs::path place = c.place(root.path(), setup);
  if (place == root.path() / "MURVENDI.CFG") {
    // Written here, not by the night's set-up, which would write into the FIFO.
    write_file(place, "");
    setup.write_config = false;
  }
  fs::remove(place);
  if (kind == Kind::Fifo) {
    EXPECT_EQ(::mkfifo(place.c_str(), 0666), 0) << place;
  } else {
    fs::create_directory(place);
  }
  NightAtPlace r;
  r.file = place.filename().string();
  r.data_before = record_files(root.path());
  r.night = night_in_time(root.path(), setup);
  r.still_fifo = fs::is_fifo(place);
  r.data_after = record_files(root.path());
  for (auto* lines : {&r.night.console, &r.night.log}) {
    for (std::string& l : *lines) l = relative_to(root.path(), l);
  }
  return r;
}

class NonRegularFiles : public ::testing::TestWithParam<std::size_t> {};

TEST_P(NonRegularFiles, AFifoEndsTheNightAtOnceAsADirectoryDoes) {
  const Place& c = places()[GetParam()];
  NightAtPlace fifo = run_with(c, Kind::Fifo);
  ASSERT_TRUE(fifo.night.forked) << "no child for the night on a FIFO as " << c.what;
  ASSERT_TRUE(fifo.night.in_time) << "the night hung on a FIFO as " << c.what;
  EXPECT_TRUE(fifo.still_fifo);
  EXPECT_EQ(fifo.night.exit_code, c.exit_code);
  // A stopped night has written nothing to the game.
  if (c.exit_code != 0) {
    EXPECT_EQ(fifo.data_after, fifo.data_before);
  }
  c.check(fifo.night, fifo.file);

  NightAtPlace dir = run_with(c, Kind::Directory);
  ASSERT_TRUE(dir.night.forked);
  ASSERT_TRUE(dir.night.in_time);
  EXPECT_EQ(fifo.night.exit_code, dir.night.exit_code);
  EXPECT_EQ(fifo.night.console, dir.night.console);
  EXPECT_EQ(fifo.night.log, dir.night.log);
}

INSTANTIATE_TEST_SUITE_P(Places, NonRegularFiles, ::testing::Range<std::size_t>(0, places().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           bool up = true;
                           for (char ch : std::string(places()[info.param].what)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) {
                               name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
                               up = false;
                             } else {
                               up = true;
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace murvendi::testing
#endif
