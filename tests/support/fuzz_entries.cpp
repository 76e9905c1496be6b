/*
 * Turns raw fuzz bytes into checks on one part of the program at a time: the configuration reader,
 * the command line, the 6-byte real, the record fields and a whole night. A check decodes its
 * input, runs the real code and returns the first broken property as text, or "" when none broke.
 * The night target has the longest path: its bytes become a game directory, a snapshot is taken,
 * the night runs, and the files afterwards are compared with the snapshot. A table gives the
 * checks their names, and the seed inputs are chosen by those same names.
 */
#include "support/fuzz_entries.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "base/config_keys.h"
#include "base/stop.h"
#include "hostdata/layouts.h"
#include "hostdata/real48.h"
#include "hostdata/records.h"
#include "platform/scratch_env.h"
#include "run/command_line.h"
#include "run/config_reader.h"
#include "run/run_main.h"
#include "support/config_values.h"
#include "support/fault_games.h"
#include "support/record_domains.h"

namespace murvendi::testing {

namespace {

// Size 0 is split off because the fuzzer may then pass a null pointer, which the string
// constructor must not get.
std::string text_of(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// ---- Configuration ----

std::string check_ranges(const Config& c) {
  // Only the three numeric kinds have a range; path, text and yes/no keys are skipped here.
  for (const ConfigKey& key : PARSESTRINGS) {
    if (key.kind != ConfigKind::Whole && key.kind != ConfigKind::Real && key.kind != ConfigKind::Real48) continue;
    double value = numeric_setting(c, key);
    // The reader raises DESERTMAXRATFIG above DESERTMINRATFIG, to one past
    // the top of its range at most.
    double high = key.member == ConfigMember(&Config::DESERTMAXRATFIG) ? key.high + 1 : key.high;
    // Written as a negated "inside" test so that a NaN fails too: each comparison with NaN is
    // false, and "value < low" would let it through.
    if (!(value >= key.low && value <= high)) return std::string(key.name) + " out of its range";
  }
  if (c.DESERTMAXRATFIG <= c.DESERTMINRATFIG) return "DESERTMAXRATFIG not above DESERTMINRATFIG";
  // The empty test comes first because back() on an empty string is undefined.
  if (c.QXPATH.empty() || c.QXPATH.back() != '\\') return "QXPATH without a backslash";
  if (c.LOGPATH.empty() || c.LOGPATH.back() != '\\') return "LOGPATH without a backslash";
  // A round trip shows whether the setting was already rounded to the 6-byte format. A plain
  // double 0.1 would come back slightly different, since the format holds 40 significant bits and
  // a double 53.
  Real48 r;
  r.set(c.ACTIVATIONRATE);
  if (r.get() != c.ACTIVATIONRATE) return "ACTIVATIONRATE is not a 6-byte real";
  if (c.MURVENDALPLANAM.size() > 255) return "planet name beyond 255 characters";
  return "";
}

}  // namespace

std::string fuzz_config(const std::uint8_t* data, std::size_t size) {
  // The texts are compared whole, so a new or reworded message in the reader has to be entered
  // here as well, or it is reported as unknown.
  static const std::set<std::string> messages = {"No '=' found!", "Keyword invalid!", "Value not a number!",
                                                 "Value out of range!", "Invalid Value, not 'Y' or 'N'!"};
  std::string text = text_of(data, size);
  Config cfg;
  ConfigProblem p;
  try {
    p = parse_config_text(text, cfg);
  } catch (...) {
    return "parse_config_text threw";
  }
  if (p.line == 0) return check_ranges(cfg);
  if (p.line < 1) return "a problem without a line number";
  if (!messages.count(p.message)) return "unknown message: " + p.message;
  if (p.line_as_read.size() > 255) return "the line as read is longer than 255 characters";
  if (p.line_as_read.find(';') != std::string::npos) return "the line as read keeps its comment";
  return "";
}

// ---- Command line ----

std::string fuzz_command_line(const std::uint8_t* data, std::size_t size) {
  // A NUL ends an argument, so two in a row give an empty one.
  std::vector<std::string> args;
  std::string text = text_of(data, size), arg;
  for (char ch : text) {
    if (ch == '\0') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += ch;
    }
  }
  // A last argument needs no NUL behind it, and a trailing NUL adds no empty one: "a" NUL gives
  // just "a". Empty input still yields one empty argument.
  if (!arg.empty() || args.empty()) args.push_back(arg);
  ScratchEnv env;
  NightOptions options;
  try {
    options = GET_PARAMETER(env, args);
  } catch (const Stop& s) {
    // A Stop is a valid answer to a bad sector number, but only with code 1 and its two console
    // lines. The line count is tested before the lines are indexed.
    if (s.code != 1) return "stopped with " + std::to_string(s.code);
    if (env.console.size() != 2) return "a stop without its two lines";
    if (env.console[0].rfind("Parameter-Error: Not a sectornumber - ", 0) != 0) return "wrong error line";
    if (env.console[1] != SYNTAX_LINE) return "no syntax line";
    return "";
  } catch (...) {
    return "GET_PARAMETER threw";
  }
  // Reached only when GET_PARAMETER returned normally, in which case it must have printed nothing
  // and its options must fit together.
  if (!env.console.empty()) return "console lines without an error";
  if (options.MURVSEK > MAX_SECTOR) return "sector beyond the universe";
  if (options.CFG_EXT.size() > 3) return "extension longer than 3";
  if (options.INSTMSG && !options.FORCE) return "+ without !";
  return "";
}

// ---- 6-byte real ----

std::string fuzz_real48(const std::uint8_t* data, std::size_t size) {
  // The two halves are independent: 6 bytes are enough for the decoding half, and the encoding
  // half needs all 14.
  if (size >= 6) {
    double v = real48_decode(data);
    std::uint8_t again[6];
    // With a zero exponent byte the other five bytes do not matter. Many patterns therefore mean
    // zero, so storing back is not demanded. signbit is needed because -0.0 == 0.0.
    if (data[0] == 0) {
      if (v != 0.0 || std::signbit(v)) return "a zero exponent does not read as +0.0";
    } else {
      if (!std::isfinite(v) || v == 0.0) return "a stored real reads as no number";
      // Exact bytes can be demanded because the 40 significant bits of a stored real fit into a
      // double without rounding.
      if (!real48_encode(v, again) || std::memcmp(again, data, 6) != 0) return "a stored real does not store back";
    }
  }
  if (size >= 14) {
    double x;
    // Copied rather than cast, as data + 6 need not be aligned for a double.
    std::memcpy(&x, data + 6, 8);
    std::uint8_t stored[6];
    bool ok = real48_encode(x, stored);
    if (!ok) {
      // The largest storable value is 2^127 - 2^87. Half a unit above it lies 2^127 - 2^86, which
      // is the limit computed here: anything smaller rounds down into range and must be accepted,
      // anything from there on may be refused.
      if (std::isfinite(x) && std::fabs(x) < std::ldexp(1.0, 127) - std::ldexp(1.0, 127 - 41)) {
        return "a storable double refused";
      }
      // The array starts uninitialised, so these zeros must have been written by real48_encode
      // itself.
      for (std::uint8_t b : stored) {
        if (b != 0) return "a refused double leaves bytes behind";
      }
    } else {
      if (!std::isfinite(x)) return "no number stored";
      double y = real48_decode(stored);
      if (y == 0.0) {
        // The smallest stored magnitude is 2^-128, about 2.9e-39. Below it zero is a legitimate
        // result, as for the seed value 1e-39.
        if (std::fabs(x) >= std::ldexp(1.0, -128)) return "a storable double stored as zero";
      } else {
        if (std::signbit(x) != std::signbit(y)) return "sign lost";
        // With 40 significant bits, half a unit in the last place is at most |x| * 2^-40. At x = 1
        // the unit is 2^-39 and the bound is exactly half of it.
        if (std::fabs(y - x) > std::ldexp(std::fabs(x), -40)) return "stored with more than half a unit of error";
        std::uint8_t again[6];
        // Once rounded, the value is exactly representable, so a second pass must give the same
        // bytes.
        if (!real48_encode(y, again) || std::memcmp(again, stored, 6) != 0) return "storing is not idempotent";
      }
    }
  }
  return "";
}

// ---- Record decoding ----

std::string fuzz_records(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> buf;
  for (const RecordInfo& info : record_infos()) {
    // Each record type sees the same input from its first byte: short input is padded with zeros,
    // long input cut at the record size.
    buf.assign(info.size, 0);
    if (size > 0) std::memcpy(buf.data(), data, size < info.size ? size : info.size);
    for (const FieldInfo& f : info.fields) {
      // Must precede field_text, which would otherwise read behind the buffer.
      if (f.offset + f.size > info.size) return std::string(info.type) + "." + f.name + " beyond its record";
      std::string t = field_text(f, buf.data());
      if (f.kind == FieldKind::TEXT && t.size() > f.capacity) return std::string(f.name) + " beyond its capacity";
      // A block is shown with two characters per byte, so 4 bytes must give 8 characters.
      if (f.kind == FieldKind::BLOCK && t.size() != 2 * f.size) return std::string(f.name) + " shown wrongly";
      if (f.kind != FieldKind::TEXT && f.kind != FieldKind::BLOCK) {
        double v = field_number(f, buf.data());
        if (f.kind == FieldKind::U8 && !(v >= 0 && v <= 255)) return std::string(f.name) + " out of a byte";
        if (f.kind == FieldKind::U16 && !(v >= 0 && v <= 65535)) return std::string(f.name) + " out of a word";
      }
    }
  }
  // Two games made of the bytes compare field by field without a fault.
  Game a, b;
  // The sector goes into one game and the planet into the other, so that the comparison meets
  // differences in both lists. This relies on a default Game holding a record 0 in each.
  if (size >= sizeof(SECTDATA)) std::memcpy(&a.sectors[0], data, sizeof(SECTDATA));
  if (size >= sizeof(PLANDATA)) std::memcpy(&b.planets[0], data, sizeof(PLANDATA));
  (void)changed_fields(a, b);
  return "";
}

// ---- A whole night ----

namespace {

// Index i here and in kRecordSizes means the same file. The order is also that of the chunks in a
// night input, so changing it would give stored inputs another meaning.
const char* const kNightFiles[] = {QXCFIG_DAT, QXUSER_DAT, QXSHIP_DAT, QXSECT_DAT, QXPLAN_DAT,
                                   MURVENDI_DAT, QXOPENG_DAT, QXSMF_DAT};
const std::size_t kRecordSizes[] = {sizeof(CONFIGFILE), sizeof(USERDATA), sizeof(SHIPDATA), sizeof(SECTDATA),
                                    sizeof(PLANDATA), sizeof(MURVDATA), sizeof(MESSDATA), sizeof(PMESSDATA)};
constexpr std::size_t kDataFileCount = 6;  // the first six are never to change size

// A cursor over the input that does not move past the end, whatever lengths the fuzzer claims.
struct Reader {
  const std::uint8_t* p;
  std::size_t left;
  // All or nothing: when too few bytes are left, neither the cursor nor *out changes.
  bool take(std::size_t n, std::string* out) {
    if (left < n) return false;
    if (out) *out = text_of(p, n);
    p += n;
    left -= n;
    return true;
  }
  // Little-endian, for up to 4 bytes. When the input runs out, the missing high bytes count as
  // zero: 34 12 gives 0x1234, a lone 34 gives 0x34.
  std::uint32_t number(std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes && left > 0; ++i, ++p, --left) v |= std::uint32_t{*p} << (8 * i);
    return v;
  }
};

// The counterpart of Reader::number. Higher bits are dropped silently, which is why lengths are
// capped before they are written.
void put_number(std::string& s, std::uint32_t v, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Accepts any input; what is missing keeps its default or reads as zero.
NightInput decode_night_input(const std::uint8_t* data, std::size_t size) {
  Reader r{data, size};
  NightInput in;
  std::uint32_t flags = r.number(1);
  in.announce = (flags & 1) != 0;
  // Read even when flag 2 is not set, so that the seed stays at the same offset.
  std::uint32_t sector = r.number(2);
  if (flags & 2) in.sector = static_cast<std::uint16_t>(sector);
  in.seed = r.number(4);
  // Nine chunks: number 0 holds the configuration lines, and chunk i belongs to kNightFiles[i -
  // 1].
  for (std::size_t i = 0; i <= kDataFileCount + 2; ++i) {
    if (r.left < 2) break;
    std::size_t n = r.number(2);
    std::string bytes;
    // A length beyond the end is cut to what is left: 500 claimed with 20 remaining gives 20
    // bytes. The files after it are then absent, whereas a chunk of length 0 makes an empty file.
    if (!r.take(n < r.left ? n : r.left, &bytes)) break;
    if (i == 0) {
      in.config_lines = bytes;
    } else {
      in.files.emplace_back(kNightFiles[i - 1], bytes);
    }
  }
  return in;
}

// The game directory is the fuzzer's, but the run log and the game
// directory stay where the harness puts them: the fuzzer's own lines come
// first, ours last (a later line wins), and an end-of-file mark, which would
// hide ours, is dropped.
std::string config_text(const NightInput& in, const fs::path& root) {
  std::string lines;
  for (char c : in.config_lines) {
    if (c != '\x1a') lines += c;
  }
  // The line break in front closes an unfinished last line of the fuzzer's, which would otherwise
  // swallow QXPATH.
  return lines + "\r\nQXPATH=" + game_dir(root).string() + "\r\nLOGPATH=" + root.string() + "\r\n";
}

// A missing file gives no records, and the division drops a partial last record.
template <class R>
std::vector<R> records_in(const std::map<std::string, std::string>& files, const char* name) {
  auto it = files.find(name);
  std::vector<R> v;
  if (it == files.end()) return v;
  v.resize(it->second.size() / sizeof(R));
  if (!v.empty()) std::memcpy(v.data(), it->second.data(), v.size() * sizeof(R));
  return v;
}

// Loads what the domain check needs. Without a whole configuration record the default one stays;
// the message files are not loaded.
Game game_of(const std::map<std::string, std::string>& files) {
  Game g;
  auto config = records_in<CONFIGFILE>(files, QXCFIG_DAT);
  if (!config.empty()) g.config = config[0];
  g.users = records_in<USERDATA>(files, QXUSER_DAT);
  g.ships = records_in<SHIPDATA>(files, QXSHIP_DAT);
  g.sectors = records_in<SECTDATA>(files, QXSECT_DAT);
  g.planets = records_in<PLANDATA>(files, QXPLAN_DAT);
  g.murvs = records_in<MURVDATA>(files, MURVENDI_DAT);
  return g;
}

}  // namespace

std::string encode_night_input(const NightInput& in) {
  std::string s;
  put_number(s, (in.announce ? 1u : 0u) | (in.sector ? 2u : 0u), 1);
  put_number(s, in.sector.value_or(0), 2);
  put_number(s, in.seed, 4);
  // The length field has 16 bits, so a longer text would put the length and the bytes out of step.
  std::string cfg = in.config_lines.substr(0, 65535);
  put_number(s, static_cast<std::uint32_t>(cfg.size()), 2);
  s += cfg;
  for (const char* name : kNightFiles) {
    std::string bytes;
    // The last entry of a name wins. A name without an entry becomes a chunk of length 0, which
    // decodes to an empty file.
    for (const auto& [n, b] : in.files) {
      if (n == name) bytes = b;
    }
    bytes = bytes.substr(0, 65535);
    put_number(s, static_cast<std::uint32_t>(bytes.size()), 2);
    s += bytes;
  }
  return s;
}

// Goes through write_game and a temporary directory, so that a seed holds the very bytes a test
// would put on disk.
NightInput night_input_of(const Game& game, const NightSetup& setup) {
  NightInput in;
  TempDir dir;
  write_game(dir.path(), game);
  for (const char* name : kNightFiles) {
    if (fs::exists(dir.path() / name)) in.files.emplace_back(name, read_file(dir.path() / name));
  }
  in.config_lines = setup.config_lines;
  in.seed = setup.seed.value_or(1);
  // Only "+" and arguments starting with a digit have a place in the input. "!" needs none, as
  // fuzz_night always passes it.
  for (const std::string& a : setup.args) {
    if (a == "+") in.announce = true;
    if (!a.empty() && a[0] >= '0' && a[0] <= '9') in.sector = static_cast<std::uint16_t>(std::stoul(a));
  }
  return in;
}

std::string fuzz_night(const std::uint8_t* data, std::size_t size) {
  static const std::set<int> exits = {0, 1, 2, 3, 4, 5, 100, 101, 103, 203, 205};
  static TempDir root;  // one directory for the whole fuzzing run
  const fs::path dir = game_dir(root.path());
  NightInput in = decode_night_input(data, size);
  // The root is shared by all runs, so the directory is emptied first; a journal or data file of
  // the previous input would otherwise affect this one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : in.files) write_file(dir / name, bytes);
  write_file(root.path() / "MURVENDI.CFG", config_text(in, root.path()));
  // Emptied for each run, or an earlier "...done." could be taken for this night's.
  write_file(root.path() / "MURVENDI.LOG", "");
  // Taken after the input files are written and before the night starts; the later checks measure
  // against it.
  const std::map<std::string, std::string> before = snapshot_files(dir);

  std::vector<std::string> args = {"!"};
  if (in.announce) args.push_back("+");
  if (in.sector) args.push_back(std::to_string(*in.sector));
  ScratchEnv env;
  // The clock is fixed and the seed comes from the input, so the same bytes replay the same night.
  env.clock = ClockReading{2026, 12, 22, 3, 15, 42, 17};
  env.program = (root.path() / "MURVENDI.EXE").string();
  int code;
  {
    // The inner block destroys the Night before its log and files are read.
    Night run(env);
    run.overrides.seed = in.seed;
    code = run_night(run, args);
  }
  if (!exits.count(code)) return "exit code " + std::to_string(code);
  std::vector<std::string> log = read_lines(root.path() / "MURVENDI.LOG");
  // "...done." must be the last line but one. The size test keeps size() - 2 from wrapping around
  // on a short log.
  if (code == 0 && (log.size() < 2 || log[log.size() - 2] != "...done.")) return "a complete night without ...done.";
  if (code != 0) {
    for (const std::string& l : log) {
      if (l == "...done.") return "a stopped night with ...done.";
    }
  }

  const std::map<std::string, std::string> after = snapshot_files(dir);
  // An empty journal does not count as created, because snapshot_files leaves it out; one with
  // content does.
  for (const auto& [name, bytes] : after) {
    if (!before.count(name)) return name + " created";
  }
  for (std::size_t i = 0; i < kDataFileCount + 2; ++i) {
    auto b = before.find(kNightFiles[i]);
    if (b == before.end()) continue;
    const std::string& now = after.at(kNightFiles[i]);
    // Bytes covered by whole records. With 100-byte records and 250 bytes before, this is 200; a
    // changed message file may then have 300 or 400 bytes, but not 350.
    std::size_t whole = b->second.size() / kRecordSizes[i] * kRecordSizes[i];
    if (i < kDataFileCount) {
      // Record files keep their size, and a partial last record its bytes.
      if (now.size() != b->second.size()) return std::string(kNightFiles[i]) + " changed its size";
      if (now.compare(whole, std::string::npos, b->second, whole, std::string::npos) != 0) {
        return std::string(kNightFiles[i]) + " lost its partial last record";
      }
    } else if (now != b->second && (now.size() <= whole || (now.size() - whole) % kRecordSizes[i] != 0 ||
                                    now.compare(0, whole, b->second, 0, whole) != 0)) {
      // Message files only grow, by whole records behind the last whole one
      // (over a partial last record, as the game appends).
      return std::string(kNightFiles[i]) + " grew other than by whole records";
    }
  }

  // Whatever the night wrote into a record is of its field's domain.
  Game g0 = game_of(before), g1 = game_of(after);
  // Record 0 does not count, so the highest number is the size less one; an empty list is split
  // off because the unsigned subtraction would wrap.
  std::size_t sectors = g0.sectors.empty() ? 0 : g0.sectors.size() - 1;
  Domains d{g0.users.empty() ? 0 : g0.users.size() - 1,
            static_cast<std::uint16_t>(sectors > 65535 ? 65535 : sectors)};
  std::vector<std::string> bad = written_out_of_domain(g0, g1, d);
  return bad.empty() ? "" : bad.front();
}

// The table is static, so the span, and the pointers fuzz_target returns into it, stay valid. Its
// names must match those tested in fuzz_seeds.
std::span<const FuzzTarget> fuzz_targets() {
  static const FuzzTarget targets[] = {{"config", fuzz_config},   {"command_line", fuzz_command_line},
                                       {"real48", fuzz_real48},   {"records", fuzz_records},
                                       {"night", fuzz_night}};
  return targets;
}

const FuzzTarget* fuzz_target(const std::string& name) {
  for (const FuzzTarget& t : fuzz_targets()) {
    if (name == t.name) return &t;
  }
  return nullptr;
}

// An unknown target gets an empty list.
std::vector<std::string> fuzz_seeds(const std::string& target) {
  std::vector<std::string> out;
  if (target == "config") {
    out = {"", "ACTIVATIONRATE=50\r\n", "activationrate = 50 ; half of the days\r\n", "QXPATH=c:\\game\r\n",
           "MURVENDALPLANAM=  Murvendal  Prime  ; home\r\nSHOWSTOLENAMNT=n\r\n", "DESERTMINRATFIG=600000\r\n",
           "FIGHTERCREDITS=1E3\r\nINCRNAVHAZ=7.5\r\n", "LOWERLIMIT = 31 000 000\n\x1aQXPATH=x\n", "X\r\n=\r\n"};
  } else if (target == "command_line") {
    // Explicit lengths keep the embedded NULs. The 11 counts the literal's own closing NUL, which
    // ends "23"; that part is a separate literal because \023 would be read as one octal
    // character.
    out = {std::string(""), std::string("!"), std::string("+"), std::string("17\0.alt\0" "23", 11),
           std::string(".ini"), std::string(".conf"), std::string("5000\0!", 6), std::string("-3"),
           std::string("  12")};
  } else if (target == "real48") {
    const unsigned char examples[][6] = {{0x81, 0, 0, 0, 0, 0},          {0x81, 0, 0, 0, 0, 0x80},
                                         {0x87, 0, 0, 0, 0, 0x20},       {0x94, 0, 0, 0, 0x24, 0x74},
                                         {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};
    const double values[] = {0.1, -0.0, 2e9, 1.7e38, 1e-39, 0.5};
    // Each seed joins 6 stored bytes and an 8-byte double into 14, so that both halves of
    // fuzz_real48 run.
    for (std::size_t i = 0; i < 6; ++i) {
      std::string s(reinterpret_cast<const char*>(examples[i]), 6);
      s.append(reinterpret_cast<const char*>(&values[i]), 8);
      out.push_back(s);
    }
  } else if (target == "records") {
    for (const FaultGame& g : fault_games()) {
      // One seed is one bare record, since fuzz_records lays its input over each type from offset
      // 0.
      out.emplace_back(reinterpret_cast<const char*>(&g.game.config), sizeof(CONFIGFILE));
      if (g.game.users.size() > 1) out.emplace_back(reinterpret_cast<const char*>(&g.game.users[1]), sizeof(USERDATA));
      if (g.game.planets.size() > 1) {
        out.emplace_back(reinterpret_cast<const char*>(&g.game.planets[1]), sizeof(PLANDATA));
      }
    }
  } else if (target == "night") {
    for (const FaultGame& g : fault_games()) out.push_back(encode_night_input(night_input_of(g.game, g.setup)));
    NightSetup soak;
    soak.config_lines = soak_config();
    out.push_back(encode_night_input(night_input_of(soak_game(), soak)));
  }
  return out;
}

}  // namespace murvendi::testing
