#include "run/journal_rules.h"

#include "hostdata/records.h"
#include "text/format.h"

namespace murvendi {

std::vector<JournalFileRule> journal_rules() {
  // The game log gets two lines a night, each at most a text's capacity and
  // its line end (it may also lose an end-of-file mark, which shortens it).
  constexpr std::uint64_t game_log_growth = 2 * (TEXT_CAPACITY + 2);
  return {
      {QXUSER_DAT, sizeof(USERDATA), 0},   {QXSHIP_DAT, sizeof(SHIPDATA), 0},   {QXSECT_DAT, sizeof(SECTDATA), 0},
      {QXPLAN_DAT, sizeof(PLANDATA), 0},   {MURVENDI_DAT, sizeof(MURVDATA), 0}, {QXCFIG_DAT, sizeof(CONFIGFILE), 0},
      {QXOPENG_DAT, sizeof(MESSDATA), 0},  {QXSMF_DAT, sizeof(PMESSDATA), 0},   {QXGAME_LOG, 0, game_log_growth},
  };
}

}  // namespace murvendi
