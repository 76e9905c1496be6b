// A series in its panel: a line for a level, bars for what each night did,
// points for a value that only some nights have.

#include <cmath>

#include "charts/svg_parts.h"

namespace murvendi::tools::svg {

void draw_series(std::ostringstream& o, const ChartSeries& series, const Chart& chart, const XScale& xs,
                 const Panel& panel, const char* color) {
  std::size_t count = std::min(series.values.size(), chart.x.size());
  double base = panel.at(panel.lo < 0 ? 0 : panel.lo);
  switch (series.style) {
    case SeriesStyle::Bars: {
      double width = xs.bar_width();
      o << "<g fill=\"" << color << "\">\n";
      for (std::size_t i = 0; i < count; ++i) {
        double v = series.values[i];
        if (!std::isfinite(v) || v == 0) continue;
        double y = panel.at(v);
        double top = y < base ? y : base, height = std::fabs(base - y);
        o << "<rect x=\"" << num(xs.at(chart.x[i]) - width / 2) << "\" y=\"" << num(top) << "\" width=\"" << num(width)
          << "\" height=\"" << num(height < 1 ? 1 : height) << "\"/>\n";
      }
      o << "</g>\n";
      return;
    }
    case SeriesStyle::Points:
      o << "<g fill=\"" << color << "\">\n";
      for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(series.values[i])) continue;
        o << "<circle cx=\"" << num(xs.at(chart.x[i])) << "\" cy=\"" << num(panel.at(series.values[i]))
          << "\" r=\"2.5\"/>\n";
      }
      o << "</g>\n";
      return;
    case SeriesStyle::Line: {
      // A night without a value breaks the line.
      std::string points;
      auto flush = [&]() {
        if (points.empty()) return;
        o << "<polyline fill=\"none\" stroke=\"" << color << "\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\""
          << points << "\"/>\n";
        points.clear();
      };
      for (std::size_t i = 0; i < count; ++i) {
        double v = series.values[i];
        if (!std::isfinite(v)) {
          flush();
          continue;
        }
        // Named: GCC 12 warns (-Wrestrict) of an overlapping copy, which
        // there is not, when a literal is put in front of a temporary string.
        const std::string x = num(xs.at(chart.x[i]));
        points += (points.empty() ? "" : " ") + x + "," + num(panel.at(v));
      }
      if (count == 1 && std::isfinite(series.values[0])) {
        o << "<circle cx=\"" << num(xs.at(chart.x[0])) << "\" cy=\"" << num(panel.at(series.values[0]))
          << "\" r=\"3\" fill=\"" << color << "\"/>\n";
        points.clear();
      }
      flush();
      return;
    }
  }
}

}  // namespace murvendi::tools::svg
