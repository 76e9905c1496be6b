#pragma once
// The one sequence behind every theft: open the target's file for update,
// read the record, take the amount from its field, rewrite it, close the
// file, log the theft, warn the owner, post the news. A theft describes
// only which records it robs, how it takes from one, and what it says.

#include <cstdint>
#include <string>
#include <vector>

#include "hostdata/game.h"
#include "log/logs.h"
#include "raids/loot.h"
#include "raids/raid_messages.h"
#include "text/format.h"

namespace murvendi {

// What the race says about one record robbed, given the amount as text.
struct TheftNotice {
  std::string log_line;
  std::uint16_t owner;  // whom the warning goes to (an owner code)
  ReportLine report;
  std::vector<std::string> continuation;
};

// Which records of R's file a theft robs: the one record, or, with
// `robbed`, every record that it picks. Those are robbed in one scan, each
// told of while the file is open, and the news gives their total.
template <class R>
struct TheftTargets {
  std::uint32_t record = 0;
  bool (*robbed)(const R&, std::uint16_t sector) = nullptr;
};

// take(R&) takes the amount from the record's field and returns it;
// notice(record, const R&, amount text) says what the race tells of it.
// Returns the amount taken in all.
template <class R, class Take, class Notice>
double steal(Raiding& raid, std::uint16_t sector, const std::string& thief, TheftTargets<R> targets, Take take,
             Notice notice, const char* news_ending) {
  auto tell = [&](std::uint32_t record, const R& robbed, double amount) {
    TheftNotice said = notice(record, robbed, STRNUM(static_cast<std::int32_t>(amount)));
    WRITE_FLOG(raid.log, said.log_line, ECHO);
    warn_owner(raid.game, raid.log, said.owner, sector, said.report, said.continuation, raid.located);
  };
  RecFile file = open_records<R>(raid.game, OpenMode::Update);
  double total = 0.0;
  if (targets.robbed == nullptr) {
    R target = file.template get<R>(targets.record);
    total = take(target);
    file.put(targets.record, target);
    file.close();
    tell(targets.record, target, total);
  } else {
    file.template scan<R>([&](std::uint32_t record, R& target) {
      if (!targets.robbed(target, sector)) return;
      double amount = take(target);
      total += amount;
      file.put(record, target);
      tell(record, target, amount);
    });
    file.close();
  }
  post_news(raid.game, raid.log, raid.cfg.SHOWSTOLENAMNT, thief, total, news_ending);
  return total;
}

}  // namespace murvendi
