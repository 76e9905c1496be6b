// A panel's legend, above it: the series' name in its colour and its
// figures in words (the last value, the highest, the total of a series of
// nightly amounts); or, for a series that gets no panel, the one line of
// text that stands for it.

#include <cmath>

#include "command/plain_text.h"
#include "charts/svg_parts.h"

namespace murvendi::tools::svg {

namespace {

// A level whose nights stay within this share of its size draws as a flat
// line on an axis from 0: its figures say more.
constexpr double kLevelShare = 0.05;

constexpr double kNameGap = 8;  // between a name and its figures

struct Figures {
  std::size_t values = 0, nonzero = 0;
  double first = NAN, last = NAN, lowest = NAN, highest = NAN, total = 0;
};

Figures figures_of(const ChartSeries& series) {
  Figures f;
  for (double v : series.values) {
    if (!std::isfinite(v)) continue;
    if (f.values++ == 0) f.first = f.lowest = f.highest = v;
    f.last = v;
    f.lowest = v < f.lowest ? v : f.lowest;
    f.highest = v > f.highest ? v : f.highest;
    f.total += v;
    f.nonzero += v != 0 ? 1u : 0u;
  }
  return f;
}

// The name, then its figures after it: two texts, each placed by itself.
void name_and_figures(std::ostringstream& o, double x, double y, const std::string& name, const char* name_color,
                      const std::string& figures) {
  TextBox box = draw_text(o, {x, y, name, kFontSize, Anchor::Start, true, name_color});
  draw_text(o, {box.right + kNameGap, y, figures, kFontSize, Anchor::Start, false, "#444444"});
}

}  // namespace

std::optional<std::string> one_line_figures(const ChartSeries& series) {
  Figures f = figures_of(series);
  if (f.nonzero == 0) return "none in these nights";
  if (series.style != SeriesStyle::Line) return std::nullopt;
  double size = std::fmax(std::fabs(f.lowest), std::fabs(f.highest));
  if (f.highest - f.lowest > kLevelShare * size) return std::nullopt;
  if (f.lowest == f.highest) {
    return grouped(f.last) + (f.values == series.values.size() ? " after every night" : " whenever it has a value");
  }
  std::string words = "hardly changed: from " + grouped(f.first) + " to " + grouped(f.last);
  if (f.lowest < std::fmin(f.first, f.last) || f.highest > std::fmax(f.first, f.last)) {
    words += ", lowest " + grouped(f.lowest) + ", highest " + grouped(f.highest);
  }
  return words;
}

void draw_one_lines(std::ostringstream& o, const std::vector<OneLine>& lines, double y) {
  double names = 0;
  for (const OneLine& line : lines) names = std::fmax(names, text_width(line.series->name, kFontSize, true));
  for (const OneLine& line : lines) {
    draw_text(o, {kLeft, y, line.series->name, kFontSize, Anchor::Start, true, "#333333"});
    draw_text(o, {kLeft + names + kNameGap, y, line.figures, kFontSize, Anchor::Start, false, "#444444"});
    y += kLineHeight;
  }
}

void draw_legend(std::ostringstream& o, const ChartSeries& series, double y, const char* color) {
  Figures f = figures_of(series);
  std::string figures;
  if (f.values == 0) {
    figures = "no value";
  } else if (series.style == SeriesStyle::Bars) {
    figures = "total " + grouped(f.total) + " on " + count_of(f.nonzero, "night", "nights") +
              ", most in one night " + grouped(f.highest);
  } else {
    figures = "last " + grouped(f.last) + ", highest " + grouped(f.highest);
  }
  o << "<rect x=\"" << num(kLeft) << "\" y=\"" << num(y - 10) << "\" width=\"12\" height=\"12\" fill=\"" << color
    << "\"/>\n";
  name_and_figures(o, kLeft + 18, y, series.name, color, figures);
}

}  // namespace murvendi::tools::svg
