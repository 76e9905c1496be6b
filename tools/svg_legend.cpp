// A panel's legend, above it: the series' name in its colour and its
// figures in words (the last value, the highest, the total of a series of
// nightly amounts).

#include <cmath>

#include "plain_text.h"
#include "svg_parts.h"

namespace murvendi::tools::svg {

void draw_legend(std::ostringstream& o, const ChartSeries& series, double y, const char* color) {
  double last = NAN, highest = NAN, total = 0;
  std::size_t nights = 0;
  for (double v : series.values) {
    if (!std::isfinite(v)) continue;
    last = v;
    highest = std::isnan(highest) || v > highest ? v : highest;
    total += v;
    nights += v != 0 ? 1u : 0u;
  }
  std::string figures;
  if (std::isnan(last)) {
    figures = "no value";
  } else if (series.style == SeriesStyle::Bars) {
    figures = "total " + grouped(total) + " on " + count_of(nights, "night", "nights") +
              ", most in one night " + grouped(highest);
  } else {
    figures = "last " + grouped(last) + ", highest " + grouped(highest);
  }
  o << "<rect x=\"" << num(kLeft) << "\" y=\"" << num(y - 10) << "\" width=\"12\" height=\"12\" fill=\"" << color
    << "\"/>\n";
  o << "<text x=\"" << num(kLeft + 18) << "\" y=\"" << num(y) << "\"><tspan font-weight=\"bold\" fill=\"" << color
    << "\">" << xml_escape(series.name) << "</tspan><tspan fill=\"#444444\">  " << xml_escape(figures)
    << "</tspan></text>\n";
}

}  // namespace murvendi::tools::svg
