#pragma once
// A plain SVG chart of several series over the same nights, one panel a
// series, so that no series hides another and each is read on its own
// axis in its own units; strips below the panels mark the nights of
// events (a raid, a desertion, a stopped night), and the nights axis
// names night numbers and dates. A series with nothing to draw (no value,
// or nothing but zeros) or a level that hardly moves gets one line of
// text in words in place of a panel: an empty axis or a flat line says
// less than its figures do.

#include <string>
#include <vector>

namespace murvendi::tools {

enum class SeriesStyle {
  Line,    // a level from night to night (the home planet's fighters)
  Bars,    // what one night did (credits stolen that night)
  Points,  // a value only some nights have (NaN on the others)
};

struct ChartSeries {
  std::string name;
  std::vector<double> values;  // one per night; NaN: no value that night
  SeriesStyle style = SeriesStyle::Line;
};

struct ChartEvents {
  std::string name;
  std::vector<bool> marks;  // one per night
  // The series whose panel's colour the marks take (the nights with credits
  // stolen, in the colour of the credits stolen); empty, or a series shown
  // as a line of text: a colour that no panel has.
  std::string panel;
  bool muted = false;  // grey: nights on which nothing happened
};

struct Chart {
  std::string title;
  std::string subtitle;
  std::vector<std::string> notes;  // lines below the subtitle
  std::string x_label;  // "night", "date"
  // The nights: night numbers, ascending, or with x_dates days since
  // 1 January 1970, in the order of the run log (a clock put back makes
  // them go back too).
  std::vector<int> x;
  bool x_dates = false;
  int first_day = 0;  // for night numbers: the day of night x.front(); 0: no dates
  std::vector<ChartSeries> series;
  std::vector<ChartEvents> events;
};

// A complete SVG document (XML, UTF-8, texts escaped).
std::string chart_svg(const Chart& chart);

// Text for XML character data and attribute values.
std::string xml_escape(const std::string& text);

}  // namespace murvendi::tools
