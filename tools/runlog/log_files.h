#pragma once
// Run logs as the board keeps them: the live MURVENDI.LOG with the copies
// that log rotation leaves beside it (MURVENDI.LOG.1, MURVENDI.LOG.2.gz,
// MURVENDI.LOG-20270101.gz ...), gzip-compressed or not, or standard input.

#include <optional>
#include <string>
#include <vector>

#include "runlog/run_log_reader.h"

namespace murvendi::tools {

// Can this murvendi-tool read gzip files? (It is built with zlib or not.)
bool reads_gzip();

// The text of a log's bytes: as they are, or unpacked when they are gzip
// data (whatever the name). shown names the source in a ToolError.
std::string log_text(const std::string& bytes, const std::string& shown);

// The rotated copies of MURVENDI.LOG in dir (not the live one), by name,
// in any case.
std::vector<std::string> rotated_logs(const std::string& dir);

// The nights of several run logs together, oldest first: each file given
// ("-" standard input, a directory its MURVENDI.LOG and rotated copies),
// in the order of their first nights. Nothing given: as read_run_log.
// Throws ToolError when a file cannot be read, or when no night is found.
RunLog read_run_logs(const std::vector<std::string>& given);

}  // namespace murvendi::tools
