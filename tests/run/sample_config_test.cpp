// The documented sample configuration must stay in step with the reader:
// every key listed, each with its built-in default.

#include <gtest/gtest.h>

#include <set>

#include "run/config_reader.h"
#include "support/game_builder.h"
#include "text/format.h"

namespace murvendi {
namespace {

// The path starts from the source directory fixed at build time, so the test does not depend on
// the directory it is started in.
std::string sample_text() { return testing::read_file(std::string(MURVENDI_SOURCE_DIR) + "/sample/murvendi.cfg"); }

// The multiset keeps repeated keys, so a key listed twice gives a count of 2 and fails.
TEST(SampleConfig, ListsEveryKeyOnce) {
  std::string text = sample_text();
  std::multiset<std::string> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    // A last line without a newline ends at the end of the text; pos then moves past the size and
    // the loop stops.
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    // Without a semicolon find gives npos and the whole line is kept. A line "lowerlimit=5 ; note"
    // is cut before the semicolon and yields the key LOWERLIMIT.
    line = line.substr(0, line.find(';'));
    line = UPSTRING(STRIP(line));
    if (!line.empty()) keys.insert(line.substr(0, line.find('=')));
  }
  for (const char* key : PARSESTRINGS) EXPECT_EQ(keys.count(key), 1u) << key;
  // With every known key counted once, an equal total leaves no room for a key the reader does not
  // know.
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(MAXPARSE));
}

// Apart from the three fields set below, the Config starts with its defaults, so the comparisons
// show that the sample changes none of them. That no key is missing is for ListsEveryKeyOnce to
// show.
TEST(SampleConfig, ReadsBackAsTheDefaults) {
  Config read;
  read.QXPATH = "X";  // the sample must set these back to "."
  read.LOGPATH = "Y";
  read.MURVENDALPLANAM = "other";
  ConfigProblem p = parse_config_text(sample_text(), read);
  ASSERT_EQ(p.line, 0) << p.line_as_read << ": " << p.message;

  // The directories come back with their backslash.
  EXPECT_EQ(read.QXPATH, ".\\");
  EXPECT_EQ(read.LOGPATH, ".\\");
  // The comparison is with a fresh Config, not with literals, so a changed default calls for a
  // change in the sample and not in this test.
  const Config def;
  EXPECT_EQ(read.ACTIVATIONRATE, def.ACTIVATIONRATE);
  EXPECT_EQ(read.FIGHTERCREDITS, def.FIGHTERCREDITS);
  EXPECT_EQ(read.LOWERLIMIT, def.LOWERLIMIT);
  EXPECT_EQ(read.DOUBLECHANCEFAC, def.DOUBLECHANCEFAC);
  EXPECT_EQ(read.FIGHTERRATELOW, def.FIGHTERRATELOW);
  EXPECT_EQ(read.FIGHTERRATEHIGH, def.FIGHTERRATEHIGH);
  EXPECT_EQ(read.FIGHTERRATERAND, def.FIGHTERRATERAND);
  EXPECT_EQ(read.CREDITRATELOW, def.CREDITRATELOW);
  EXPECT_EQ(read.CREDITRATEHIGH, def.CREDITRATEHIGH);
  EXPECT_EQ(read.CREDITRATERAND, def.CREDITRATERAND);
  EXPECT_EQ(read.MURVREWARDCORB, def.MURVREWARDCORB);
  EXPECT_EQ(read.INCRNAVHAZ, def.INCRNAVHAZ);
  EXPECT_EQ(read.SHOWSTOLENAMNT, def.SHOWSTOLENAMNT);
  EXPECT_EQ(read.MURVENDALFIRATE, def.MURVENDALFIRATE);
  EXPECT_EQ(read.MURVENDALCRRATE, def.MURVENDALCRRATE);
  EXPECT_EQ(read.MURVENDALMINFIP, def.MURVENDALMINFIP);
  EXPECT_EQ(read.MURVENDALMINFIS, def.MURVENDALMINFIS);
  EXPECT_EQ(read.MURVENDALMINFUL, def.MURVENDALMINFUL);
  EXPECT_EQ(read.MURVENDALMINFUC, def.MURVENDALMINFUC);
  EXPECT_EQ(read.MURVENDALRANDOM, def.MURVENDALRANDOM);
  EXPECT_EQ(read.MURVENDALFISTYP, def.MURVENDALFISTYP);
  EXPECT_EQ(read.MURVENDALQATMOS, def.MURVENDALQATMOS);
  EXPECT_EQ(read.MURVENDALQSECT, def.MURVENDALQSECT);
  EXPECT_EQ(read.MURVENDALMILREA, def.MURVENDALMILREA);
  EXPECT_EQ(read.MURVENDALNAHARA, def.MURVENDALNAHARA);
  EXPECT_EQ(read.MURVENDALCITTYP, def.MURVENDALCITTYP);
  EXPECT_EQ(read.MURVENDALINTERD, def.MURVENDALINTERD);
  EXPECT_EQ(read.MURVENDALMINSHI, def.MURVENDALMINSHI);
  EXPECT_EQ(read.MURVENDALPLATYP, def.MURVENDALPLATYP);
  EXPECT_EQ(read.MURVENDALPLANAM, def.MURVENDALPLANAM);
  EXPECT_EQ(read.DESERTMINRATE, def.DESERTMINRATE);
  EXPECT_EQ(read.DESERTMINRATFIG, def.DESERTMINRATFIG);
  EXPECT_EQ(read.DESERTMAXRATFIG, def.DESERTMAXRATFIG);
  EXPECT_EQ(read.DESERTDOUBCHANC, def.DESERTDOUBCHANC);
}

}  // namespace
}  // namespace murvendi
