/*
 * Draws a captain whose ship has a nonzero LOCATION and returns his name, optionally adding
 * corbomite to his record. A first scan counts the candidates, so the random tries start only when
 * there is one.
 */
#include "targets/thief.h"

#include <cstdint>

#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_texts.h"
#include "text/format.h"

namespace murvendi {

std::string SELECT_MURVENDI(Game& game, const Config& cfg, RunLog& log, Rng& rng, bool reward) {
  RecFile murvs = open_records<MURVDATA>(game, OpenMode::Update);
  std::int32_t active = 0, inactive = 0;
  murvs.scan<MURVDATA>([&](std::uint32_t, const MURVDATA& MURVD) {
    if (MURVD.LOCATION != 0) {
      ++active;
    } else {
      ++inactive;
    }
  });
  WRITE_FLOG(log, thief_survey_line(STRNUM(active), STRNUM(inactive)), ECHO);
  if (active == 0) {
    murvs.close();
    return FALLBACK_THIEF;
  }
  std::uint32_t ships = murvs.count() - 1;
  MURVDATA MURVD{};
  std::uint32_t ship = 0;
  // Drawing again until an active record turns up gives each of them the same chance. The limit
  // ends the search when few are active; the last record read is then inactive and the fallback
  // name is returned.
  for (int tries = 0; tries < 255; ++tries) {
    ship = 1 + rng.below(ships);
    MURVD = murvs.get<MURVDATA>(ship);
    if (MURVD.LOCATION != 0) break;
  }
  bool found = MURVD.LOCATION != 0;
  if (reward && found) {
    // Summed wide: a damaged count near the bottom of 32 bits stays in range.
    std::int64_t corb = std::int64_t{MURVD.CORBOMITE} + cfg.MURVREWARDCORB;
    MURVD.CORBOMITE = static_cast<std::int32_t>(corb > 1000 ? 1000 : corb);
    murvs.put(ship, MURVD);
  }
  murvs.close();
  if (!found) return FALLBACK_THIEF;
  if (reward) {
    WRITE_FLOG(log, reward_line(MURVD.MURVNAME.str(), STRNUM(MURVD.CORBOMITE)), ECHO);
  }
  return MURVD.MURVNAME.str();
}

}  // namespace murvendi
