// The event strips below the panels: a mark on each night of the event,
// and the strip's name with the number of such nights above it.

#include "command/plain_text.h"
#include "charts/svg_parts.h"

namespace murvendi::tools::svg {

void draw_events(std::ostringstream& o, const ChartEvents& events, const Chart& chart, const XScale& xs, double y,
                 const char* color) {
  std::size_t count = std::min(events.marks.size(), chart.x.size()), marked = 0;
  for (std::size_t i = 0; i < count; ++i) marked += events.marks[i] ? 1u : 0u;
  TextBox name = draw_text(o, {kLeft, y - 5, events.name + ":", kSmallFontSize, Anchor::Start, true, color});
  draw_text(o, {name.right + 5, y - 5, count_of(marked, "night", "nights"), kSmallFontSize, Anchor::Start, false,
                "#444444"});
  o << "<rect x=\"" << num(xs.x0) << "\" y=\"" << num(y) << "\" width=\"" << num(xs.x1 - xs.x0) << "\" height=\""
    << num(kStripHeight) << "\" fill=\"#f4f4f4\"/>\n";
  double width = xs.bar_width() < 2 ? 2 : xs.bar_width();
  o << "<g fill=\"" << color << "\">\n";
  for (std::size_t i = 0; i < count; ++i) {
    if (!events.marks[i]) continue;
    double x = xs.at(chart.x[i]) - width / 2;
    x = x < xs.x0 ? xs.x0 : x > xs.x1 - width ? xs.x1 - width : x;
    o << "<rect x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(width) << "\" height=\""
      << num(kStripHeight) << "\"/>\n";
  }
  o << "</g>\n";
}

}  // namespace murvendi::tools::svg
