#include "runlog/run_log_reader.h"

#include <filesystem>
#include <string_view>
#include <tuple>

#include "targets/target_kinds.h"
#include "log/run_log_texts.h"
#include "rehearsal/night_setup.h"
#include "command/plain_text.h"
#include "platform/env.h"
#include "platform/path.h"
#include "run/config_reader.h"
#include "rehearsal/scratch_game.h"
#include "command/tool_files.h"

namespace murvendi::tools {

namespace {

bool starts(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }
bool ends(std::string_view line, std::string_view suffix) {
  return line.size() >= suffix.size() && line.substr(line.size() - suffix.size()) == suffix;
}

constexpr std::size_t size_of(std::string_view text) { return text.size(); }

// The text between a prefix and a suffix, when the line has both.
std::optional<std::string> between(std::string_view line, std::string_view prefix, std::string_view suffix) {
  if (line.size() < prefix.size() + suffix.size() || !starts(line, prefix) || !ends(line, suffix)) return std::nullopt;
  return std::string(line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()));
}

std::uint16_t sector_number(std::string_view text) {
  auto n = parse_whole(text);
  return n && *n <= 65535 ? static_cast<std::uint16_t>(*n) : 0;
}

// A figure of the log (a percentage, a hazard) within int, or unknown.
int small_number(std::string_view text) {
  auto n = parse_whole(text);
  return n && *n <= 0x7fffffff ? static_cast<int>(*n) : -1;
}

bool digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// "04:30:31 AM 12/22/38:", the first line of every night.
bool read_start_line(std::string_view line, LoggedNight& night) {
  if (line.size() != 21 || line[2] != ':' || line[5] != ':' || line[8] != ' ' || line[10] != 'M' ||
      (line[9] != 'A' && line[9] != 'P') || line[11] != ' ' || line[14] != '/' || line[17] != '/' || line[20] != ':') {
    return false;
  }
  if (!digits(line, 0, 2) || !digits(line, 3, 2) || !digits(line, 6, 2) || !digits(line, 12, 2) ||
      !digits(line, 15, 2) || !digits(line, 18, 2)) {
    return false;
  }
  auto two = [&](std::size_t at) { return (line[at] - '0') * 10 + (line[at + 1] - '0'); };
  int hour = two(0);
  if (hour > 12) return false;
  // 12 PM is noon, 00 AM to 11 AM the morning, 01 PM to 11 PM the afternoon.
  night.hour = line[9] == 'P' && hour != 12 ? hour + 12 : hour;
  night.minute = two(3);
  night.second = two(6);
  night.month = two(12);
  night.day = two(15);
  night.year = 1988 + two(18);
  return true;
}

// What a personal message was sent to: "...PersMsg (from S to P): ...".
std::optional<std::uint16_t> message_recipient(std::string_view line) {
  if (!starts(line, MESSAGE_BEGINS)) return std::nullopt;
  std::size_t to = line.find(MESSAGE_TO);
  std::size_t close = line.find(MESSAGE_SAYS);
  if (to == std::string_view::npos || close == std::string_view::npos || close < to) return std::nullopt;
  std::size_t at = to + size_of(MESSAGE_TO);
  return sector_number(line.substr(at, close - at));
}

void add_once(std::vector<std::uint16_t>& to, std::uint16_t value) {
  for (std::uint16_t v : to) {
    if (v == value) return;
  }
  to.push_back(value);
}

// "NAME steals A fighters from ... in S" or "NAME robs A credits from ... in S".
bool read_theft(const std::string& inner, LoggedNight& night) {
  for (const auto& [verb, unit] : {std::pair{THEFT_STEALS, THEFT_FIGHTERS_FROM}, std::pair{THEFT_ROBS, THEFT_CREDITS_FROM}}) {
    for (std::size_t at = inner.find(verb); at != std::string::npos; at = inner.find(verb, at + 1)) {
      std::size_t amount_at = at + size_of(verb);
      std::size_t unit_at = inner.find(unit, amount_at);
      if (unit_at == std::string::npos) break;
      auto amount = parse_whole(std::string_view(inner).substr(amount_at, unit_at - amount_at));
      if (!amount) continue;
      std::string rest = inner.substr(unit_at + size_of(unit));
      std::size_t in = rest.rfind(THEFT_IN);
      if (in == std::string::npos) continue;
      std::string target = rest.substr(0, in);
      LoggedTheft theft{target, static_cast<double>(*amount)};
      std::uint8_t kind = T_NONE;
      if (std::string_view(verb) == THEFT_STEALS) {
        if (target == THEFT_DEPLOYED_FIGHTERS) {
          kind = T_DEPFI;
        } else if (starts(target, THEFT_SHIP)) {
          kind = T_SHPFI;
          theft.from = "ship " + target.substr(size_of(THEFT_SHIP));
        } else if (starts(target, THEFT_PLANET)) {
          kind = T_PLNFI;
          theft.from = "planet " + target.substr(size_of(THEFT_PLANET));
        }
      } else if (starts(target, THEFT_PLANET) && parse_whole(target.substr(size_of(THEFT_PLANET)))) {
        kind = T_PLNCR;
        theft.from = "planet " + target.substr(size_of(THEFT_PLANET));
      } else {
        kind = T_USRCR;
        theft.from = "the player " + target;
      }
      if (kind == T_NONE) continue;
      night.raid = LoggedNight::Raid::Stole;
      night.kind = kind;
      night.thief = inner.substr(0, at);
      night.raid_sector = sector_number(rest.substr(in + size_of(THEFT_IN)));
      night.thefts.push_back(theft);
      night.amount += theft.amount;
      return true;
    }
  }
  return false;
}

enum class Phase { Start, Raid, Home, Desertion, End };

// The lines a night writes after it stopped, which tell what became of its
// changes (the step it stopped at is the one before them).
bool stop_line(const std::string& line) {
  for (const JournalText& text : kJournalTexts) {
    bool after_stop = text.event == JournalEvent::NotWritten || text.event == JournalEvent::CompletedNext ||
                      text.event == JournalEvent::HalfWritten;
    if (after_stop && is_journal_text(text, line)) return true;
  }
  return line == HALF_WRITTEN_ADVICE_LINE;
}

// Did the night's own run log say that it stopped?
bool told_its_stop(const LoggedNight& night) {
  for (JournalEvent event : night.journal) {
    if (event == JournalEvent::NotWritten || event == JournalEvent::CompletedNext ||
        event == JournalEvent::HalfWritten || event == JournalEvent::InTheWay) {
      return true;
    }
  }
  return false;
}

// "Runtime error 101: cannot write ..." of a stop line that carries it
// (the half-written line gives what its undoing ran into after it).
std::string stop_reason(const std::string& line) {
  std::size_t at = line.find(STOP_REASON_OPENS);
  if (at == std::string::npos) return "";
  at += size_of(STOP_REASON_OPENS);
  for (const std::string& close : {std::string(STOP_REASON_CLOSES), ")" + std::string(STOPPED_UNWRITTEN_END)}) {
    std::size_t to = line.find(close, at);
    if (to != std::string::npos) return line.substr(at, to - at);
  }
  return "";
}

const char* phase_words(Phase phase) {
  switch (phase) {
    case Phase::Start: return "its start";
    case Phase::Raid: return "the raid";
    case Phase::Home: return "the home world's upkeep";
    case Phase::Desertion: return "the desertion";
    case Phase::End: return "its end";
  }
  return "";
}

// What became of the night's changes, or of an earlier night's journal: a
// line that may stand anywhere.
bool read_journal_line(const std::string& line, LoggedNight& night) {
  for (const JournalText& text : kJournalTexts) {
    if (is_journal_text(text, line)) {
      night.journal.push_back(text.event);
      if (night.stop_reason.empty()) night.stop_reason = stop_reason(line);
      return true;
    }
  }
  return line == HALF_WRITTEN_ADVICE_LINE;
}

// The lines of the night's start, before the raid.
bool read_start_part(const std::string& line, LoggedNight& night) {
  if (auto ext = between(line, RUNNING_BEGINS, RUNNING_ENDS)) {
    std::size_t config = ext->rfind(RUNNING_CONFIG);
    if (config != std::string::npos) night.config_ext = ext->substr(config + size_of(RUNNING_CONFIG));
    return true;
  }
  // Logs of earlier versions have no such line.
  if (starts(line, GAME_DIRECTORY_PREFIX)) {
    night.game_dir = line.substr(size_of(GAME_DIRECTORY_PREFIX));
    return true;
  }
  if (auto rejected = between(line, LOG_REJECTED_BEGINS, DOTS)) {
    night.rejected_log = *rejected;
    return true;
  }
  if (auto game = between(line, GAME_NOT_FOUND_BEGINS, GAME_NOT_FOUND_ENDS)) {
    night.game_not_found = *game;
    return true;
  }
  if (line == SECTOR_CHANGE_REFUSED_LINE) {
    night.move_refused = true;
    return true;
  }
  if (line == ANNOUNCEMENT_LINE) {
    night.announced = true;
    return true;
  }
  return false;
}

// The news and the personal messages, sent in any part of the night; those
// of the raid go to its victims, those of the desertion to the deserters.
bool read_message(const std::string& line, LoggedNight& night, Phase phase) {
  if (starts(line, NEWS_BEGINS)) {
    if (phase == Phase::Raid) ++night.news_lines;
    return true;
  }
  auto to = message_recipient(line);
  if (!to) return false;
  if (*to == 0) return true;
  if (phase == Phase::Raid) add_once(night.victims_told, *to);
  if (phase == Phase::Desertion) add_once(night.deserters_told, *to);
  return true;
}

// The raid, or the lines that stand in for it.
bool read_raid_part(const std::string& line, LoggedNight& night, Phase& phase) {
  if (line == NOTHING_TO_STEAL_LINE) {
    phase = Phase::Raid;
    night.raid = LoggedNight::Raid::NoRaid;
    return true;
  }
  if (starts(line, THIEF_SURVEY_BEGINS)) {
    // The raid's thief, once a target is chosen; otherwise the home
    // world's upkeep picks a captain of its own.
    if (phase != Phase::Raid || night.raid != LoggedNight::Raid::SetOut) phase = Phase::Home;
    return true;
  }
  if (phase != Phase::Start && phase != Phase::Raid) return false;
  if (starts(line, SURVEY_BEGINS)) {
    phase = Phase::Raid;
    night.raid = LoggedNight::Raid::SetOut;
    return true;
  }
  if (phase != Phase::Raid) return false;
  if (line == NO_TARGET_SECTOR_LINE) {
    night.raid = LoggedNight::Raid::NoSector;
  } else if (auto sector = between(line, TARGET_SECTOR_BEGINS, DOTS)) {
    night.raid_sector = sector_number(*sector);
  } else if (line == NO_TARGET_LINE) {
    night.raid = LoggedNight::Raid::NoTarget;
  } else if (auto hazard = between(line, NAV_HAZARD_BEGINS, NAV_HAZARD_ENDS)) {
    std::size_t now = hazard->find(NAV_HAZARD_NOW);
    if (now != std::string::npos) night.hazard = small_number(hazard->substr(now + size_of(NAV_HAZARD_NOW)));
  } else if (starts(line, REWARD_BEGINS) || starts(line, ANALYSIS_BEGINS)) {
    // the reward, and the analysis lines of the survey and the draws
  } else if (!(starts(line, DOTS) && ends(line, DOTS) && line.size() > 2 * size_of(DOTS) &&
               read_theft(line.substr(size_of(DOTS), line.size() - 2 * size_of(DOTS)), night))) {
    return false;
  }
  return true;
}

// The home planet's upkeep: found, returned, rebuilt, kept up.
bool read_home_planet(const std::string& line, LoggedNight& night) {
  if (auto found = between(line, PLANET_FOUND_BEGINS, DOTS)) {
    std::size_t as = found->find(PLANET_FOUND_AS);
    auto planet = as != std::string::npos ? parse_whole(found->substr(0, as)) : std::nullopt;
    if (planet) {
      night.home = LoggedNight::Home::Found;
      night.home_planet = static_cast<std::uint32_t>(*planet);
      night.home_planet_name = found->substr(as + size_of(PLANET_FOUND_AS));
      return true;
    }
  }
  if (auto returned = between(line, RETURNING_BEGINS, DOTS)) {
    // NAME (P) from X to the Murvendi-sector H
    std::size_t open = returned->rfind(RETURNING_PLANET);
    std::size_t from = returned->rfind(RETURNING_FROM);
    std::size_t to = returned->rfind(RETURNING_TO);
    if (open != std::string::npos && from != std::string::npos && to != std::string::npos && open < from && from < to) {
      std::size_t planet_at = open + size_of(RETURNING_PLANET), from_at = from + size_of(RETURNING_FROM);
      night.home = LoggedNight::Home::Returned;
      night.home_planet_name = returned->substr(0, open);
      night.home_planet = sector_number(returned->substr(planet_at, from - planet_at));
      night.returned_from = sector_number(returned->substr(from_at, to - from_at));
      return true;
    }
  }
  if (auto gone = between(line, DOTS, NO_ROOM_ENDS)) {
    night.home = LoggedNight::Home::NoRoom;
    night.home_planet_name = *gone;
    return true;
  }
  if (auto rebuilt = between(line, DOTS, REBUILT_ENDS)) {
    std::size_t at = rebuilt->rfind(REBUILT_AT);
    if (at != std::string::npos) {
      night.home = LoggedNight::Home::Rebuilt;
      night.home_planet_name = rebuilt->substr(0, at);
      night.home_planet = sector_number(rebuilt->substr(at + size_of(REBUILT_AT)));
      return true;
    }
  }
  if (auto invalid = between(line, NOT_KEPT_BEGINS, NOT_KEPT_ENDS)) {
    std::size_t at = invalid->find(NOT_KEPT_INVALID);
    if (at != std::string::npos && parse_whole(invalid->substr(0, at))) {
      night.home = LoggedNight::Home::NotKept;
      night.home_planet_name = invalid->substr(at + size_of(NOT_KEPT_INVALID));
      return true;
    }
  }
  if (ends(line, REINVADED_ENDS) && starts(line, DOTS)) {
    night.reinvaded = true;
    return true;
  }
  if (starts(line, DEFENSE_RESET_BEGINS) && ends(line, DEFENSE_RESET_ENDS)) return true;
  if (starts(line, LOOT_STORED_BEGINS)) {
    night.loot_stored = true;
    return true;
  }
  return false;
}

// The home sector's upkeep: the move to a new sector, and what does not
// belong there.
bool read_home_sector(const std::string& line, LoggedNight& night) {
  if (auto moving = between(line, MOVING_BEGINS, DOTS)) {
    std::size_t from = moving->rfind(MOVING_FROM);
    std::size_t to = moving->rfind(MOVING_TO);
    if (from != std::string::npos && to != std::string::npos && from < to) {
      std::size_t from_at = from + size_of(MOVING_FROM);
      night.moved_from = sector_number(moving->substr(from_at, to - from_at));
      night.moved_to = sector_number(moving->substr(to + size_of(MOVING_TO)));
      return true;
    }
    if (starts(*moving, MOVING_OTHERS) || starts(*moving, MOVING_MURVENDI)) return true;
  }
  if (starts(line, CONFISCATED_BEGINS)) {
    night.confiscated = true;
    return true;
  }
  if (starts(line, EVICTED_SHIP_BEGINS)) {
    ++night.ships_evicted;
    return true;
  }
  if (starts(line, EVICTED_BEGINS)) {
    ++night.players_evicted;
    return true;
  }
  return false;
}

// The desertion's first line.
bool read_desertion_start(const std::string& line, LoggedNight& night) {
  auto total = between(line, DESERTION_SURVEY_BEGINS, DESERTION_SURVEY_ENDS);
  if (!total) return false;
  night.desertion = LoggedNight::Desertion::NoSector;
  auto fighters = parse_whole(*total);
  night.desertion_total = fighters && *fighters <= 0x7fffffffffffffff ? static_cast<std::int64_t>(*fighters) : 0;
  return true;
}

bool read_desertion_part(const std::string& line, LoggedNight& night) {
  if (line == TOO_FEW_TO_DESERT_LINE) {
    night.desertion = LoggedNight::Desertion::TooFew;
  } else if (auto sector = between(line, TARGET_SECTOR_BEGINS, DOTS)) {
    night.desertion_sector = sector_number(*sector);
  } else if (auto rate = between(line, DESERTION_RATE_BEGINS, DESERTION_RATE_ENDS)) {
    night.desertion_rate = small_number(*rate);
  } else if (line == NOT_DESERTED_LINE) {
    night.desertion = LoggedNight::Desertion::Held;
  } else if (line == DESERTED_LINE) {
    night.desertion = LoggedNight::Desertion::Deserted;
  } else if (!starts(line, RANDOM_RANGE_BEGINS) && line != NO_TARGET_SECTOR_LINE) {
    return false;
  }
  return true;
}

// One line of a night's body; false when murvendi never writes such a
// line. The parts come in their order: the start, the raid, the home
// world's upkeep, the desertion, the end; the journal's lines, the start's
// and the messages may stand in any of them.
bool read_line(const std::string& line, LoggedNight& night, Phase& phase) {
  if (read_journal_line(line, night)) return true;
  if (phase == Phase::End) return line.empty();
  if (line.empty()) return false;
  if (read_start_part(line, night) || read_message(line, night, phase)) return true;
  if (line == DONE_LINE) {
    night.finished = true;
    phase = Phase::End;
    return true;
  }
  // The desertion comes last, and its lines are told from the raid's by
  // where they stand.
  if (read_desertion_start(line, night)) {
    phase = Phase::Desertion;
    return true;
  }
  if (phase == Phase::Desertion) return read_desertion_part(line, night);
  // The home world's upkeep follows the raid.
  if (read_home_planet(line, night) || read_home_sector(line, night)) {
    phase = Phase::Home;
    return true;
  }
  return read_raid_part(line, night, phase);
}

}  // namespace

RunLog read_run_log_text(const std::string& text) {
  RunLog log;
  std::vector<std::string> lines = text_lines(text);
  std::size_t before_first = 0, unknown = 0, first_unknown = 0;
  LoggedNight* night = nullptr;
  Phase phase = Phase::Start;
  auto close_night = [&]() {
    if (!night || night->finished) return;
    using Raid = LoggedNight::Raid;
    if (phase == Phase::Raid && night->raid != Raid::SetOut) {
      // The raid had ended; the upkeep logs nothing before its first files.
      night->stopped_during = phase_words(Phase::Home);
    } else if (phase == Phase::Start && night->game_not_found.empty() && !night->config_ext.empty()) {
      night->stopped_during = "the raid's survey";
    } else {
      night->stopped_during = phase_words(phase);
    }
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    LoggedNight start;
    if (read_start_line(line, start)) {
      close_night();
      start.first_line = start.last_line = i + 1;
      log.nights.push_back(start);
      night = &log.nights.back();
      phase = Phase::Start;
      continue;
    }
    if (!night) {
      if (!line.empty()) ++before_first;
      continue;
    }
    bool known = read_line(line, *night, phase);
    if (!known) {
      ++night->unknown_lines;
      if (unknown++ == 0) first_unknown = i + 1;
      continue;
    }
    if (!line.empty()) {
      night->last_line = i + 1;
      // The line after a stop tells what became of the changes; the step
      // the night stopped at is the one before it.
      if (!stop_line(line)) night->last_step = line;
    }
  }
  close_night();
  if (before_first > 0) {
    log.warnings.push_back(count_of(before_first, "line", "lines") +
                           " before the first night's start line were passed over");
  }
  if (unknown > 0) {
    log.warnings.push_back(count_of(unknown, "line", "lines") +
                           " that murvendi does not write were passed over (the first is line " +
                           std::to_string(first_unknown) + "): the run log is damaged there");
  }
  if (!log.nights.empty() && !log.nights.back().finished && !told_its_stop(log.nights.back())) {
    log.warnings.push_back(std::string("the last night has no \"") + DONE_LINE +
                           "\" line: it stopped, or the run log ends before its end");
  }
  if (log.nights.empty()) log.warnings.push_back("no night's start line was found: this is no run log of murvendi");
  return log;
}

void print_log_warnings(const RunLog& log, std::ostream& out) {
  for (const std::string& warning : log.warnings) out << "WARNING: " << log.name << ": " << warning << ".\n";
  if (!log.warnings.empty()) out << "\n";
}

std::optional<int> night_day(const LoggedNight& night) {
  if (night.month < 1 || night.month > 12 || night.day < 1 || night.day > 31) return std::nullopt;
  return chart_day(night.year, night.month, night.day);
}

std::string night_time(const LoggedNight& night) {
  return calendar_date(night.year, night.month, night.day) + " " + clock_time(night.hour, night.minute, night.second);
}

namespace {

RunLog read_named(const std::string& program_name, const std::string& shown) {
  RunLog log = read_run_log_text(read_whole_file(program_name, shown));
  log.name = shown;
  return log;
}

bool later(const LoggedNight& a, const LoggedNight& b) {
  auto key = [](const LoggedNight& n) {
    return std::tuple{n.year, n.month, n.day, n.hour, n.minute, n.second};
  };
  return key(a) > key(b);
}

RunLog chosen_run_log(const std::optional<std::string>& given) {
  if (given) {
    std::error_code ec;
    if (std::filesystem::is_directory(*given, ec)) {
      return read_named(ADD_BACKSLASH(*given) + "MURVENDI.LOG", operator_path(*given, "MURVENDI.LOG"));
    }
    return read_named(*given, *given);
  }
  std::optional<std::string> program = murvendi_beside(Env::Default()->program_path());
  if (!program) {
    throw ToolError{"no murvendi beside murvendi-tool, whose configuration would name the run log: name the run log "
                    "or its directory"};
  }
  Settings settings = settings_for(std::nullopt, "CFG");
  // Beside murvendi there is one, whether it exists or not.
  std::string config_file = settings.config_file.value_or(settings.missing_config.value_or(""));
  Config cfg = read_settings(settings, ".");
  std::string configured = ADD_BACKSLASH(cfg.LOGPATH) + "MURVENDI.LOG";
  std::string fallback = name_beside_program(*program, "LOG");
  std::optional<RunLog> logs[2];
  if (Env::Default()->exists(configured)) logs[0] = read_named(configured, name_as_found(configured));
  if (Env::Default()->exists(fallback)) logs[1] = read_named(fallback, name_as_found(fallback));
  if (!logs[0] && !logs[1]) {
    throw ToolError{"no run log: neither " + name_as_found(configured) + " (LOGPATH of " + config_file + ") nor " +
                    name_as_found(fallback) + " (beside murvendi, where it goes when that one cannot be used) exists"};
  }
  if (!logs[0]) return *logs[1];
  if (!logs[1] || logs[1]->nights.empty()) return *logs[0];
  if (logs[0]->nights.empty() || later(logs[1]->nights.back(), logs[0]->nights.back())) {
    logs[1]->warnings.push_back("the latest night is in the run log beside murvendi, where the nights go when " +
                                name_as_found(configured) + " cannot be used");
    return *logs[1];
  }
  return *logs[0];
}

}  // namespace

RunLog read_run_log(const std::optional<std::string>& given) {
  RunLog log = chosen_run_log(given);
  // Every command reads the last night or all of them: a log with none
  // has nothing to show.
  if (log.nights.empty()) throw ToolError{log.name + " holds no night of murvendi"};
  return log;
}

}  // namespace murvendi::tools
