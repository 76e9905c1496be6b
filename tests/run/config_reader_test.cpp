// The configuration file: every error with its two lines, the edge cases of
// the reader, every key read from one file, and a missing file.

#include "run/config_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "base/stop.h"
#include "platform/scratch_env.h"
#include "run/run_main.h"
#include "support/config_values.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::TempDir;

// READ_CONFIG on a file beside a program in a fresh directory.
struct ReadResult {
  // Holds the code of the Stop that ended the reading.
  int stop = 0;  // 0: read through
  std::vector<std::string> console;
  Config cfg;
};

// Takes the way a real run takes: a file on disk, a Night and read_night_config. Console and
// settings are copied out because env and run end with this function, and they are copied after a
// Stop too, so a test can see what a failed reading left in the settings.
ReadResult read_config(const std::string& text) {
  TempDir dir;
  testing::write_file(dir.path() / "MURVENDI.CFG", text);
  ScratchEnv env;
  // The reader finds the configuration through this path, so it must name the directory that
  // MURVENDI.CFG was just written to.
  env.program = (dir.path() / "MURVENDI.EXE").string();
  murvendi::Night run(env);
  ReadResult r;
  try {
    read_night_config(run);
  } catch (const Stop& s) {
    r.stop = s.code;
  }
  r.console = env.console;
  r.cfg = run.cfg;
  return r;
}

Config parse_ok(const std::string& text) {
  Config cfg;
  ConfigProblem p = parse_config_text(text, cfg);
  EXPECT_EQ(p.line, 0) << text << " -> line " << p.line << ": " << p.message;
  return cfg;
}

// The 40-bit rounding of a positive double, ties away from zero, computed
// apart from the program's codec.
double real48_rounded(double v) {
  // For 33.3 frexp gives m = 0.5203125 and e = 6. Scaling m by 2^40, adding a half and flooring
  // rounds it to 40 bits, and scaling by 2^(6-40) puts it back, so the result is a multiple of
  // 2^-34. The floor rounds ties away from zero for positive values only.
  int e = 0;
  double m = std::frexp(v, &e);  // [0.5, 1)
  return std::ldexp(std::floor(std::ldexp(m, 40) + 0.5), e - 40);
}

// The rows show the order of the checks: a missing '=', then the keyword, then the form of the
// value, then its range. The reported line has its comment cut off but keeps the blank before the
// semicolon. INF counts as no number, while 1E400 is well formed and fails on range.
TEST(ConfigReader, ErrorsGiveTheLineAndTheMessage) {
  struct Case {
    std::string text;
    std::string first_line;
    const char* message;
  } cases[] = {
      {"; comment\n\nFOO\n", "Error Line 3: FOO", "No '=' found!"},
      {"QXPATH=.\r\nnothing here ; really\r\n", "Error Line 2: nothing here ", "No '=' found!"},
      {"MaxFighters = 10 ; not ours\n", "Error Line 1: MaxFighters = 10 ", "Keyword invalid!"},
      {"=5\n", "Error Line 1: =5", "Keyword invalid!"},
      {"ACTIVATIONRATES=5\n", "Error Line 1: ACTIVATIONRATES=5", "Keyword invalid!"},
      {"INCRNAVHAZ=7.5\n", "Error Line 1: INCRNAVHAZ=7.5", "Value not a number!"},
      {"INCRNAVHAZ=\n", "Error Line 1: INCRNAVHAZ=", "Value not a number!"},
      {"MurvRewardCorb=99999999999\n", "Error Line 1: MurvRewardCorb=99999999999", "Value not a number!"},
      {"FIGHTERCREDITS=abc\n", "Error Line 1: FIGHTERCREDITS=abc", "Value not a number!"},
      {"FIGHTERCREDITS=0x10\n", "Error Line 1: FIGHTERCREDITS=0x10", "Value not a number!"},
      {"FIGHTERCREDITS=INF\n", "Error Line 1: FIGHTERCREDITS=INF", "Value not a number!"},
      {"LOWERLIMIT=1E\n", "Error Line 1: LOWERLIMIT=1E", "Value not a number!"},
      {"MURVENDALCITTYP=1\n", "Error Line 1: MURVENDALCITTYP=1", "Value out of range!"},
      {"MURVENDALCITTYP=8\n", "Error Line 1: MURVENDALCITTYP=8", "Value out of range!"},
      {"FIGHTERCREDITS=0.5\n", "Error Line 1: FIGHTERCREDITS=0.5", "Value out of range!"},
      {"ACTIVATIONRATE=100.01\n", "Error Line 1: ACTIVATIONRATE=100.01", "Value out of range!"},
      {"ACTIVATIONRATE=0.99\n", "Error Line 1: ACTIVATIONRATE=0.99", "Value out of range!"},
      {"LOWERLIMIT=1E11\n", "Error Line 1: LOWERLIMIT=1E11", "Value out of range!"},
      {"LOWERLIMIT=1E400\n", "Error Line 1: LOWERLIMIT=1E400", "Value out of range!"},
      {"FIGHTERCREDITS=1E-400\n", "Error Line 1: FIGHTERCREDITS=1E-400", "Value out of range!"},
      {"MURVREWARDCORB=-1\n", "Error Line 1: MURVREWARDCORB=-1", "Value out of range!"},
      {"MURVENDALFISTYP=3\n", "Error Line 1: MURVENDALFISTYP=3", "Value out of range!"},
      {"MURVENDALPLATYP=7\n", "Error Line 1: MURVENDALPLATYP=7", "Value out of range!"},
      {"DESERTMINRATFIG=0\n", "Error Line 1: DESERTMINRATFIG=0", "Value out of range!"},
      {"DESERTMAXRATFIG=100000001\n", "Error Line 1: DESERTMAXRATFIG=100000001", "Value out of range!"},
      {"DESERTDOUBCHANC=1.69\n", "Error Line 1: DESERTDOUBCHANC=1.69", "Value out of range!"},
      {"SHOWSTOLENAMNT=YES\n", "Error Line 1: SHOWSTOLENAMNT=YES", "Invalid Value, not 'Y' or 'N'!"},
      {"SHOWSTOLENAMNT=NO\n", "Error Line 1: SHOWSTOLENAMNT=NO", "Invalid Value, not 'Y' or 'N'!"},
      {"MURVENDALINTERD=1\n", "Error Line 1: MURVENDALINTERD=1", "Invalid Value, not 'Y' or 'N'!"},
      {"MURVENDALINTERD=0\n", "Error Line 1: MURVENDALINTERD=0", "Invalid Value, not 'Y' or 'N'!"},
      {"MURVENDALINTERD=\n", "Error Line 1: MURVENDALINTERD=", "Invalid Value, not 'Y' or 'N'!"},
      // Blanks and tabs of the line as read are kept in the report.
      {"  \tIncrNavHaz =  x ; c\n", "Error Line 1:   \tIncrNavHaz =  x ", "Value not a number!"},
      // Every physical line counts, the skipped ones included.
      {"\n; a\n   \nACTIVATIONRATE=50\n\nBAD\n", "Error Line 6: BAD", "No '=' found!"},
      // A line over 255 characters is reported with its first 255.
      {std::string(300, 'X') + "\n", "Error Line 1: " + std::string(255, 'X'), "No '=' found!"},
      {";" + std::string(299, 'Y') + "\nINCRNAVHAZ=x\n", "Error Line 2: INCRNAVHAZ=x", "Value not a number!"},
  };
  for (const auto& c : cases) {
    ReadResult r = read_config(c.text);
    EXPECT_EQ(r.stop, 1) << c.first_line;
    ASSERT_EQ(r.console.size(), 3u) << c.first_line;
    EXPECT_EQ(r.console[1], c.first_line);
    EXPECT_EQ(r.console[2], c.message) << c.first_line;
  }
}

// Every key with a range takes both its ends, into its own setting, and
// refuses a value just outside either.
TEST(ConfigReader, EveryRangedKeyTakesBothEndsAndNothingBeyond) {
  // Whole numbers take no exponent.
  auto text = [](double v) {
    // Shortest-form printing may pick an exponent, such as 1e+05 for 100000, which a whole-number
    // key would refuse as not a number. The 1e15 limit keeps the cast well within long long.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[40];
    // to_chars writes no terminating zero, so the string is built from its end pointer. The digits
    // read back to the same double, which the exact comparisons below rely on.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  auto setting = [](const Config& c, const ConfigKey& key) { return testing::numeric_setting(c, key); };
  int ranged = 0;
  for (const ConfigKey& key : PARSESTRINGS) {
    // Keys of other kinds, such as paths, names and Y/N switches, have no numeric range to try.
    if (key.kind != ConfigKind::Whole && key.kind != ConfigKind::Real && key.kind != ConfigKind::Real48) continue;
    ++ranged;
    const std::string name = key.name;
    EXPECT_EQ(setting(parse_ok(name + "=" + text(key.high) + "\n"), key), key.high) << name;
    // DESERTMAXRATFIG at its low end is raised above DESERTMINRATFIG.
    if (name != "DESERTMAXRATFIG") {
      EXPECT_EQ(setting(parse_ok(name + "=" + text(key.low) + "\n"), key), key.low) << name;
    }
    // A real's step is half its low end plus 0.01: a low end of 1 gives 0.51, so 0.49 is tried,
    // still positive and below the range. The added 0.01 keeps the step above zero when the low
    // end is 0, where -0.01 is tried.
    const double step = key.kind == ConfigKind::Whole ? 1 : key.low / 2 + 0.01;
    for (double outside : {key.low - step, key.high + step}) {
      Config cfg;
      ConfigProblem p = parse_config_text(name + "=" + text(outside) + "\n", cfg);
      EXPECT_EQ(p.message, "Value out of range!") << name << "=" << text(outside);
    }
  }
  // Guards the loop itself: without the count, keys dropped from the table or given another kind
  // would go untested unnoticed. Adding or removing a ranged key means changing this number.
  EXPECT_EQ(ranged, 31);
}

TEST(ConfigReader, FirstErrorWinsAndNothingReadIsUsed) {
  ReadResult r = read_config("ACTIVATIONRATE=50\nINCRNAVHAZ=x\nFOO\n");
  EXPECT_EQ(r.stop, 1);
  EXPECT_EQ(r.console.back(), "Value not a number!");
  EXPECT_EQ(r.cfg.ACTIVATIONRATE, 80);
  EXPECT_EQ(r.cfg.LOGPATH, ".");
}

TEST(ConfigReader, ConsoleLinesAndLogName) {
  TempDir dir;
  testing::write_file(dir.path() / "MURVENDI.CFG", "QXPATH=c:\\game\nLOGPATH=d:\\logs\\\n");
  ScratchEnv env;
  env.program = (dir.path() / "MURVENDI.EXE").string();
  murvendi::Night run(env);
  read_night_config(run);
  EXPECT_EQ(env.console, (std::vector<std::string>{
                             "Reading MURVENDI-Configuration: " + (dir.path() / "MURVENDI.CFG").string(),
                             "QxPath:  C:\\GAME\\",
                             "LogPath: D:\\LOGS\\",
                         }));
  EXPECT_EQ(run.cfg.QXPATH, "C:\\GAME\\");
  EXPECT_EQ(run.log.LOGPATH, "D:\\LOGS\\MURVENDI.LOG");
}

TEST(ConfigReader, DefaultsWithoutKeys) {
  for (const char* text : {"", "; only a comment\r\n\r\n   \t\r\n;QXPATH=X\r\n"}) {
    ReadResult r = read_config(text);
    EXPECT_EQ(r.stop, 0);
    EXPECT_EQ(r.cfg.QXPATH, ".\\");
    EXPECT_EQ(r.cfg.LOGPATH, ".\\MURVENDI.LOG");
    EXPECT_EQ(r.cfg.ACTIVATIONRATE, 80);
    EXPECT_EQ(r.cfg.MURVENDALPLANAM, "Murvendal");
    EXPECT_EQ(r.cfg.DESERTMAXRATFIG, 500000);
    // The announcement and the two path lines, the same number as after an error, so only stop
    // tells the two outcomes apart.
    EXPECT_EQ(r.console.size(), 3u);
  }
}

// Each row parses a text of its own, so no setting carries over from one to the next.
TEST(ConfigReader, EdgeCases) {
  EXPECT_EQ(parse_ok("activationrate = 50 ; half of the days\n").ACTIVATIONRATE, 50);
  EXPECT_EQ(parse_ok("QXPATH=c:\\game\n").QXPATH, "C:\\GAME\\");
  // The backslash is added even to an empty path.
  EXPECT_EQ(parse_ok("QXPATH=\n").QXPATH, "\\");
  EXPECT_EQ(parse_ok("LOGPATH= \n").LOGPATH, "\\");
  // Only the first '=' separates key from value; later ones belong to the value.
  EXPECT_EQ(parse_ok("QXPATH==X\n").QXPATH, "=X\\");
  // Paths lose inner blanks and are put in capitals, unlike the planet name below, which keeps its
  // case and inner blanks and loses only those at its ends.
  EXPECT_EQ(parse_ok("QXPATH=a b\\\n").QXPATH, "AB\\");
  EXPECT_EQ(parse_ok("MURVENDALPLANAM =   Murvendal  Prime  ; home\n").MURVENDALPLANAM, "Murvendal  Prime");
  EXPECT_EQ(parse_ok("MurvendalPlanam=Kzar=Home\n").MURVENDALPLANAM, "Kzar=Home");
  EXPECT_EQ(parse_ok("MURVENDALPLANAM=Dark\tStar\r\n").MURVENDALPLANAM, "DarkStar");
  EXPECT_EQ(parse_ok("MURVENDALPLANAM=\n").MURVENDALPLANAM, "");
  EXPECT_FALSE(parse_ok("showstolenamnt=n\n").SHOWSTOLENAMNT);
  // The second line must turn the switch back on, which also shows that a lower-case y and blanks
  // around '=' are accepted.
  EXPECT_TRUE(parse_ok("SHOWSTOLENAMNT=N\nSHOWSTOLENAMNT = y\n").SHOWSTOLENAMNT);
  EXPECT_FALSE(parse_ok("MURVENDALINTERD=n\n").MURVENDALINTERD);
  EXPECT_EQ(parse_ok("MURVENDALCITTYP=2\n").MURVENDALCITTYP, 2);
  EXPECT_EQ(parse_ok("FIGHTERCREDITS=1E3\n").FIGHTERCREDITS, 1000);
  EXPECT_EQ(parse_ok("FIGHTERCREDITS=+2.5e+2\n").FIGHTERCREDITS, 250);
  // Blanks inside a number are dropped, so grouped digits read as one value.
  EXPECT_EQ(parse_ok("LOWERLIMIT = 31 000 000\n").LOWERLIMIT, 31000000);
  EXPECT_EQ(parse_ok("INCRNAVHAZ=\t9\n").INCRNAVHAZ, 9);
  EXPECT_EQ(parse_ok("INCRNAVHAZ=+9\n").INCRNAVHAZ, 9);
  // Range ends are included.
  EXPECT_EQ(parse_ok("ACTIVATIONRATE=1\n").ACTIVATIONRATE, 1);
  EXPECT_EQ(parse_ok("ACTIVATIONRATE=100\n").ACTIVATIONRATE, 100);
  EXPECT_EQ(parse_ok("LOWERLIMIT=10000000000\n").LOWERLIMIT, 1e10);
  EXPECT_EQ(parse_ok("DESERTDOUBCHANC=1.7\n").DESERTDOUBCHANC, 1.7);
  EXPECT_EQ(parse_ok("MURVENDALMINFUL=0\n").MURVENDALMINFUL, 0);
  // Beyond a double: too large is out of range, too small reads as zero.
  EXPECT_EQ(parse_ok("MURVENDALMINFUL=1E-400\n").MURVENDALMINFUL, 0);
  // The later of two lines counts.
  EXPECT_EQ(parse_ok("INCRNAVHAZ=3\nINCRNAVHAZ=4\n").INCRNAVHAZ, 4);
}

// When the high figure is not above the low one, it becomes the low one plus 1. Here the default
// high of 500000 lies below 600000 and turns into 600001; 7000 with 7000 gives 7001, and 7000 with
// 7001 is left alone. The low figure never moves.
TEST(ConfigReader, DesertFigureCorrection) {
  Config a = parse_ok("DESERTMINRATFIG=600000\n");
  EXPECT_EQ(a.DESERTMINRATFIG, 600000);
  EXPECT_EQ(a.DESERTMAXRATFIG, 600001);
  Config b = parse_ok("DESERTMINRATFIG=7000\nDESERTMAXRATFIG=7000\n");
  EXPECT_EQ(b.DESERTMAXRATFIG, 7001);
  // 100000001 written in the file is refused as out of range, yet the correction may produce it,
  // so code using the setting can meet a value one above the key's range.
  Config c = parse_ok("DESERTMINRATFIG=100000000\n");
  EXPECT_EQ(c.DESERTMAXRATFIG, 100000001);  // the correction is not range-checked
  Config d = parse_ok("DESERTMINRATFIG=7000\nDESERTMAXRATFIG=7001\n");
  EXPECT_EQ(d.DESERTMAXRATFIG, 7001);
  Config e = parse_ok("DESERTMAXRATFIG=9\n");  // below the default low figure
  EXPECT_EQ(e.DESERTMINRATFIG, 10000);
  EXPECT_EQ(e.DESERTMAXRATFIG, 10001);
}

// The mark is split off into its own literal because a hex escape takes in every hex digit that
// follows: joined up, the F of FOO, the 0 and the A of ACTIVATIONRATE would become part of the
// character.
TEST(ConfigReader, EndOfFileMark) {
  // Nothing after the mark is read, not even the rest of its line.
  EXPECT_EQ(parse_ok("ACTIVATIONRATE=50\r\n\x1a" "FOO\r\nBAR\r\n").ACTIVATIONRATE, 50);
  // Gives 50 and not 500: the digit after the mark is not joined to the value.
  EXPECT_EQ(parse_ok("ACTIVATIONRATE=50\x1a" "0\r\n").ACTIVATIONRATE, 50);
  EXPECT_EQ(parse_ok("\x1a" "ACTIVATIONRATE=50\n").ACTIVATIONRATE, 80);
}

TEST(ConfigReader, LongLinesKeepTheirFirst255Characters) {
  // 7 + 248 = 255 characters survive; the rest of the line is skipped.
  std::string a(248, 'A');
  // INCRNAVHAZ on the next line shows that the overflow is skipped up to the line end. Were it
  // taken as a line of its own, the Bs would fail for want of an '='. In the row after this, 12 +
  // 243 characters fill the 255, so the 6 is lost; since blanks in numbers are dropped, keeping it
  // would give 56.
  EXPECT_EQ(parse_ok("QXPATH=" + a + "BBBBBBBBBB\nINCRNAVHAZ=5\n").QXPATH, a + "\\");
  // A comment beyond the cut does not matter; a value beyond it is lost.
  EXPECT_EQ(parse_ok("INCRNAVHAZ=5" + std::string(243, ' ') + "6; x\n").INCRNAVHAZ, 5);
  // The key and '=' take 16 characters, which leaves 239 for the name; the four q's fall beyond
  // the cut.
  Config c = parse_ok("MURVENDALPLANAM=" + std::string(239, 'p') + "qqqq\n");
  EXPECT_EQ(c.MURVENDALPLANAM, std::string(239, 'p'));
}

TEST(ConfigReader, ActivationRateIsASixByteReal) {
  double v = parse_ok("ACTIVATIONRATE=33.3\n").ACTIVATIONRATE;
  // 33.3 has no exact 40-bit form, so this fails if the setting is ever kept at full double
  // precision.
  EXPECT_NE(v, 33.3);
  EXPECT_EQ(v, real48_rounded(33.3));
  // The other reals keep their full double precision.
  EXPECT_EQ(parse_ok("FIGHTERCREDITS=33.3\n").FIGHTERCREDITS, 33.3);
}

// Gives every key a value in a single file, so a key that writes into another's setting, or
// disturbs one already read, shows up in the checks below.
TEST(ConfigReader, EveryKeyFromOneFile) {
  const std::string text =
      "QXPATH=/bbs/Game\r\n"
      "LOGPATH=/var/Log/\r\n"
      "ACTIVATIONRATE=55.5\r\n"
      "FIGHTERCREDITS=300\r\n"
      "LOWERLIMIT=5000000\r\n"
      "DOUBLECHANCEFAC=3.5\r\n"
      "FIGHTERRATELOW=11\r\n"
      "FIGHTERRATEHIGH=22\r\n"
      "FIGHTERRATERAND=3.3\r\n"
      "CREDITRATELOW=12\r\n"
      "CREDITRATEHIGH=24\r\n"
      "CREDITRATERAND=4.4\r\n"
      "MURVREWARDCORB=1000\r\n"
      "INCRNAVHAZ=100\r\n"
      "SHOWSTOLENAMNT=N\r\n"
      "MURVENDALFIRATE=12.5\r\n"
      "MURVENDALCRRATE=8.5\r\n"
      "MURVENDALMINFIP=200000\r\n"
      "MURVENDALMINFIS=900000\r\n"
      "MURVENDALMINFUL=190000\r\n"
      "MURVENDALMINFUC=2800\r\n"
      "MURVENDALRANDOM=15\r\n"
      "MURVENDALFISTYP=2\r\n"
      "MURVENDALQATMOS=40\r\n"
      "MURVENDALQSECT=20\r\n"
      "MURVENDALMILREA=6\r\n"
      "MURVENDALNAHARA=9\r\n"
      "MURVENDALCITTYP=5\r\n"
      "MURVENDALINTERD=N\r\n"
      "MURVENDALMINSHI=14000\r\n"
      "MURVENDALPLATYP=6\r\n"
      "MURVENDALPLANAM=  New Home  \r\n"
      "DESERTMINRATE=25\r\n"
      "DESERTMINRATFIG=20000\r\n"
      "DESERTMAXRATFIG=600000\r\n"
      "DESERTDOUBCHANC=12\r\n";
  ReadResult r = read_config(text);
  // The size test keeps the message from indexing a console that is too short; on an error it
  // shows the reported line and its reason.
  ASSERT_EQ(r.stop, 0) << (r.console.size() > 2 ? r.console[1] + " " + r.console[2] : "");
  const Config& c = r.cfg;
  // A forward slash is not taken for a path end: the backslash is added after /BBS/GAME, and even
  // after the closing slash of /VAR/LOG/ in the next check.
  EXPECT_EQ(c.QXPATH, "/BBS/GAME\\");
  EXPECT_EQ(c.LOGPATH, "/VAR/LOG/\\MURVENDI.LOG");
  // 55.5 fits exactly into 40 bits, so it compares equal here although this setting is rounded.
  EXPECT_EQ(c.ACTIVATIONRATE, 55.5);
  EXPECT_EQ(c.FIGHTERCREDITS, 300);
  EXPECT_EQ(c.LOWERLIMIT, 5000000);
  EXPECT_EQ(c.DOUBLECHANCEFAC, 3.5);
  EXPECT_EQ(c.FIGHTERRATELOW, 11);
  EXPECT_EQ(c.FIGHTERRATEHIGH, 22);
  EXPECT_EQ(c.FIGHTERRATERAND, 3.3);
  EXPECT_EQ(c.CREDITRATELOW, 12);
  EXPECT_EQ(c.CREDITRATEHIGH, 24);
  EXPECT_EQ(c.CREDITRATERAND, 4.4);
  EXPECT_EQ(c.MURVREWARDCORB, 1000);
  EXPECT_EQ(c.INCRNAVHAZ, 100);
  EXPECT_FALSE(c.SHOWSTOLENAMNT);
  EXPECT_EQ(c.MURVENDALFIRATE, 12.5);
  EXPECT_EQ(c.MURVENDALCRRATE, 8.5);
  EXPECT_EQ(c.MURVENDALMINFIP, 200000);
  EXPECT_EQ(c.MURVENDALMINFIS, 900000);
  EXPECT_EQ(c.MURVENDALMINFUL, 190000);
  EXPECT_EQ(c.MURVENDALMINFUC, 2800);
  EXPECT_EQ(c.MURVENDALRANDOM, 15);
  EXPECT_EQ(c.MURVENDALFISTYP, 2);
  EXPECT_EQ(c.MURVENDALQATMOS, 40);
  EXPECT_EQ(c.MURVENDALQSECT, 20);
  EXPECT_EQ(c.MURVENDALMILREA, 6);
  EXPECT_EQ(c.MURVENDALNAHARA, 9);
  EXPECT_EQ(c.MURVENDALCITTYP, 5);
  EXPECT_FALSE(c.MURVENDALINTERD);
  EXPECT_EQ(c.MURVENDALMINSHI, 14000);
  EXPECT_EQ(c.MURVENDALPLATYP, 6);
  EXPECT_EQ(c.MURVENDALPLANAM, "New Home");
  EXPECT_EQ(c.DESERTMINRATE, 25);
  EXPECT_EQ(c.DESERTMINRATFIG, 20000);
  EXPECT_EQ(c.DESERTMAXRATFIG, 600000);
  EXPECT_EQ(c.DESERTDOUBCHANC, 12);
}

TEST(ConfigReader, BadLineStopsTheRunBeforeAnythingIsWritten) {
  TempDir root;
  testing::NightSetup setup;
  setup.config_lines = "LOWERLIMIT=lots\r\n";
  setup.create_log = false;
  testing::NightResult r = testing::run_night_in(root.path(), setup);
  EXPECT_EQ(r.exit_code, 1);
  // A night prints one line ahead of the announcement, so the error lines stand at 2 and 3 here,
  // one further than in read_config.
  ASSERT_EQ(r.console.size(), 4u);
  EXPECT_EQ(r.console[2], "Error Line 3: LOWERLIMIT=lots");
  EXPECT_EQ(r.console[3], "Value not a number!");
  EXPECT_FALSE(testing::fs::exists(root.path() / "MURVENDI.LOG"));
}

TEST(ConfigReader, MissingFileIsRuntimeError2) {
  TempDir root;
  testing::NightSetup setup;
  setup.write_config = false;
  setup.create_log = false;
  testing::NightResult r = testing::run_night_in(root.path(), setup);
  // The exit code is the number of the runtime error, here 2 and in the next test 5.
  EXPECT_EQ(r.exit_code, 2);
  ASSERT_EQ(r.console.size(), 3u);
  EXPECT_EQ(r.console[1], "Reading MURVENDI-Configuration: " + (root.path() / "MURVENDI.CFG").string());
  // rfind with position 0 matches only at the start, so this tests a prefix; the rest of the
  // message is left open apart from the file name checked next.
  EXPECT_EQ(r.console[2].rfind("Runtime error 002: ", 0), 0u) << r.console[2];
  EXPECT_NE(r.console[2].find("MURVENDI.CFG"), std::string::npos);
  EXPECT_FALSE(testing::fs::exists(root.path() / "MURVENDI.LOG"));
}

TEST(ConfigReader, DirectoryInPlaceOfTheFileIsRuntimeError5) {
  TempDir root;
  testing::fs::create_directory(root.path() / "MURVENDI.CFG");
  testing::NightSetup setup;
  // The directory already holds the configuration's name, so the setup must not try to write a
  // file there.
  setup.write_config = false;
  testing::NightResult r = testing::run_night_in(root.path(), setup);
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.console.back().rfind("Runtime error 005: ", 0), 0u) << r.console.back();
}

}  // namespace
}  // namespace murvendi
