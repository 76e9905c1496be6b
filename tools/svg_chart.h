#pragma once
// A plain SVG line chart of several series over the same nights: each
// series on its own scale (0 to its largest value = the full height), so
// that figures of very different sizes can be read side by side, with axes,
// labels, a legend naming each series' largest value, and strips of marks
// for events (a raid, a desertion) below the plot.

#include <string>
#include <vector>

namespace murvendi::tools {

struct ChartSeries {
  std::string name;
  std::vector<double> values;  // one per night
};

struct ChartEvents {
  std::string name;
  std::vector<bool> marks;  // one per night
};

struct Chart {
  std::string title;
  std::string subtitle;
  std::string x_label;      // "night"
  std::vector<int> x;       // the number of each night, ascending
  std::vector<ChartSeries> series;
  std::vector<ChartEvents> events;
};

// A complete SVG document (XML, UTF-8, texts escaped).
std::string chart_svg(const Chart& chart);

// Text for XML character data and attribute values.
std::string xml_escape(const std::string& text);

}  // namespace murvendi::tools
