#pragma once
// The parts of an SVG chart (svg_chart.h), each drawn by a file of its own:
// the axes, the series, the legend of each panel, the event strips. They
// share the layout below and the plot's mapping from nights to x, and
// write their texts with draw_text (svg_text.h).

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "charts/svg_chart.h"
#include "charts/svg_text.h"

namespace murvendi::tools::svg {

// Layout, in SVG pixels.
inline constexpr double kWidth = 1200;
inline constexpr double kLeft = 100;         // room for the value labels
inline constexpr double kRight = 40;
inline constexpr double kTitleY = 30, kSubtitleY = 52;
inline constexpr double kNoteHeight = 18;    // a note's line below the subtitle
inline constexpr double kTop = 78;           // the first panel's legend line, without notes
inline constexpr double kLegendHeight = 22;  // a panel's legend above it
inline constexpr double kPanelHeight = 105;
inline constexpr double kPanelGap = 18;
inline constexpr double kLineHeight = 20;    // a series told in one line of text
inline constexpr double kLinesGap = 8;       // below those lines
inline constexpr double kStripHeight = 12;
inline constexpr double kStripGap = 24;      // a strip's name above it
inline constexpr double kAxisLabels = 62;    // the nights' labels at the bottom
inline constexpr int kValueTicks = 4;        // at most, on a panel's axis
inline constexpr int kNightTicks = 12;       // at most, along the nights
inline constexpr double kFontSize = 13, kSmallFontSize = 11, kTitleFontSize = 18;

// Where the nights lie across the plot.
struct XScale {
  int first = 0, last = 0;
  double x0 = kLeft, x1 = kWidth - kRight;
  double at(int night) const;
  // A bar's width: one night's share of the width, within bounds.
  double bar_width() const;
};

// A panel's band of the picture and its value range.
struct Panel {
  double top = 0, bottom = 0;
  double lo = 0, hi = 1;  // the axis runs from lo to hi
  std::vector<double> ticks;
  double at(double value) const;
};

std::string num(double v);            // "12.5": SVG coordinates
std::string compact(double v);        // 2500000 -> "2.5M", 3e9 -> "3bn"
std::string date_text(int day);       // days since 1970 -> "2026-12-22"

// A panel's value axis from the values it shows: from 0 (or below, for
// negative values) to a round value at or above the largest, with round
// ticks.
Panel value_panel(const std::vector<double>& values, double top, double bottom);

void draw_value_axis(std::ostringstream& o, const Panel& panel, const XScale& xs);
// The nights' ticks and labels below y, with vertical guides from top_y.
void draw_night_axis(std::ostringstream& o, const Chart& chart, const XScale& xs, double top_y, double y);
void draw_series(std::ostringstream& o, const ChartSeries& series, const Chart& chart, const XScale& xs,
                 const Panel& panel, const char* color);
void draw_legend(std::ostringstream& o, const ChartSeries& series, double y, const char* color);
// The words that stand for a series in place of its panel, when it has
// nothing to draw ("none in these nights") or its level hardly moves;
// nullopt when it gets a panel.
std::optional<std::string> one_line_figures(const ChartSeries& series);
struct OneLine {
  const ChartSeries* series;
  std::string figures;  // from one_line_figures
};
// Those lines, kLineHeight apart from the baseline y on: the series' names,
// and their figures in a column after the longest name.
void draw_one_lines(std::ostringstream& o, const std::vector<OneLine>& lines, double y);
void draw_events(std::ostringstream& o, const ChartEvents& events, const Chart& chart, const XScale& xs, double y,
                 const char* color);

}  // namespace murvendi::tools::svg
