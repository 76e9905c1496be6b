#pragma once
// murvendi-tool history [RUNLOG|LOGDIR] [--csv FILE] [--svg FILE]: one row
// per night of murvendi's run log, and a chart of the nights over time.

#include <ostream>
#include <string>
#include <vector>

#include "runlog/run_log_reader.h"

namespace murvendi::tools {

extern const char* const kHistoryHelp;

void print_history(const RunLog& log, std::ostream& out);
void write_history_csv(const RunLog& log, std::ostream& out);
std::string history_svg(const RunLog& log);

// args are the arguments after "history". Returns the exit code: 0 shown,
// 1 no run log could be read, it holds no night or an output file was not
// written, 2 a wrong command line.
int history_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murvendi::tools
