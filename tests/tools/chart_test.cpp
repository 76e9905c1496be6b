// The charts of history and simulate as a picture reads: every text placed
// by itself and clear of every other, a series with nothing to draw or a
// level that hardly moves told in words, strips in their panels' colours,
// and the nights that were forced or on which the race stayed home marked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "targets/target_kinds.h"
#include "runlog/history.h"
#include "rehearsal/night_setup.h"
#include "night_tools_fixture.h"
#include "rehearsal/simulate.h"
#include "charts/svg_chart.h"
#include "charts/svg_text.h"
#include "svg_texts.h"

namespace murvendi::testing {
namespace {

using svg_texts::PlacedText;
using tools::ChartSeries;
using tools::LoggedNight;
using tools::SeriesStyle;
namespace svg = tools::svg;

const double kNone = std::numeric_limits<double>::quiet_NaN();

svg::TextBox box_of(const PlacedText& t) {
  svg::Anchor anchor = t.anchor == "middle" ? svg::Anchor::Middle : t.anchor == "end" ? svg::Anchor::End : svg::Anchor::Start;
  return svg::text_box(t.x, t.y, t.text, t.font_size, anchor, t.weight == "bold");
}

// The texts that share room, as "'a' and 'b'", one a pair.
std::vector<std::string> overlaps(const std::vector<PlacedText>& texts) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (svg::overlap(box_of(texts[i]), box_of(texts[j]))) {
        found.push_back("'" + texts[i].text + "' and '" + texts[j].text + "'");
      }
    }
  }
  return found;
}

// The text that reads exactly so, and the one after it (its figures).
std::pair<const PlacedText*, const PlacedText*> text_and_next(const std::vector<PlacedText>& texts,
                                                              const std::string& words) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].text == words) return {&texts[i], i + 1 < texts.size() ? &texts[i + 1] : nullptr};
  }
  return {nullptr, nullptr};
}

LoggedNight logged(int day, LoggedNight::Raid raid, double credits, bool deserted, bool finished) {
  LoggedNight n;
  n.year = 2026, n.month = 11, n.day = day, n.hour = 4, n.minute = 30;
  n.raid = raid;
  n.finished = finished;
  if (raid == LoggedNight::Raid::Stole) {
    n.kind = T_USRCR;
    n.amount = credits;
    n.hazard = day;
  }
  n.desertion = deserted ? LoggedNight::Desertion::Deserted : LoggedNight::Desertion::Held;
  return n;
}

// Ten nights of a run log: credits stolen on five, none of fighters, three
// nights at home, one raid that found nothing, one night that stopped.
tools::RunLog ten_logged_nights() {
  using Raid = LoggedNight::Raid;
  tools::RunLog log;
  log.name = "logs/MURVENDI.LOG";
  const Raid raids[] = {Raid::Stole, Raid::NoRaid, Raid::Stole, Raid::NoTarget, Raid::Stole,
                        Raid::NoRaid, Raid::Stole, Raid::SetOut, Raid::NoRaid, Raid::Stole};
  for (int d = 1; d <= 10; ++d) {
    log.nights.push_back(logged(d, raids[d - 1], 1e6 * d, d % 3 == 0, d != 8));
  }
  return log;
}

// Nights of simulate with the nightly program's arguments args: a raid on
// two nights of three, fighters stolen on night 5, a desertion every
// fourth night; the shields never move, the home sector's fighters hardly.
tools::Simulation simulation_of(const std::vector<std::string>& args, std::uint32_t nights) {
  tools::Simulation s;
  s.options.game_dir = "/srv/bbs/game";
  s.options.seed = 7;
  s.options.night = tools::night_arguments(args);
  s.options.days = nights;
  for (std::uint32_t n = 1; n <= nights; ++n) {
    tools::NightRow row;
    row.night = n;
    row.clock = ClockReading{2026, 12, 1, 5, 0, 0, 0};
    row.raided = n % 3 != 0;
    if (row.raided && n != 7) {
      row.target_kind = n == 5 ? T_PLNFI : T_USRCR;
      row.amount = n == 5 ? 5000 : 2e6 * n;
    }
    row.deserted = n % 4 == 0;
    row.home_planet_found = true;
    row.home_credits = 1e7 * n;
    row.home_fighters = 1000 * n;
    row.home_shields = 13390;
    row.home_sector_fighters = 869972 + 100 * n;
    row.home_navhaz = std::min<std::int64_t>(5 * n, 88);
    s.nights.push_back(row);
  }
  return s;
}

tools::Chart one_series_chart(const ChartSeries& series) {
  tools::Chart c;
  c.title = "t";
  c.x = {1, 2, 3};
  c.series = {series};
  return c;
}

TEST(Chart, EveryTextIsPlacedByItselfAndNoTwoOverlap) {
  ToolGame t;
  t.write_sample("");
  tools::SimulateOptions real;
  real.game_dir = t.game();
  real.settings = tools::settings_for(t.config(), "CFG");
  real.days = 40;
  real.seed = 9;
  real.start = kNightClock;

  tools::Chart dates;  // three years of dates, a negative series, long names
  dates.title = "dates";
  dates.x_dates = true;
  for (int d = 0; d < 1100; ++d) dates.x.push_back(20000 + d);
  ChartSeries wide{"a rather long name of a series, to see that its figures keep clear of it", {}};
  ChartSeries signs{"signs", {}, SeriesStyle::Bars};
  for (int d = 0; d < 1100; ++d) {
    wide.values.push_back(1e9 * d);
    signs.values.push_back(d % 2 ? -5e6 * d : 3e6 * d);
  }
  dates.series = {wide, signs, {"level", std::vector<double>(1100, 42)}};
  dates.events = {{"a strip with a long name of its own", std::vector<bool>(1100, true), "", false}};

  const struct {
    const char* what;
    std::string svg;
  } charts[] = {
      {"history", tools::history_svg(ten_logged_nights())},
      {"history, one night", [] {
         tools::RunLog log = ten_logged_nights();
         log.nights.resize(1);
         return tools::history_svg(log);
       }()},
      {"simulate, hand-made nights", tools::simulation_svg(simulation_of({"!"}, 12))},
      {"simulate, 40 nights of the sample game", tools::simulation_svg(tools::run_simulation(real))},
      {"three years of dates", tools::chart_svg(dates)},
  };
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.what);
    std::vector<PlacedText> texts;
    ASSERT_NO_THROW(texts = svg_texts::texts_of(chart.svg));
    // The title, the subtitle, a legend and the nights' labels at least.
    EXPECT_GE(texts.size(), 8u);
    for (const PlacedText& text : texts) EXPECT_GE(box_of(text).left, 0.0) << text.text;
    std::vector<std::string> found = overlaps(texts);
    EXPECT_TRUE(found.empty()) << found.size() << " overlaps, the first: " << found.front();
  }

  // The reader and the boxes find the faults they are there for.
  for (const char* bad : {"<svg><text x=\"1\" y=\"2\"><tspan>a</tspan></text></svg>", "<svg><text y=\"2\">a</text></svg>",
                          "<svg><text x=\"1 5\" y=\"2\">ab</text></svg>"}) {
    EXPECT_THROW(svg_texts::texts_of(bad), std::runtime_error) << bad;
  }
  std::vector<PlacedText> run_together = svg_texts::texts_of(
      "<svg font-size=\"13\"><g font-weight=\"bold\"><text x=\"100\" y=\"20\">credits stolen</text></g>"
      "<text x=\"190\" y=\"20\">total 5</text><text x=\"190\" y=\"40\">clear below</text></svg>");
  ASSERT_EQ(run_together.size(), 3u);
  EXPECT_EQ(run_together[0].weight, "bold");
  EXPECT_EQ(run_together[0].font_size, 13);
  EXPECT_EQ(overlaps(run_together), std::vector<std::string>{"'credits stolen' and 'total 5'"});
}

TEST(Chart, ASeriesWithNothingToDrawOrALevelThatHardlyMovesIsOneLineOfText) {
  const struct {
    std::vector<double> values;
    SeriesStyle style;
    std::string words;  // empty: a panel, with its legend's figures
    std::string legend;
  } cases[] = {
      {{0, 0, 0}, SeriesStyle::Bars, "none in these nights", ""},
      {{kNone, kNone, kNone}, SeriesStyle::Points, "none in these nights", ""},
      {{0, kNone, 0}, SeriesStyle::Line, "none in these nights", ""},
      {{13390, 13390, 13390}, SeriesStyle::Line, "13,390 after every night", ""},
      {{13390, kNone, 13390}, SeriesStyle::Line, "13,390 whenever it has a value", ""},
      {{141313, 144000, 147667}, SeriesStyle::Line, "hardly changed: from 141,313 to 147,667", ""},
      {{1000, 990, 1020}, SeriesStyle::Line, "hardly changed: from 1,000 to 1,020, lowest 990, highest 1,020", ""},
      {{1000, 900, 1020}, SeriesStyle::Line, "", "last 1,020, highest 1,020"},
      {{0, 50, 100}, SeriesStyle::Line, "", "last 100, highest 100"},
      {{5, 5, 5}, SeriesStyle::Bars, "", "total 15 on 3 nights, most in one night 5"},
      {{kNone, 12, kNone}, SeriesStyle::Points, "", "last 12, highest 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words + c.legend);
    std::vector<PlacedText> texts = svg_texts::texts_of(tools::chart_svg(one_series_chart({"figure", c.values, c.style})));
    auto [name, figures] = text_and_next(texts, "figure");
    ASSERT_TRUE(name && figures);
    EXPECT_EQ(name->weight, "bold");
    EXPECT_EQ(figures->text, c.words.empty() ? c.legend : c.words);
    // The figures begin after the name ends, on the same line.
    EXPECT_EQ(figures->y, name->y);
    EXPECT_GT(figures->x, box_of(*name).right);
    // A panel's value axis has its labels right-aligned at the left.
    std::size_t axis_labels = 0;
    for (const PlacedText& t : texts) axis_labels += t.anchor == "end" ? 1u : 0u;
    EXPECT_EQ(axis_labels == 0, !c.words.empty()) << axis_labels;
  }
}

TEST(Chart, AnAxisOfCountsStepsByWholeOnes) {
  for (double highest : {1.0, 2.0, 3.0}) {
    std::vector<PlacedText> texts =
        svg_texts::texts_of(tools::chart_svg(one_series_chart({"fighters", {0, highest, 0}, SeriesStyle::Bars})));
    std::vector<std::string> labels;
    for (const PlacedText& t : texts) {
      if (t.anchor == "end") labels.push_back(t.text);
    }
    ASSERT_FALSE(labels.empty());
    for (const std::string& label : labels) EXPECT_EQ(label.find('.'), std::string::npos) << label;
    EXPECT_EQ(labels.back(), std::to_string(static_cast<int>(highest)));
  }
  // Amounts of their own with fractions keep their fine steps.
  std::vector<PlacedText> texts =
      svg_texts::texts_of(tools::chart_svg(one_series_chart({"rate", {0, 0.5, 1}, SeriesStyle::Line})));
  EXPECT_TRUE(text_and_next(texts, "0.25").first);
}

TEST(Chart, StripsTakeTheColourOfTheirPanelOrOneThatNoPanelHas) {
  const struct {
    const char* what;
    std::string svg;
    std::vector<std::pair<std::string, std::string>> same;  // strip, its panel
    std::vector<std::string> own;                           // strips of no panel
  } charts[] = {
      {"simulate", tools::simulation_svg(simulation_of({"!"}, 12)),
       {{"nights with credits stolen:", "credits stolen, all nights so far"},
        {"nights with fighters stolen:", "fighters stolen, all nights so far"}},
       {"raids that found nothing:", "raids forced with ! (no daily roll):", "nights with a desertion:"}},
      {"history", tools::history_svg(ten_logged_nights()),
       {},
       {"raids that found nothing:", "desertions:", "stopped early:"}},
  };
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.what);
    std::vector<PlacedText> texts = svg_texts::texts_of(chart.svg);
    // A panel's name is bold and has its colour swatch: the legends.
    std::vector<std::string> panel_colors;
    for (std::size_t at = chart.svg.find("width=\"12\" height=\"12\" fill=\""); at != std::string::npos;
         at = chart.svg.find("width=\"12\" height=\"12\" fill=\"", at + 1)) {
      panel_colors.push_back(chart.svg.substr(at + 29, 7));
    }
    ASSERT_GE(panel_colors.size(), 2u);
    for (const auto& [strip, panel] : chart.same) {
      auto [strip_name, count] = text_and_next(texts, strip);
      auto [panel_name, figures] = text_and_next(texts, panel);
      ASSERT_TRUE(strip_name && panel_name) << strip;
      EXPECT_EQ(strip_name->fill, panel_name->fill) << strip;
    }
    std::vector<std::string> own_colors;
    for (const std::string& strip : chart.own) {
      auto [strip_name, count] = text_and_next(texts, strip);
      ASSERT_TRUE(strip_name) << strip;
      for (const std::string& color : panel_colors) EXPECT_NE(strip_name->fill, color) << strip;
      for (const std::string& other : own_colors) EXPECT_NE(strip_name->fill, other) << strip;
      own_colors.push_back(strip_name->fill);
    }
  }
}

TEST(Chart, SimulateMarksTheForcedNightsAndTheNightsAtHome) {
  const struct {
    std::vector<std::string> args;
    const char* forced;  // the strip's count, or nullptr: no such strip
  } cases[] = {{{}, nullptr}, {{"!"}, "12 nights"}, {{"+"}, "1 night"}, {{"+", "!"}, "12 nights"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.front() + std::to_string(c.args.size()));
    std::vector<PlacedText> texts = svg_texts::texts_of(tools::simulation_svg(simulation_of(c.args, 12)));
    auto [forced, forced_count] = text_and_next(texts, "raids forced with ! (no daily roll):");
    EXPECT_EQ(forced != nullptr, c.forced != nullptr);
    if (forced && c.forced) {
      EXPECT_EQ(forced_count->text, c.forced);
    }
    // Nights 3, 6, 9 and 12 had no raid; night 7's found nothing.
    auto [home, home_count] = text_and_next(texts, "nights the race stayed home:");
    ASSERT_TRUE(home);
    EXPECT_EQ(home_count->text, "4 nights");
    auto [empty, empty_count] = text_and_next(texts, "raids that found nothing:");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty_count->text, "1 night");
    EXPECT_TRUE(text_and_next(texts, "Nobody plays between the simulated nights: the race alone changes the game.").first);
    // The shields never moved and the sector's fighters hardly: a line each.
    auto [shields, shields_figures] = text_and_next(texts, "home planet shields");
    ASSERT_TRUE(shields);
    EXPECT_EQ(shields_figures->text, "13,390 after every night");
    auto [sector, sector_figures] = text_and_next(texts, "home sector fighters");
    ASSERT_TRUE(sector);
    EXPECT_EQ(sector_figures->text, "hardly changed: from 870,072 to 871,172");
  }
}

TEST(Chart, HistoryMarksTheNightsAtHomeAndSaysWhatTheLogCannotTell) {
  std::vector<PlacedText> texts = svg_texts::texts_of(tools::history_svg(ten_logged_nights()));
  const std::pair<const char*, const char*> strips[] = {{"nights the race stayed home:", "3 nights"},
                                                        {"raids that found nothing:", "1 night"},
                                                        {"desertions:", "3 nights"},
                                                        {"stopped early:", "1 night"}};
  for (const auto& [strip, count] : strips) {
    auto [name, figures] = text_and_next(texts, strip);
    ASSERT_TRUE(name) << strip;
    EXPECT_EQ(figures->text, count) << strip;
  }
  auto [fighters, none] = text_and_next(texts, "fighters stolen");
  ASSERT_TRUE(fighters);
  EXPECT_EQ(none->text, "none in these nights");
  EXPECT_TRUE(text_and_next(texts, "The run log does not tell a raid forced with ! from one the daily roll allowed.").first);
}

}  // namespace
}  // namespace murvendi::testing
