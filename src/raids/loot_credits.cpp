#include "base/context.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "raids/amounts.h"
#include "raids/loot.h"
#include "raids/raid_messages.h"
#include "targets/modifiers.h"
#include "text/format.h"

namespace murvendi {

double steal_player_credits(Run& run, std::uint16_t S, std::uint16_t I, const std::string& N) {
  RecFile users(run.env, run.cfg.QXPATH + QXUSER_DAT, sizeof(USERDATA), OpenMode::Update);
  USERDATA d = users.get<USERDATA>(I);
  double V = d.CREDITS.get();
  double A = credit_amount(CREDIT_MODIFIER(run, V), V);
  d.CREDITS.set(V - A);  // rounded to the 6-byte real
  users.put(I, d);
  users.close();
  std::string a = STRNUM(static_cast<std::int32_t>(A));
  WRITE_FLOG(run, "..." + N + " robs " + a + " credits from " + d.GAMENAME.str() + " in " + STRNUM(S) + "...", ECHO);
  warn_owner(run, I, S, {M_SHIPB_COMP, "~1" + N + "~5 robbed ~2" + a + "~5 credits from your Ship"},
             {ESCAPE});
  post_news(run, N, A, " abandoned credits on a ship...");
  return A;
}

double steal_planet_credits(Run& run, std::uint16_t S, std::uint16_t I, const std::string& N) {
  RecFile plans(run.env, run.cfg.QXPATH + QXPLAN_DAT, sizeof(PLANDATA), OpenMode::Update);
  PLANDATA d = plans.get<PLANDATA>(I);
  double V = d.CREDITS;
  double A = credit_amount(CREDIT_MODIFIER(run, V), V);
  d.CREDITS = V - A;
  plans.put(I, d);
  plans.close();
  std::string a = STRNUM(static_cast<std::int32_t>(A));
  WRITE_FLOG(run, "..." + N + " robs " + a + " credits from Planet " + STRNUM(I) + " in " + STRNUM(S) + "...", ECHO);
  warn_owner(run, d.OWNER, S, {M_FEDERATION, "~5We detected ~1" + N + "~5 robbing ~2" + a + "~5 credits"},
             {"~5from your Planet ~2" + d.PLANNAME.str() + "~5 !", PLANET_ESCAPE});
  post_news(run, N, A, " abandoned credits on a planet...");
  return A;
}

}  // namespace murvendi
