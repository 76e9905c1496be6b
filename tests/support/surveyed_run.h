#pragma once
// A step of the night run twice on the same game: once after the survey a
// raid makes, with the game changed after it as the night would change it,
// and once without a survey, so that the step scans the files. The two
// runs must agree.

#include <cstdint>
#include <string>
#include <vector>

#include "support/direct_run.h"
#include "targets/select_sector.h"

namespace murvendi::testing {

struct SurveyedAndScanned {
  std::vector<Game> after;                     // the surveyed run's game, then the scanning run's
  std::vector<std::vector<std::string>> logs;  // their run logs, in the same order
};

// since(const murvendi::Game&) changes the game after the survey;
// step(murvendi::Night&, const SurveyedLocations*) is the step, given the
// survey or none. seed: the run's generator, as DirectRun takes it.
template <class Since, class Step>
SurveyedAndScanned surveyed_and_scanned(const Game& g, Since&& since, Step&& step, std::uint32_t seed = 1) {
  SurveyedAndScanned out;
  for (bool with_survey : {true, false}) {
    DirectRun d(seed);
    d.write(g);
    const SurveyedLocations surveyed = survey_sector_values(d.run.game, d.run.cfg).located;
    since(d.run.game);
    step(d.run, with_survey ? &surveyed : nullptr);
    out.after.push_back(d.read());
    out.logs.push_back(d.log());
  }
  return out;
}

// Whom each personal message of the game is to, in order.
inline std::vector<std::uint16_t> message_recipients(const Game& g) {
  std::vector<std::uint16_t> to;
  for (const PMESSDATA& m : g.messages) to.push_back(std::uint16_t{m.TTO});
  return to;
}

}  // namespace murvendi::testing
