#pragma once
// One forced night ("murvendi !") on a built game, seen from the raid: the
// raid's block of run-log lines, its message records and its changes to the
// game files. The game is home_game, so that the home-world upkeep after the
// raid finds its planet and touches only that planet and the home sector;
// desertion is kept out of the way by its minimum.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostdata/records.h"
#include "support/game_builder.h"
#include "support/games.h"
#include "text/clock.h"

namespace murvendi::testing {

struct RaidNight {
  TempDir root;
  Game game = home_game();
  std::string config = "LOWERLIMIT=1000\r\n";
  std::optional<std::uint32_t> seed;
  ClockReading clock = kTestClock;

  Game before, after;
  NightResult night;

  void run() {
    write_game(game_dir(root.path()), game);
    before = read_game(game_dir(root.path()));
    night = run_night_in(root.path(), NightSetup{{"!"}, config + "DESERTMINRATFIG=100000000\r\n", clock, seed});
    after = read_game(game_dir(root.path()));
  }

  // Changed fields of the game files, leaving out the home planet and the
  // home sector (the home-world upkeep's), the message files (checked
  // record by record) and the game log (start lines).
  std::vector<std::string> raid_changes() const {
    std::vector<std::string> out;
    for (const std::string& c : changed_fields(before, after)) {
      if (c.rfind("QXPLAN.DAT 1 ", 0) == 0 || c.rfind("QXSECT.DAT 1 ", 0) == 0 || c.rfind("QXOPENG.DAT ", 0) == 0 ||
          c.rfind("QXSMF.DAT ", 0) == 0 || c.rfind("QXGAME.LOG", 0) == 0) {
        continue;
      }
      out.push_back(c);
    }
    return out;
  }

  // The raid's lines stand as one block in the run log, from the survey on;
  // the echoed ones stand as one block on the console too.
  void expect_raid_log(const std::vector<std::string>& lines) const {
    ASSERT_EQ(night.exit_code, 0);
    const auto& log = night.log;
    std::size_t start = 0;
    while (start < log.size() && log[start] != "...-Target-Sectors-Analyse:...") ++start;
    ASSERT_LT(start, log.size()) << "no survey in the run log";
    std::vector<std::string> block(log.begin() + static_cast<std::ptrdiff_t>(start),
                                   log.begin() + static_cast<std::ptrdiff_t>(std::min(log.size(), start + lines.size())));
    EXPECT_EQ(block, lines);
    if (start + lines.size() < log.size()) {
      const std::string& next = log[start + lines.size()];
      for (const char* own : {"...PersMsg", "...Daily-Log", "...-random-range", "...increasing Nav. Haz."}) {
        EXPECT_NE(next.rfind(own, 0), 0u) << "raid line after the block: " << next;
      }
    }
    std::vector<std::string> echoed;
    for (const std::string& l : lines) {
      if (l.rfind("...PersMsg", 0) != 0 && l.rfind("...Daily-Log", 0) != 0) echoed.push_back(l);
    }
    // Messages and Daily-Log lines go to the run log only: a block of
    // nothing else shows nothing on the console.
    if (echoed.empty()) return;
    const auto& con = night.console;
    std::size_t c = 0;
    while (c < con.size() && con[c] != echoed.front()) ++c;
    std::vector<std::string> shown(con.begin() + static_cast<std::ptrdiff_t>(c),
                                   con.begin() + static_cast<std::ptrdiff_t>(std::min(con.size(), c + echoed.size())));
    EXPECT_EQ(shown, echoed) << "console";
  }

  std::string time() const { return time_text(clock); }
  std::string date() const { return date_text(clock); }

  PMESSDATA pmsg(std::uint16_t to, std::uint16_t from, const std::string& text) const {
    PMESSDATA m = zeroed<PMESSDATA>();
    m.MESSAGE.set(text);
    m.TTO = to;
    m.TFROM = from;
    m.TIME.set(time());
    m.DATE.set(date());
    return m;
  }
  MESSDATA news(const std::string& text) const {
    MESSDATA m = zeroed<MESSDATA>();
    m.MESSAGE.set(text);
    m.TIME.set(time());
    m.DATE.set(date());
    return m;
  }

  // The raid's records are the first ones of the (empty) message files.
  void expect_messages(const std::vector<PMESSDATA>& personal, const std::vector<MESSDATA>& daily) const {
    ASSERT_GE(after.messages.size(), personal.size());
    for (std::size_t i = 0; i < personal.size(); ++i) {
      const PMESSDATA &got = after.messages[i], &want = personal[i];
      auto show = [](const PMESSDATA& m) {
        return std::to_string(m.TTO) + " from " + std::to_string(m.TFROM) + ": \"" + m.MESSAGE.str() + "\" " +
               m.TIME.str() + " " + m.DATE.str();
      };
      EXPECT_EQ(show(got), show(want)) << "personal message " << i;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got), sizeof got),
                std::string(reinterpret_cast<const char*>(&want), sizeof want))
          << "bytes of personal message " << i;
    }
    // Whatever follows belongs to the home world, never to the raid.
    for (std::size_t i = personal.size(); i < after.messages.size(); ++i) {
      std::string t = after.messages[i].MESSAGE.str();
      for (const char* own : {"Murvendi Probe", "started scanning", "Cloaking Device", "Planet ~2"}) {
        EXPECT_EQ(t.find(own), std::string::npos) << "raid message after the raid's: " << t;
      }
    }
    ASSERT_GE(after.news.size(), daily.size());
    for (std::size_t i = daily.size(); i < after.news.size(); ++i) {
      std::string t = after.news[i].MESSAGE.str();
      for (const char* own : {"postet this unviversal", "~EI found "}) {
        EXPECT_EQ(t.find(own), std::string::npos) << "raid news after the raid's: " << t;
      }
    }
    for (std::size_t i = 0; i < daily.size(); ++i) {
      const MESSDATA &got = after.news[i], &want = daily[i];
      EXPECT_EQ(got.MESSAGE.str() + " " + got.TIME.str() + " " + got.DATE.str(),
                want.MESSAGE.str() + " " + want.TIME.str() + " " + want.DATE.str())
          << "news line " << i;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got), sizeof got),
                std::string(reinterpret_cast<const char*>(&want), sizeof want))
          << "bytes of news line " << i;
    }
  }
};

}  // namespace murvendi::testing
