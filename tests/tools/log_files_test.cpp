// Run logs as rotation leaves them: the copies found beside the live log,
// oldest first by their names, and gzip data read or, without zlib, told.

#include <gtest/gtest.h>

#include <string>

#include "runlog/log_files.h"
#include "support/game_builder.h"
#include "command/tool_files.h"

namespace murvendi::tools {
namespace {

namespace tfs = testing::fs;

// Names with a date come first, by date, then the numbered ones from the highest number down, so
// 10 stands before 2 as a number, not as text. The live log, the ".old" copy and the other
// program's log must not appear.
TEST(LogFiles, RotatedCopiesAreFoundInAnyCaseOldestFirst) {
  testing::TempDir dir;
  for (const char* name : {"MURVENDI.LOG", "MURVENDI.LOG.1", "murvendi.log.2.gz", "MURVENDI.LOG.10.gz",
                           "MURVENDI.LOG-20270101.gz", "MURVENDI.LOG-20261201", "MURVENDI.LOG.old", "OTHER.LOG.1"}) {
    testing::write_file(dir.path() / name, "");
  }
  std::vector<std::string> names;
  for (const std::string& path : rotated_logs(dir.path().string())) names.push_back(tfs::path(path).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"MURVENDI.LOG-20261201", "MURVENDI.LOG-20270101.gz", "MURVENDI.LOG.10.gz",
                                             "murvendi.log.2.gz", "MURVENDI.LOG.1"}));
}

TEST(LogFiles, PlainTextIsReadAsItIsAndGzipIsUnpackedOrTold) {
  // Text that is not gzip comes back byte for byte, with its CR LF line ends kept.
  EXPECT_EQ(log_text("04:30:00 AM 12/22/38:\r\n", "x"), "04:30:00 AM 12/22/38:\r\n");
  // "hi\n", gzip-compressed.
  const std::string gz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\xc8\xe4\x02\x00\x7a\x7a\x6f\xed\x03\x00\x00\x00", 23);
  if (reads_gzip()) {
    EXPECT_EQ(log_text(gz, "x.gz"), "hi\n");
    // The first 12 of the 23 bytes end inside the data, so the cut file must throw instead of
    // giving a shortened text.
    EXPECT_THROW(log_text(gz.substr(0, 12), "cut.gz"), ToolError);
  } else {
    // EXPECT_THROW would not show the message, and here the wording is what counts.
    try {
      log_text(gz, "x.gz");
      ADD_FAILURE() << "gzip read without zlib";
    } catch (const ToolError& e) {
      EXPECT_NE(e.message.find("built without zlib"), std::string::npos) << e.message;
    }
  }
}

}  // namespace
}  // namespace murvendi::tools
