// The documented sample configuration must stay in step with the reader:
// every key listed, each with its built-in default.

#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <variant>

#include "run/config_reader.h"
#include "support/game_builder.h"
#include "text/format.h"

namespace murvendi {
namespace {

// The path starts from the source directory fixed at build time, so the test does not depend on
// the directory it is started in.
std::string sample_text() { return testing::read_file(std::string(MURVENDI_SOURCE_DIR) + "/sample/murvendi.cfg"); }

TEST(SampleConfig, ListsEveryKeyOnce) {
  std::string text = sample_text();
  std::multiset<std::string> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    line = line.substr(0, line.find(';'));
    line = UPSTRING(STRIP(line));
    if (!line.empty()) keys.insert(line.substr(0, line.find('=')));
  }
  for (const ConfigKey& key : PARSESTRINGS) EXPECT_EQ(keys.count(key.name), 1u) << key.name;
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(MAXPARSE));
}

TEST(SampleConfig, ReadsBackAsTheDefaults) {
  Config read;
  read.QXPATH = "X";  // the sample must set these back to "."
  read.LOGPATH = "Y";
  read.MURVENDALPLANAM = "other";
  ConfigProblem p = parse_config_text(sample_text(), read);
  ASSERT_EQ(p.line, 0) << p.line_as_read << ": " << p.message;

  // Every setting as built in; the directories come back with their
  // backslash.
  const Config def;
  for (const ConfigKey& key : PARSESTRINGS) {
    std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), std::string Config::*>) {
            EXPECT_EQ(read.*member, key.kind == ConfigKind::Directory ? ADD_BACKSLASH(def.*member) : def.*member)
                << key.name;
          } else {
            EXPECT_EQ(read.*member, def.*member) << key.name;
          }
        },
        key.member);
  }
  EXPECT_EQ(read.QXPATH, ".\\");
  EXPECT_EQ(read.LOGPATH, ".\\");
}

}  // namespace
}  // namespace murvendi
