// The argument rules in their order, and every argument that fits none.

#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stop.h"
#include "platform/scratch_env.h"

namespace murvendi {
namespace {

// The tables fill this by position, so the field order is part of every expected row: swapping
// INSTMSG and FORCE here would still compile and silently change what the rows mean.
struct Parsed {
  bool INSTMSG, FORCE;
  std::uint16_t MURVSEK;
  std::string CFG_EXT;
};

// Runs GET_PARAMETER in a fresh ScratchEnv and also expects that accepted arguments print nothing.
// Stop is not caught here, so a refused argument fails the test that called this.
Parsed parse(const std::vector<std::string>& args) {
  ScratchEnv env;
  NightOptions options = GET_PARAMETER(env, args);
  EXPECT_TRUE(env.console.empty());
  return {options.INSTMSG, options.FORCE, options.MURVSEK, options.CFG_EXT};
}

// "+" sets both flags while "!" sets FORCE alone. A later sector or extension replaces an earlier
// one, so 17 .alt 23 gives sector 23 and ALT, and a lone "." gives an empty extension instead of
// CFG.
TEST(CommandLine, AcceptedArguments) {
  struct {
    std::vector<std::string> args;
    Parsed want;
  } cases[] = {
      {{}, {false, false, 0, "CFG"}},
      {{".ini"}, {false, false, 0, "INI"}},
      {{"."}, {false, false, 0, ""}},
      {{".Ab"}, {false, false, 0, "AB"}},
      {{"1"}, {false, false, 1, "CFG"}},
      {{"5000"}, {false, false, 5000, "CFG"}},
      {{"  42"}, {false, false, 42, "CFG"}},
      {{"+17"}, {false, false, 17, "CFG"}},
      {{"+"}, {true, true, 0, "CFG"}},
      {{"!"}, {false, true, 0, "CFG"}},
      {{"17", ".alt", "23"}, {false, false, 23, "ALT"}},
      {{"+", "+", "!", "!"}, {true, true, 0, "CFG"}},
      {{".a", "!", "300", ".b"}, {false, true, 300, "B"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The brackets make blanks and empty arguments visible in a failure message.
    for (const auto& a : c.args) shown += "[" + a + "]";
    Parsed p = parse(c.args);
    EXPECT_EQ(p.INSTMSG, c.want.INSTMSG) << shown;
    EXPECT_EQ(p.FORCE, c.want.FORCE) << shown;
    EXPECT_EQ(p.MURVSEK, c.want.MURVSEK) << shown;
    EXPECT_EQ(p.CFG_EXT, c.want.CFG_EXT) << shown;
  }
}

TEST(CommandLine, BadArgumentStopsWithTheTwoLines) {
  struct {
    std::vector<std::string> args;
    std::string bad;
  } cases[] = {
      {{"0"}, "0"},         {{"5001"}, "5001"}, {{"-3"}, "-3"},   {{"12a"}, "12a"},
      {{"70000"}, "70000"}, {{"x"}, "x"},       {{".conf"}, ".conf"}, {{"++"}, "++"},
      {{"!!"}, "!!"},       {{""}, ""},         {{"4294967297"}, "4294967297"},
      {{"+-5"}, "+-5"},     {{"7 "}, "7 "},     {{"!", "+", "0x10"}, "0x10"},
      {{"17", "bad", "23"}, "bad"},  // the first bad argument stops the run
  };
  for (const auto& [args, bad] : cases) {
    ScratchEnv env;
    // Stays -1 when no Stop is thrown, so a wrongly accepted argument fails the check for code 1
    // below.
    int code = -1;
    try {
      GET_PARAMETER(env, args);
    } catch (const Stop& s) {
      code = s.code;
    }
    EXPECT_EQ(code, 1) << "[" << bad << "]";
    // Comparing the whole console proves that one argument is reported and no more, and that it is
    // echoed as given, with the trailing blank of "7 " kept.
    EXPECT_EQ(env.console, (std::vector<std::string>{"Parameter-Error: Not a sectornumber - " + bad,
                                                     "Syntax: MURVENDI [.cfg-ext] [new-murvendi-sector] [+] [!]"}))
        << "[" << bad << "]";
  }
}

TEST(CommandLine, ParseLongint) {
  struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"0", true, 0},   {"-2147483648", true, -2147483647 - 1}, {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"-2147483649", false, 0}, {"  -7", true, -7}, {"+", false, 0},
      {"", false, 0},   {"1e3", false, 0}, {"7.5", false, 0}, {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t v = 12345;
    EXPECT_EQ(parse_longint(c.text, &v), c.ok) << c.text;
    // On a refusal only the return value is checked; what v holds then is left open.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace murvendi
