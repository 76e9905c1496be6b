#pragma once
// murvendi-tool preview DIR [ARGS] [--config FILE] [--force] [--seed S] [--json]:
// tonight's whole run, exactly the nightly program's, on a scratch copy of
// the game directory, with every change it made.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gamefiles/game_diff.h"
#include "rehearsal/night_setup.h"
#include "platform/env.h"
#include "rehearsal/scratch_game.h"

namespace murvendi::tools {

extern const char* const kPreviewHelp;

struct PreviewOptions {
  std::filesystem::path game_dir;
  Settings settings;        // the operator's configuration
  NightArgs night;          // the nightly program's own arguments
  bool force = false;       // raid as "!" does
  std::optional<std::uint32_t> seed;
  ClockReading clock;       // when the night runs
  // Build the scratch copy there and keep it (for tests); unset: a
  // temporary directory, removed afterwards.
  std::optional<std::filesystem::path> scratch_at;
};

struct Preview {
  PreviewOptions options;
  std::vector<Warning> warnings;  // of what would make the real night stop or lose something
  std::vector<std::string> args;  // the night's command line
  NightOutcome night;
  std::vector<Change> changes;         // every change but the lines posted
  std::vector<Change> news, messages;  // the lines posted, in order
  std::size_t changed_fields = 0, changed_records = 0;
};

// Throws ToolError when the copy cannot be made or the configuration read.
Preview run_preview(const PreviewOptions& options);

void print_preview(const Preview& p, std::ostream& out);
void print_preview_json(const Preview& p, std::ostream& out);

// Was the night itself or would the real one be cut short?
bool preview_stopped(const Preview& p);

// args are the arguments after "preview". Returns the exit code: 0 the
// night ran to its end, 3 it stopped (its exit code is shown) or a warning
// says the real night would, 1 the preview itself failed, 2 a wrong
// command line.
int preview_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
