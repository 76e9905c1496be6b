// Daily news, personal messages and the corporation fan-out: the records
// byte for byte, their stamps, their run-log copies and silent loss.

#include "log/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/stop.h"
#include "hostdata/records.h"
#include "support/direct_run.h"
#include "support/game_builder.h"
#include "text/clock.h"

namespace murvendi {
namespace {

using testing::read_file;
using testing::write_file;

// A direct run whose clock moves on by one second at every reading, so that
// each refresh shows which reading it took.
struct Messages : testing::DirectRun {
  testing::Game records;  // written by write()
  // Each reading adds a second, so the first shows 21:15:03 and the second 21:15:04. Stamps carry
  // a year twelve ahead of this clock: 1995 comes out as 07.
  Messages() : DirectRun(1, {1995, 12, 21, 21, 15, 3, 0}) { env.tick_ms = 1000; }
  // Puts the records on disk as they stand now, so a test must fill them before this call and send
  // its messages after it.
  void write() { DirectRun::write(records); }
  std::string file(const char* name) const { return read_file(game() / name); }
  std::vector<PMESSDATA> personal() const {
    std::string b = file(QXSMF_DAT);
    // Whole records only: the division drops a torn tail. An empty file gives an empty vector,
    // whose data() may be null, so the copy is skipped.
    std::vector<PMESSDATA> v(b.size() / sizeof(PMESSDATA));
    if (!v.empty()) std::memcpy(v.data(), b.data(), v.size() * sizeof(PMESSDATA));
    return v;
  }
};

// A length-prefixed text of capacity n, zero bytes after the text.
std::string pstr(const std::string& s, std::size_t n) {
  // The result is n + 1 bytes only while s fits in n; a longer text would grow the string and
  // shift all that follows. pstr("x", 160) is the byte 1, the x and 159 zeros.
  std::string out(n + 1, '\0');
  out[0] = static_cast<char>(s.size());
  out.replace(1, s.size(), s);
  return out;
}

// Low byte first: 12 gives 0C 00 and 65525 gives F5 FF.
std::string u16le(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// The second record is sent with TDOLD and must repeat the first stamp, although the clock has
// moved on. Each record takes 161 + 12 + 9 = 182 bytes, even with an empty text.
TEST(Message, RecordByteForByte) {
  Messages m;
  m.write();
  MESSAGE(m.run.game, m.run.log, "~2Hello", TDNEW);
  MESSAGE(m.run.game, m.run.log, "", TDOLD);
  const std::string stamp = pstr("09:15:03 PM", 11) + pstr("12/21/07", 8);
  EXPECT_EQ(m.file(QXOPENG_DAT), pstr("~2Hello", 160) + stamp + pstr("", 160) + stamp);
  EXPECT_EQ(m.log(), (std::vector<std::string>{"...Daily-Log: \"~2Hello\"...", "...Daily-Log: \"\"..."}));
  EXPECT_TRUE(m.env.console.empty());
}

// The year turns between the two readings, which makes their order visible: taking the date first
// would give 12/31/07 beside a time after midnight.
TEST(Message, TimeIsTakenBeforeTheDate) {
  Messages m;
  m.write();
  m.env.clock = {1995, 12, 31, 23, 59, 59, 0};  // the second reading is in the new year
  MESSAGE(m.run.game, m.run.log, "x", TDNEW);
  EXPECT_EQ(m.file(QXOPENG_DAT), pstr("x", 160) + pstr("11:59:59 PM", 11) + pstr("01/01/08", 8));
}

// The news record keeps the first 160 characters and the personal one the first 76, while the log
// line carries all 200.
TEST(Message, LongTextsAreCutInTheRecordsOnly) {
  Messages m;
  m.write();
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  MESSAGE(m.run.game, m.run.log, text, TDNEW);
  PERS_MSG(m.run.game, m.run.log, 65535, 12, text, TDOLD);
  testing::Game g = m.read();
  ASSERT_EQ(g.news.size(), 1u);
  ASSERT_EQ(g.messages.size(), 1u);
  EXPECT_EQ(g.news[0].MESSAGE.str(), text.substr(0, 160));
  EXPECT_EQ(g.messages[0].MESSAGE.str(), text.substr(0, 76));
  EXPECT_EQ(m.log(), (std::vector<std::string>{"...Daily-Log: \"" + text + "\"...",
                                               "...PersMsg (from 65535 to 12): \"" + text + "\"..."}));
}

// The receiver is stored before the sender, though the call takes them the other way round. One
// record is 77 + 84 + 2 + 2 + 12 + 9 = 186 bytes.
TEST(PersMsg, RecordByteForByte) {
  Messages m;
  m.write();
  PERS_MSG(m.run.game, m.run.log, 65535, 12, "~1The Murvendi~5 were here.", TDNEW);
  PERS_MSG(m.run.game, m.run.log, 0, 12, "", TDOLD);
  const std::string stamp = pstr("09:15:03 PM", 11) + pstr("12/21/07", 8);
  EXPECT_EQ(m.file(QXSMF_DAT), pstr("~1The Murvendi~5 were here.", 76) + std::string(84, '\0') + u16le(12) +
                                   u16le(65535) + stamp + pstr("", 76) + std::string(84, '\0') + u16le(12) +
                                   u16le(0) + stamp);
  EXPECT_EQ(m.log(), (std::vector<std::string>{"...PersMsg (from 65535 to 12): \"~1The Murvendi~5 were here.\"...",
                                               "...PersMsg (from 0 to 12): \"\"..."}));
}

// As signed 16-bit numbers 65535 would print as -1 and 65525 as -11. PERS_MSG takes 65525 as one
// plain receiver; only CORP_MSG spreads it over a corporation.
TEST(PersMsg, SenderCodesAreLoggedUnsigned) {
  Messages m;
  m.write();
  for (std::uint16_t from : std::initializer_list<std::uint16_t>{65535, 65534, 65533, 65532, 7}) {
    PERS_MSG(m.run.game, m.run.log, from, 65525, "t", TDOLD);
  }
  EXPECT_EQ(m.log(), (std::vector<std::string>{
                         "...PersMsg (from 65535 to 65525): \"t\"...", "...PersMsg (from 65534 to 65525): \"t\"...",
                         "...PersMsg (from 65533 to 65525): \"t\"...", "...PersMsg (from 65532 to 65525): \"t\"...",
                         "...PersMsg (from 7 to 65525): \"t\"...",
                     }));
}

// A board without a message file gets none of its records, and no file; a
// message file that cannot be written stops the night like any game file.
TEST(Message, MissingFilesGetNothingReadOnlyOnesAreRuntimeErrors) {
  Messages m;
  m.write();
  const auto dir = m.game();
  testing::fs::remove(dir / QXOPENG_DAT);
  write_file(dir / QXSMF_DAT, "old");
  testing::fs::permissions(dir / QXSMF_DAT, testing::fs::perms::owner_read);
  MESSAGE(m.run.game, m.run.log, "news", TDNEW);
  EXPECT_FALSE(testing::fs::exists(dir / QXOPENG_DAT));
  try {
    PERS_MSG(m.run.game, m.run.log, 65535, 3, "pm", TDOLD);
    ADD_FAILURE() << "a read-only message file passed as written";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, 5);
    EXPECT_NE(e.description.find(QXSMF_DAT), std::string::npos) << e.description;
  }
  EXPECT_EQ(read_file(dir / QXSMF_DAT), "old");
  // The news text is logged though its record went nowhere. The personal message has no line,
  // because the error left PERS_MSG before it logged.
  EXPECT_EQ(m.log(), (std::vector<std::string>{"...Daily-Log: \"news\"..."}));
}

TEST(CorpMsg, OtherCodesGoToOneRecipient) {
  // 65526 is the neighbour of the corporation code 65525, and 65269 (0xFEF5) shares its low byte
  // with 65525 (0xFFF5), so a range check or a one-byte comparison would fail here.
  for (std::uint16_t code : std::initializer_list<std::uint16_t>{7, 65535, 65534, 65526, 65269}) {
    Messages m;
    m.write();  // no players needed: the player file is not read
    testing::fs::remove(m.game() / QXUSER_DAT);
    CORP_MSG(m.run.game, m.run.log, 65535, code, "t", TDNEW);
    auto pm = m.personal();
    ASSERT_EQ(pm.size(), 1u) << code;
    EXPECT_EQ(std::uint16_t{pm[0].TTO}, code);
    EXPECT_EQ(m.log(), std::vector<std::string>{"...PersMsg (from 65535 to " + std::to_string(code) + "): \"t\"..."});
  }
}

// Players 1 to 6; corporation 1 has three active members (2, 4, 5) and an
// inactive one (3).
void corporation(testing::Game& g, bool player1_member) {
  // Another corporation and ACTIVE 0 each keep a player out of the fan-out, so both conditions are
  // tried.
  auto set = [&](std::size_t n, std::uint8_t corp, std::uint8_t active) {
    g.user(n).CORP = corp;
    g.user(n).ACTIVE = active;
  };
  set(1, player1_member ? 1 : 2, 1);
  set(2, 1, 1);
  set(3, 1, 0);
  set(4, 1, 1);
  set(5, 1, 1);
  set(6, 3, 1);
}

TEST(CorpMsg, FanOutInRecordOrderWithTheLastStamp) {
  Messages m;
  corporation(m.records, false);
  m.write();
  // These two calls leave a stamp in the run's clock. Any later reading would show the 2025 time
  // set below, even though CORP_MSG is given TDNEW.
  TIME_STRING(m.run.log, TDNEW);  // 09:15:03 PM
  DATE_STRING(m.run.log, TDNEW);
  m.env.clock = {2025, 3, 5, 8, 0, 0, 0};
  CORP_MSG(m.run.game, m.run.log, 65535, 65525, "to the corp", TDNEW);
  auto pm = m.personal();
  ASSERT_EQ(pm.size(), 3u);
  const std::uint16_t want[] = {2, 4, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::uint16_t{pm[i].TTO}, want[i]);
    EXPECT_EQ(std::uint16_t{pm[i].TFROM}, 65535);
    EXPECT_EQ(pm[i].TIME.str(), "09:15:03 PM") << "player 1 is no member: no fresh stamp";
    EXPECT_EQ(pm[i].DATE.str(), "12/21/07");
  }
  EXPECT_EQ(m.log(), (std::vector<std::string>{
                         "...PersMsg (from 65535 to 2): \"to the corp\"...",
                         "...PersMsg (from 65535 to 4): \"to the corp\"...",
                         "...PersMsg (from 65535 to 5): \"to the corp\"...",
                     }));
}

TEST(CorpMsg, OnlyPlayerOneTakesTheCallersFlag) {
  Messages m;
  corporation(m.records, true);
  m.write();
  // Without the refresh for player 1 the records would say "old". If player 2 refreshed as well,
  // its time would be 09:15:05 PM, the third reading.
  m.run.log.clock.LTIME = "old";
  m.run.log.clock.LDATE = "old";
  CORP_MSG(m.run.game, m.run.log, 65534, 65525, "x", TDNEW);
  auto pm = m.personal();
  ASSERT_EQ(pm.size(), 4u);
  const std::uint16_t want[] = {1, 2, 4, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::uint16_t{pm[i].TTO}, want[i]);
    // One refresh for player 1 (time, then date: two readings); the others reuse it.
    EXPECT_EQ(pm[i].TIME.str(), "09:15:03 PM");
    EXPECT_EQ(pm[i].DATE.str(), "12/21/07");
  }
}

// The error comes before any member is served, so neither a record nor a log line is left behind.
TEST(CorpMsg, MissingPlayerFileIsRuntimeError2) {
  Messages m;
  m.write();
  testing::fs::remove(m.game() / QXUSER_DAT);
  try {
    CORP_MSG(m.run.game, m.run.log, 65535, 65525, "x", TDNEW);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, 2);
  }
  EXPECT_TRUE(m.personal().empty());
  EXPECT_TRUE(m.log().empty());
}

// A file ending after record 0 is an error and not a corporation without members: player 1 cannot
// be read, which gives 100.
TEST(CorpMsg, PlayerFileOfRecordZeroOnlyIsRuntimeError100) {
  Messages m;
  m.write();  // QXUSER.DAT holds record 0 alone
  try {
    CORP_MSG(m.run.game, m.run.log, 65535, 65525, "x", TDNEW);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, 100);
  }
}


// Opens of the named game file that the run made so far.
std::size_t opens_of(const FaultEnv& faults, const char* name) {
  // Names are compared by their endings, since the journal's names carry a directory. The length
  // check comes first, or the subtraction would wrap. A failed open counts too: the next test gets
  // 1 for a file that is not there.
  std::size_t n = 0;
  for (const OpRecord& r : faults.journal()) {
    const std::string& f = r.name;
    if (r.op == FileOp::Open && f.size() >= std::strlen(name) && f.compare(f.size() - std::strlen(name), std::string::npos, name) == 0) ++n;
  }
  return n;
}

// Two personal and three news calls give five log lines but only three records. The news file's
// size is read while the run still holds it open, so appended records must be visible before the
// close.
TEST(Message, EachFileIsOpenedOnceAndOneFoundMissingStaysMissingForTheNight) {
  Messages m;
  m.write();
  const auto dir = m.game();
  testing::fs::remove(dir / QXSMF_DAT);
  const std::size_t news_before = m.file(QXOPENG_DAT).size();
  m.faults.keep_journal = true;
  PERS_MSG(m.run.game, m.run.log, 65535, 3, "lost", TDNEW);
  MESSAGE(m.run.game, m.run.log, "one", TDNEW);
  MESSAGE(m.run.game, m.run.log, "two", TDOLD);
  write_file(dir / QXSMF_DAT, "");  // made by another hand under the night
  PERS_MSG(m.run.game, m.run.log, 65535, 3, "lost too", TDOLD);
  MESSAGE(m.run.game, m.run.log, "three", TDOLD);
  EXPECT_EQ(m.file(QXSMF_DAT), "");
  EXPECT_EQ(m.file(QXOPENG_DAT).size(), news_before + 3 * sizeof(MESSDATA));
  EXPECT_EQ(opens_of(m.faults, QXSMF_DAT), 1u);
  EXPECT_EQ(opens_of(m.faults, QXOPENG_DAT), 1u);
  EXPECT_EQ(m.log().size(), 5u);  // every copy logged all the same
  // Once the night has let its files go, the next use looks again.
  close_appended_files(m.run.game);
  PERS_MSG(m.run.game, m.run.log, 65535, 3, "found", TDOLD);
  EXPECT_EQ(m.personal().size(), 1u);
  EXPECT_EQ(opens_of(m.faults, QXSMF_DAT), 2u);
}

TEST(Message, AFailedCloseOfAMessageFileIsARuntimeError) {
  Messages m;
  m.write();
  MESSAGE(m.run.game, m.run.log, "news", TDNEW);
  PERS_MSG(m.run.game, m.run.log, 65535, 3, "pm", TDOLD);
  // Both message files are open here. The closes made so far plus one picks the next close, which
  // is the first that close_appended_files makes.
  m.faults.fail(FileOp::Close, m.faults.count(FileOp::Close) + 1, E_WRITE_FAILED);
  try {
    close_appended_files(m.run.game);
    ADD_FAILURE() << "a failed close passed";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, E_WRITE_FAILED);
    EXPECT_EQ(e.description.rfind("cannot close ", 0), 0u) << e.description;
  }
}

}  // namespace
}  // namespace murvendi
