#pragma once

#include <string>
#include <vector>

#include "base/config.h"
#include "base/rng.h"
#include "platform/env.h"
#include "run/night.h"

namespace murvendi {

// The generator seeded from the clock's time of day and today's date.
Rng EXT_RANDOMIZE(Clock& clock);

// The daily activation. With FORCE the race raids without a roll, so the
// raid gets the run's first draw; otherwise that draw r decides, and the race
// raids when r >= 1 - ACTIVATIONRATE / 100.
bool raid_today(bool FORCE, const Config& cfg, Rng& rng);

// The threshold of the daily roll, 1 - ACTIVATIONRATE / 100: a draw at or
// above it raids.
double activation_threshold(const Config& cfg);

// The configuration file of this night (the tools' own, or the one named
// after the program with the command line's extension) read into its parts.
void read_night_config(Night& night);

// One whole night on night.env: the banner to "...done.". args are the
// arguments without the program name. Returns the exit code: 0 after a
// complete run, 1 after a stop the program reports itself, otherwise the
// number of the failed operation. Nothing here throws.
int run_night(Night& night, const std::vector<std::string>& args);

// The executable's entry: the real operating system.
int run_main(int argc, char** argv);

}  // namespace murvendi
