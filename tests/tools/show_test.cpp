// The record viewer: records built here, printed as text and as JSON,
// checked field by field against the bytes they came from; the message
// files as lines; the owner and sender codes in words; and its errors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "hostdata/layouts.h"
#include "command/json.h"
#include "mini_json.h"
#include "gamefiles/record_text.h"
#include "gamefiles/show.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::fs::path;
using testing::Game;
using testing::TempDir;

struct Shown {
  int code;
  std::string out, err;
};

// A text with a quote, a backslash and two bytes that are not printable.
constexpr char kOddText[] = "A \"quoted\" \\ caf\xE9\x01";
std::string odd_text() { return std::string(kOddText, sizeof kOddText - 1); }

// Runs the command in-process with both streams captured. The arguments begin with the game
// directory. The exit code is 0 for success, 1 for a problem with the files and 2 for a wrong
// command line.
Shown show(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = tools::show_command(args, out, err);
  return {code, out.str(), err.str()};
}

// Three sectors with every kind of owner and a text that needs escaping,
// two players, two planets, a race ship, two news lines and three message
// lines.
Game viewer_game() {
  Game g = testing::basic_game(3);
  SECTDATA& s2 = g.sector(2);
  s2.NEBULA.set(odd_text());
  s2.FIGHTERS = 1234;
  // Corporations count down from 65525, so number 3 is stored as 65526 - 3 = 65523.
  s2.FOWNER = corporation_code(3);
  s2.MOWNER = M_MERCENARY;
  s2.FTYPE = F_TOLL;
  // 0.1 has no exact form in the 6-byte real, so it shows whether the viewer prints the stored
  // value or a rounded one.
  s2.TOLLCREDITS.set(0.1);
  // One nonzero byte is enough to have the whole block printed in hex instead of as a count of
  // zero bytes.
  s2.NULL1[2] = 0xAB;
  SECTDATA& s3 = g.sector(3);
  s3.FIGHTERS = -5;
  s3.FOWNER = 65531;  // special owner -5
  s3.MOWNER = 7;
  g.sector(1).FOWNER = M_MURVENDI;
  g.sector(1).FIGHTERS = 850000;

  USERDATA& u = g.user(1);
  u.GAMENAME.set("Ana Voss");
  u.CREDITS.set(123456789.0);
  u.GALABANK = 2.5e-5;
  u.LOCATION = 2;
  u.ACTIVE = 1;
  u.ALIGNMENT = -300;
  g.user(2).GAMENAME.set("Boris Kettle");

  PLANDATA& p = g.planet(1);
  p.PLANNAME.set("Murvendal");
  p.OWNER = M_MURVENDI;
  p.CITLEVEL = 7;
  p.CREDITS = 1e9;
  p.ACTIVE = 1;
  p.LOCATION = 1;
  g.planet(2).OWNER = 0;

  MESSDATA m = zeroed<MESSDATA>();
  m.MESSAGE.set("~1The Murvendi~6 reinvaded~2 Murvendal");
  m.TIME.set("03:15:42 AM");
  m.DATE.set("12/22/38");
  g.news.push_back(m);
  // push_back copied the first line, so m can be reused, and this line keeps the time and date but
  // has no text. The messages below work the same way: the second keeps recipient 7 from the
  // first.
  m.MESSAGE.set("");
  g.news.push_back(m);

  PMESSDATA pm = zeroed<PMESSDATA>();
  pm.MESSAGE.set("~5Your deployed fighters in ~22~5 deserted to the Murvendi!");
  pm.TTO = 7;
  pm.TFROM = M_FEDERATION;
  pm.TIME.set("03:15:42 AM");
  pm.DATE.set("12/22/38");
  g.messages.push_back(pm);
  pm.MESSAGE.set("~5and the rest.");
  pm.TFROM = M_CONTINUE;
  g.messages.push_back(pm);
  pm.MESSAGE.set("line");
  pm.TTO = M_MURVENDI;
  pm.TFROM = M_SHIPB_COMP;
  g.messages.push_back(pm);
  return g;
}

// The text output as record number -> field name -> value text.
std::map<std::uint64_t, std::vector<std::pair<std::string, std::string>>> parse_text(const std::string& text) {
  std::map<std::uint64_t, std::vector<std::pair<std::string, std::string>>> records;
  std::istringstream in(text);
  std::string line;
  std::uint64_t current = 0;
  bool in_record = false;
  while (std::getline(in, line)) {
    if (line.rfind("record ", 0) == 0) {
      current = std::stoull(line.substr(7));
      // Naming the entry creates it, so a record printed without any fields still counts in the
      // size of the result.
      records[current];
      in_record = true;
    } else if (in_record && line.rfind("  ", 0) == 0) {
      // The search starts past the two-space indent. The value runs from the first character after
      // the padding to the end of the line, so "  FOWNER   65523  (corporation 3)" gives the name
      // FOWNER and the value "65523  (corporation 3)", inner spaces kept.
      std::size_t name_end = line.find(' ', 2);
      std::size_t value_at = line.find_first_not_of(' ', name_end);
      records[current].emplace_back(line.substr(2, name_end - 2), line.substr(value_at));
    }
  }
  return records;
}

// Views a record as raw bytes, which C++ permits through unsigned char. Nothing is copied, so the
// pointer is good only while the record stays where it is.
template <class R>
const unsigned char* bytes_of(const R& r) {
  return reinterpret_cast<const unsigned char*>(&r);
}

TEST(Show, SectorsAsTextEveryFieldByItsName) {
  TempDir dir;
  Game g = viewer_game();
  testing::write_game(dir.path(), g);
  Shown s = show({dir.path().string(), "sectors"});
  ASSERT_EQ(s.code, 0) << s.err;
  EXPECT_EQ(s.err, "");
  auto records = parse_text(s.out);
  ASSERT_EQ(records.size(), 3u);  // record 0 is not shown with "all"
  const RecordInfo& info = *record_info_for_file(QXSECT_DAT);
  // Fields must come in the layout's order, which parse_text keeps. The maps built afterwards lose
  // that order and serve for lookup by name.
  for (std::uint64_t n = 1; n <= 3; ++n) {
    const auto& fields = records[n];
    ASSERT_EQ(fields.size(), info.fields.size()) << "record " << n;
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].first, info.fields[i].name);
  }
  std::map<std::string, std::string> s2(records[2].begin(), records[2].end());
  // The text form escapes the quotes and writes unprintable bytes in hex, but leaves the lone
  // backslash single. JSON doubles it, so the two forms need separate expectations.
  EXPECT_EQ(s2["NEBULA"], "\"A \\\"quoted\\\" \\ caf\\xE9\\x01\"");
  EXPECT_EQ(s2["BEACON"], "\"\"");
  EXPECT_EQ(s2["WARP1"], "3");
  EXPECT_EQ(s2["WARP2"], "1");
  EXPECT_EQ(s2["WARP3"], "0");
  EXPECT_EQ(s2["FIGHTERS"], "1234");
  EXPECT_EQ(s2["FOWNER"], "65523  (corporation 3)");
  EXPECT_EQ(s2["MOWNER"], "65534  (mercenary)");
  EXPECT_EQ(s2["FTYPE"], "1");
  EXPECT_EQ(s2["TOLLCREDITS"], "0.10000000000002274");  // the 6-byte real exactly
  EXPECT_EQ(s2["NULL1"], "0000AB000000");
  EXPECT_EQ(s2["NULL2"], "(6 zero bytes)");
  std::map<std::string, std::string> s3(records[3].begin(), records[3].end());
  EXPECT_EQ(s3["FIGHTERS"], "-5");
  EXPECT_EQ(s3["FOWNER"], "65531  (special owner -5)");
  EXPECT_EQ(s3["MOWNER"], "7  (player 7)");
  std::map<std::string, std::string> s1(records[1].begin(), records[1].end());
  EXPECT_EQ(s1["FOWNER"], "65535  (Murvendi)");
}

TEST(Show, OneRecordARangeAndRecord0) {
  TempDir dir;
  testing::write_game(dir.path(), viewer_game());
  auto one = parse_text(show({dir.path().string(), "users", "1"}).out);
  ASSERT_EQ(one.size(), 1u);
  std::map<std::string, std::string> u(one[1].begin(), one[1].end());
  EXPECT_EQ(u["GAMENAME"], "\"Ana Voss\"");
  EXPECT_EQ(u["CREDITS"], "123456789");
  // Small reals are written out in digits, without the exponent.
  EXPECT_EQ(u["GALABANK"], "0.000025");
  EXPECT_EQ(u["ALIGNMENT"], "-300");
  EXPECT_EQ(u["TRAVELS"], "(625 zero bytes)");

  // Record 0 is left out by default but is shown when the range names it.
  auto range = parse_text(show({dir.path().string(), "sectors", "0-1"}).out);
  EXPECT_EQ(range.size(), 2u);
  EXPECT_EQ(range.count(0), 1u);

  // The configuration is a single record with number 0, so here the default does show it.
  auto config = parse_text(show({dir.path().string(), "config"}).out);
  ASSERT_EQ(config.size(), 1u);
  std::map<std::string, std::string> c(config[0].begin(), config[0].end());
  EXPECT_EQ(c["MAXSECTORS"], "3");
  EXPECT_EQ(c["MURVENDAL"], "1");
  EXPECT_EQ(c["BBSNAME"], "\"Test Board\"");
}

TEST(Show, MessageFilesAsLines) {
  TempDir dir;
  testing::write_game(dir.path(), viewer_game());
  Shown news = show({dir.path().string(), "news"});
  ASSERT_EQ(news.code, 0) << news.err;
  // The newline at both ends pins down the whole line. Codes such as ~1 and ~6 must come through
  // as stored.
  EXPECT_NE(news.out.find("\n#0  03:15:42 AM 12/22/38  ~1The Murvendi~6 reinvaded~2 Murvendal\n"), std::string::npos)
      << news.out;
  // An empty text leaves the two separating spaces at the end of the line; the line itself is not
  // dropped.
  EXPECT_NE(news.out.find("\n#1  03:15:42 AM 12/22/38  \n"), std::string::npos) << news.out;

  Shown msgs = show({dir.path().string(), "messages"});
  ASSERT_EQ(msgs.code, 0) << msgs.err;
  EXPECT_NE(msgs.out.find("\n#0  03:15:42 AM 12/22/38  to player 7 from Federation: ~5Your deployed fighters in "
                          "~22~5 deserted to the Murvendi!\n"),
            std::string::npos)
      << msgs.out;
  EXPECT_NE(msgs.out.find("\n#1  03:15:42 AM 12/22/38  to player 7 (continued): ~5and the rest.\n"), std::string::npos)
      << msgs.out;
  EXPECT_NE(msgs.out.find("\n#2  03:15:42 AM 12/22/38  to Murvendi from board computer: line\n"), std::string::npos)
      << msgs.out;

  Shown one = show({dir.path().string(), "messages", "1"});
  EXPECT_EQ(one.out.find("#0"), std::string::npos);
  EXPECT_NE(one.out.find("#1"), std::string::npos);
}

// The JSON of a file read back and compared with the records' bytes, field
// by field, for every kind of field.
template <class R>
void expect_json_matches(const std::string& text, const char* file, const std::vector<R>& records,
                         std::size_t first) {
  SCOPED_TRACE(file);
  // char may be signed; without the cast a byte such as 0xE9 would be negative and pass as below
  // 0x80.
  for (char ch : text) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "JSON output must be plain ASCII";
  testing::json::Value doc = testing::json::parse(text);
  const RecordInfo& info = *record_info_for_file(file);
  EXPECT_EQ(doc["file"].text, file);
  EXPECT_EQ(doc["type"].text, info.type);
  EXPECT_EQ(doc["record_size"].number, static_cast<double>(info.size));
  EXPECT_EQ(doc["records_in_file"].number, static_cast<double>(records.size()));
  const auto& items = doc["records"].items;
  ASSERT_EQ(items.size(), records.size() - first);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::size_t n = first + i;
    // The expected values come from the records in memory, so the comparison covers writing the
    // file, reading it, printing and parsing.
    const unsigned char* bytes = bytes_of(records[n]);
    EXPECT_EQ(items[i]["record"].number, static_cast<double>(n));
    const auto& fields = items[i]["fields"];
    ASSERT_EQ(fields.members.size(), info.fields.size());
    for (std::size_t k = 0; k < info.fields.size(); ++k) {
      const FieldInfo& f = info.fields[k];
      const auto& [name, v] = fields.members[k];
      EXPECT_EQ(name, f.name);
      // Texts and byte blocks appear as JSON strings, the other kinds as numbers. Numbers are
      // compared exactly, so the printed digits have to bring back the same double.
      switch (f.kind) {
        case FieldKind::TEXT:
        case FieldKind::BLOCK:
          ASSERT_EQ(v.kind, testing::json::Value::String) << f.name;
          EXPECT_EQ(v.text, field_text(f, bytes)) << "record " << n << " " << f.name;
          break;
        default:
          ASSERT_EQ(v.kind, testing::json::Value::Number) << f.name;
          EXPECT_EQ(v.number, field_number(f, bytes)) << "record " << n << " " << f.name;
      }
    }
    // The loop goes by the explanations present, so a field without one is not reported here; the
    // calling test checks some by name. A name that is no field of this layout stops the helper
    // before the null pointer is used.
    const auto& explain = items[i]["explain"];
    for (const auto& [name, v] : explain.members) {
      const FieldInfo* f = nullptr;
      for (const FieldInfo& x : info.fields) {
        if (name == x.name) f = &x;
      }
      ASSERT_NE(f, nullptr) << name;
      EXPECT_EQ(v.text, tools::code_text(info, *f, bytes));
    }
  }
}

TEST(Show, JsonReadsBackFieldByField) {
  TempDir dir;
  Game g = viewer_game();
  testing::write_game(dir.path(), g);
  std::string d = dir.path().string();
  Shown s = show({d, "sectors", "--json"});
  ASSERT_EQ(s.code, 0) << s.err;
  expect_json_matches(s.out, QXSECT_DAT, g.sectors, 1);
  expect_json_matches(show({d, "users", "--json"}).out, QXUSER_DAT, g.users, 1);
  expect_json_matches(show({d, "planets", "--json"}).out, QXPLAN_DAT, g.planets, 1);
  expect_json_matches(show({d, "ships", "--json"}).out, QXSHIP_DAT, g.ships, 1);
  expect_json_matches(show({d, "race-ships", "--json"}).out, MURVENDI_DAT, g.murvs, 1);
  expect_json_matches(show({d, "config", "--json"}).out, QXCFIG_DAT, std::vector<CONFIGFILE>{g.config}, 0);
  expect_json_matches(show({d, "news", "--json"}).out, QXOPENG_DAT, g.news, 0);
  expect_json_matches(show({d, "messages", "--json"}).out, QXSMF_DAT, g.messages, 0);

  testing::json::Value doc = testing::json::parse(s.out);
  // Items start at record 1, so index 1 is sector 2.
  const auto& sector2 = doc["records"].items[1];
  EXPECT_EQ(sector2["fields"]["NEBULA"].text, odd_text());
  EXPECT_EQ(sector2["explain"]["FOWNER"].text, "corporation 3");
  EXPECT_EQ(sector2["explain"]["MOWNER"].text, "mercenary");
  testing::json::Value msgs = testing::json::parse(show({d, "messages", "--json"}).out);
  EXPECT_EQ(msgs["records"].items[0]["explain"]["TFROM"].text, "Federation");
  EXPECT_EQ(msgs["records"].items[0]["explain"]["TTO"].text, "player 7");
  EXPECT_EQ(msgs["records"].items[1]["explain"]["TFROM"].text, "continued");
}

// News and message files without records are normal for a new game, unlike an empty player file,
// which the next test expects to be refused.
TEST(Show, EmptyMessageFileIsNoError) {
  TempDir dir;
  Game g = testing::basic_game(3);
  testing::write_game(dir.path(), g);
  Shown s = show({dir.path().string(), "news"});
  EXPECT_EQ(s.code, 0);
  EXPECT_NE(s.out.find("no lines"), std::string::npos);
  Shown j = show({dir.path().string(), "messages", "--json"});
  EXPECT_EQ(j.code, 0);
  EXPECT_TRUE(testing::json::parse(j.out)["records"].items.empty());
}

TEST(Show, MissingOrTruncatedFileNamesIt) {
  TempDir dir;
  testing::write_game(dir.path(), viewer_game());
  std::string d = dir.path().string();
  testing::fs::remove(dir.path() / QXPLAN_DAT);
  std::string sectors = testing::read_file(dir.path() / QXSECT_DAT);
  // Three records of 128 bytes and 5 more make the 389 bytes the error has to report. Record 1 is
  // still whole, yet asking for it alone must fail too.
  testing::write_file(dir.path() / QXSECT_DAT, sectors.substr(0, 3 * sizeof(SECTDATA) + 5));
  testing::write_file(dir.path() / QXUSER_DAT, "");

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{d, "planets"}, {"QXPLAN.DAT", "no such file"}},
      {{d, "planets", "--json"}, {"QXPLAN.DAT", "no such file"}},
      {{(dir.path() / "nowhere").string(), "sectors"}, {"nowhere: no such directory"}},
      {{d, "sectors"}, {"QXSECT.DAT", "truncated", "389 bytes"}},
      {{d, "sectors", "1"}, {"QXSECT.DAT", "truncated"}},
      {{d, "users"}, {"QXUSER.DAT", "empty"}},
      {{d, "ships", "2"}, {"QXSHIP.DAT", "records 0 to 0", "no record 2"}},
      {{d, "news", "0-5"}, {"QXOPENG.DAT", "records 0 to 1", "no record 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    Shown s = show(c.args);
    EXPECT_EQ(s.code, 1);
    for (const std::string& w : c.said) EXPECT_NE(s.err.find(w), std::string::npos) << s.err;
    // rfind with position 0 matches only at the very start, so this checks the prefix of the
    // message.
    EXPECT_EQ(s.err.rfind("murvendi-tool show: ", 0), 0u) << s.err;
  }
}

TEST(Show, WrongCommandLineExits2) {
  TempDir dir;
  testing::write_game(dir.path(), viewer_game());
  std::string d = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{}, "DIR, the game directory, is needed"},
      {{d}, "WHAT, the file to show, is needed"},
      {{d, "planet"}, "WHAT must be one of"},
      {{d, "sectors", "x"}, "RECORDS must be"},
      {{d, "sectors", "5-2"}, "runs backwards"},
      {{d, "sectors", "1-"}, "RECORDS must be"},
      {{d, "sectors", "99999999999"}, "RECORDS must be"},
      {{d, "sectors", "--xml"}, "unknown option '--xml'"},
      {{d, "sectors", "1", "2"}, "too many arguments"},
  };
  // The first case has no arguments, so the expected message labels a failure here, where the test
  // above could use args[1].
  for (const Case& c : cases) {
    Shown s = show(c.args);
    EXPECT_EQ(s.code, 2) << c.said;
    EXPECT_NE(s.err.find(c.said), std::string::npos) << s.err;
    // Standard output stays empty on an error, so a program reading it gets no partial result.
    EXPECT_EQ(s.out, "");
  }
  Shown help = show({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("race-ships"), std::string::npos);
}

TEST(ToolRecordText, OwnerAndSenderCodesInWords) {
  // The values sit at the edges of the ranges. Corporations run from 65525 down to 65270, and
  // 65526 - 65270 = 256. From 65526 up, a code without a name of its own is shown minus 65536, so
  // 65526 becomes -10.
  const std::pair<std::uint16_t, const char*> owners[] = {
      {0, "nobody"},          {1, "player 1"},          {65269, "player 65269"},
      {65270, "corporation 256"}, {65525, "corporation 1"}, {65526, "special owner -10"},
      {65531, "special owner -5"}, {65533, "special owner -3"}, {65534, "mercenary"},
      {65535, "Murvendi"},
  };
  for (const auto& [code, text] : owners) EXPECT_EQ(tools::owner_text(code), text) << code;
  // The same numbers read differently for a sender: 0 is a continuation and not nobody, 65534 the
  // deployed fighters and not the mercenary.
  const std::pair<std::uint16_t, const char*> senders[] = {
      {0, "continued"},         {7, "player 7"},         {65535, "Murvendi"},
      {65534, "deployed fighters"}, {65533, "board computer"}, {65532, "Federation"},
      {65531, "special sender -5"},
  };
  for (const auto& [code, text] : senders) EXPECT_EQ(tools::sender_text(code), text) << code;
}

TEST(ToolRecordText, JsonStringsAndNumbers) {
  EXPECT_EQ(tools::json_string(std::string("a\"b\\c\x01\x7F\xE9", 8)), "\"a\\\"b\\\\c\\u0001\\u007F\\u00E9\"");
  // Without the length the string would end before its zero byte and be empty.
  EXPECT_EQ(tools::json_string(std::string("\0", 1)), "\"\\u0000\"");
  EXPECT_EQ(tools::json_number(1e9), "1e+09");
  EXPECT_EQ(tools::json_number(0.5), "0.5");
  // JSON has no form for NaN, so null takes its place.
  EXPECT_EQ(tools::json_number(std::nan("")), "null");
  // The text form writes this value out in full where JSON uses an exponent; at 1.7e38 the text
  // form uses one too.
  EXPECT_EQ(tools::real_text(1e9), "1000000000");
  EXPECT_EQ(tools::real_text(-2.5), "-2.5");
  EXPECT_EQ(tools::real_text(0.0), "0");
  EXPECT_EQ(tools::real_text(1.7e38), "1.7e+38");
  EXPECT_EQ(testing::json::parse(tools::json_number(1e9)).number, 1e9);
}

}  // namespace
}  // namespace murvendi
