#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "raids/amounts.h"
#include "raids/loot.h"
#include "raids/raid_messages.h"
#include "targets/modifiers.h"
#include "text/format.h"

namespace murvendi {

double steal_player_credits(Run& run, std::uint16_t sector, std::uint16_t player, const std::string& thief) {
  RecFile users(run.env, run.cfg.QXPATH + QXUSER_DAT, sizeof(USERDATA), OpenMode::Update);
  USERDATA USERD = users.get<USERDATA>(player);
  double held = USERD.CREDITS.get();
  double amount = credit_amount(CREDIT_MODIFIER(run, held), held);
  USERD.CREDITS.set(held - amount);  // rounded to the 6-byte real
  users.put(player, USERD);
  users.close();
  std::string amount_text = STRNUM(static_cast<std::int32_t>(amount));
  WRITE_FLOG(run, player_credits_theft_line(thief, amount_text, USERD.GAMENAME.str(), STRNUM(sector)), ECHO);
  warn_owner(run, player, sector,
             {M_SHIPB_COMP, "~1" + thief + "~5 robbed ~2" + amount_text + "~5 credits from your Ship"}, {ESCAPE});
  post_news(run, thief, amount, " abandoned credits on a ship...");
  return amount;
}

double steal_planet_credits(Run& run, std::uint16_t sector, std::uint16_t planet, const std::string& thief) {
  RecFile plans(run.env, run.cfg.QXPATH + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::Update);
  PLANDATA PLAND = plans.get<PLANDATA>(planet);
  double held = PLAND.CREDITS;
  double amount = credit_amount(CREDIT_MODIFIER(run, held), held);
  PLAND.CREDITS = held - amount;
  plans.put(planet, PLAND);
  plans.close();
  std::string amount_text = STRNUM(static_cast<std::int32_t>(amount));
  WRITE_FLOG(run, planet_credits_theft_line(thief, amount_text, STRNUM(planet), STRNUM(sector)), ECHO);
  warn_owner(run, PLAND.OWNER, sector,
             {M_FEDERATION, "~5We detected ~1" + thief + "~5 robbing ~2" + amount_text + "~5 credits"},
             {"~5from your Planet ~2" + PLAND.PLANNAME.str() + "~5 !", PLANET_ESCAPE});
  post_news(run, thief, amount, " abandoned credits on a planet...");
  return amount;
}

}  // namespace murvendi
