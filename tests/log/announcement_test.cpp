// The announcement: nine news records in order, one wait, two stamps.

#include "log/announcement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostdata/records.h"
#include "support/direct_run.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

// Carries what one or two INSTMESSAGE calls leave behind, so a test can check it after the
// DirectRun is gone; announce() fills it by position, so the field order matters.
struct Announced {
  std::vector<MESSDATA> news;
  std::vector<std::string> log;
  std::vector<std::string> console;
  std::vector<unsigned> sleeps;
};

Announced announce(bool twice = false) {
  testing::DirectRun d(1, {1995, 12, 21, 21, 15, 3, 0});
  d.write(testing::basic_game());
  INSTMESSAGE(d.run.game, d.run.log);
  if (twice) INSTMESSAGE(d.run.game, d.run.log);
  return {d.read().news, d.log(), d.env.console, d.env.sleeps};
}

// Record 2 has the start clock baked in: hour 21 reads 09 PM and year 1995 reads 07, so changing
// the time in announce() means changing this text too.
const std::vector<std::string> TEXTS = {
    "",
    "~Z~Z~Z~3  Announcement by ~1The Federation~3 at ~209:15:03 PM~3 S.D. ~212/21/07~3:  ~Z~Z~Z",
    "",
    "~2~jWARNING:~b Aliens reported on Murvendi having new kinds of Cloaking Devices.",
    "~b         They were detected using them to steal credits and fighters!",
    "",
    "~1The Murvendi~3 postet this unviversal announcement:",
    "~EThat's totally nonsens! We never robbed or assaulted any Trader!",
    "~EWe just do our big business...",
};

TEST(Instmessage, NineRecordsWithTwoStamps) {
  Announced a = announce();
  // Stops here on a wrong count, since the loop indexes nine records.
  ASSERT_EQ(a.news.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(a.news[i].MESSAGE.str(), TEXTS[i]) << "record " << i + 1;
    // The 6000 ms wait falls between records 6 and 7, so second 03 becomes 09 for the last three.
    EXPECT_EQ(a.news[i].TIME.str(), i < 6 ? "09:15:03 PM" : "09:15:09 PM") << "record " << i + 1;
    EXPECT_EQ(a.news[i].DATE.str(), "12/21/07");
  }
  EXPECT_EQ(a.sleeps, std::vector<unsigned>{6000});
  // Only the opening line is echoed; the nine Daily-Log lines reach the log alone.
  EXPECT_EQ(a.console, std::vector<std::string>{"...sending First-Time-StartUp-Messages..."});
  std::vector<std::string> log = {"...sending First-Time-StartUp-Messages..."};
  for (const auto& t : TEXTS) log.push_back("...Daily-Log: \"" + t + "\"...");
  EXPECT_EQ(a.log, log);
}

TEST(Instmessage, TwoCallsPostItTwice) {
  Announced a = announce(true);
  ASSERT_EQ(a.news.size(), 18u);
  EXPECT_EQ(a.news[9].MESSAGE.str(), "");
  // Forty characters end inside "Federation", before the clock text, which is later in the second
  // posting.
  EXPECT_EQ(a.news[10].MESSAGE.str().substr(0, 40), TEXTS[1].substr(0, 40));
  EXPECT_EQ(a.news[17].MESSAGE.str(), TEXTS[8]);
  // The parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(a.sleeps, (std::vector<unsigned>{6000, 6000}));
}

}  // namespace
}  // namespace murvendi
