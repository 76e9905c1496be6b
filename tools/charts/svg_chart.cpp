/*
 * Turns a Chart into the text of one SVG document. chart_svg first sorts the series into panels
 * and lines of text, hands out colours and adds up the heights, because the opening svg element
 * must state the full height before anything is drawn. It then writes the parts in SVG's painting
 * order, with the background and the night axis before the series that lie over them. A running y
 * places the panels and strips, and its steps must agree with the heights added up before.
 */
#include "charts/svg_chart.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "charts/svg_parts.h"

namespace murvendi::tools {

namespace {

// Distinct on white and for the common colour blindnesses (Okabe-Ito, then
// the darker ones of Tol's muted set): the panels take them in order, then
// the strips that share no panel's colour.
const char* const kColors[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9",
                               "#000000", "#882255", "#44AA99", "#999933", "#332288"};
constexpr std::size_t kColorCount = sizeof kColors / sizeof kColors[0];
const char* const kSpareColor = "#777777";  // when they run out
const char* const kMutedColor = "#999999";

}  // namespace

std::string xml_escape(const std::string& text) {
  std::string s;
  for (char c : text) {
    // char may be signed, and a byte such as 0xE9 would then be negative and miss the test for
    // 0x80 and above.
    unsigned char b = static_cast<unsigned char>(c);
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      case '\'': s += "&apos;"; break;
      default:
        if (b >= 0x80) {
          // The game's texts are bytes of the board's character set: each
          // stands for the character of its own number.
          char buf[16];
          // Byte 0xE9 becomes &#xE9;, so the output stays plain ASCII, which is valid under the
          // UTF-8 declaration.
          std::snprintf(buf, sizeof buf, "&#x%X;", b);
          s += buf;
        } else if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          s += '?';  // no character of XML
        } else {
          s += c;
        }
    }
  }
  return s;
}

std::string chart_svg(const Chart& chart) {
  using namespace svg;
  XScale xs;
  if (!chart.x.empty()) {
    // A board's clock can go back: the dates of a run log need not ascend.
    auto [lowest, highest] = std::minmax_element(chart.x.begin(), chart.x.end());
    xs.first = *lowest;
    xs.last = *highest;
  }
  // These point into chart.series, which outlives them, so nothing is copied.
  std::vector<const ChartSeries*> panels;
  std::vector<OneLine> lines;
  for (const ChartSeries& series : chart.series) {
    if (std::optional<std::string> figures = one_line_figures(series)) {
      lines.push_back({&series, *figures});
    } else {
      panels.push_back(&series);
    }
  }
  std::size_t next_color = 0;
  // Each call uses up a colour; after the eleventh, all further takers share the spare grey.
  auto color_of_next = [&]() { return next_color < kColorCount ? kColors[next_color++] : kSpareColor; };
  std::vector<const char*> panel_colors;
  for (std::size_t k = 0; k < panels.size(); ++k) panel_colors.push_back(color_of_next());
  std::vector<const char*> event_colors;
  for (const ChartEvents& events : chart.events) {
    const char* color = nullptr;
    // A strip takes its panel's colour first, then grey if muted, and only then a new one, so the
    // first two cases use up none of the palette. A series shown as text is not among the panels
    // and so finds no match.
    for (std::size_t k = 0; k < panels.size() && !events.panel.empty(); ++k) {
      if (panels[k]->name == events.panel) color = panel_colors[k];
    }
    event_colors.push_back(color ? color : events.muted ? kMutedColor : color_of_next());
  }

  double top = kTop + static_cast<double>(chart.notes.size()) * kNoteHeight;
  double panels_end = top + static_cast<double>(panels.size()) * (kLegendHeight + kPanelHeight + kPanelGap);
  // The gap is added once, and only when there are lines of text.
  double lines_end = panels_end + (lines.empty() ? 0 : static_cast<double>(lines.size()) * kLineHeight + kLinesGap);
  double strips_end = lines_end + static_cast<double>(chart.events.size()) * (kStripGap + kStripHeight);
  // The extra 14 makes room for the dates below the night numbers.
  double height = strips_end + kAxisLabels + (chart.first_day != 0 ? 14 : 0);

  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << num(height)
    << "\" viewBox=\"0 0 " << kWidth << " " << num(height) << "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\""
    << kFontSize << "\">\n";
  o << "<title>" << xml_escape(chart.title) << "</title>\n";
  o << "<rect x=\"0\" y=\"0\" width=\"" << kWidth << "\" height=\"" << num(height) << "\" fill=\"#ffffff\"/>\n";
  draw_text(o, {kLeft, kTitleY, chart.title, kTitleFontSize, Anchor::Start, true, "#000000"});
  draw_text(o, {kLeft, kSubtitleY, chart.subtitle, kFontSize, Anchor::Start, false, "#444444"});
  for (std::size_t k = 0; k < chart.notes.size(); ++k) {
    draw_text(o, {kLeft, kSubtitleY + static_cast<double>(k + 1) * kNoteHeight, chart.notes[k], kFontSize,
                  Anchor::Start, false, "#444444"});
  }

  // Runs from the top of the panels to the foot of the strips, so one set of grid lines serves
  // them all.
  draw_night_axis(o, chart, xs, top, strips_end);
  double y = top;
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const ChartSeries& series = *panels[k];
    draw_legend(o, series, y + 14, panel_colors[k]);
    Panel panel = value_panel(series.values, y + kLegendHeight, y + kLegendHeight + kPanelHeight);
    draw_value_axis(o, panel, xs);
    draw_series(o, series, chart, xs, panel, panel_colors[k]);
    // Must be the same sum as in panels_end, or the lines of text below would not meet the panels.
    y += kLegendHeight + kPanelHeight + kPanelGap;
  }
  draw_one_lines(o, lines, y + 14);
  // Goes straight to the height worked out above, as the drawing of the text lines does not move
  // y.
  y = lines_end;
  for (std::size_t k = 0; k < chart.events.size(); ++k) {
    draw_events(o, chart.events[k], chart, xs, y + kStripGap - 6, event_colors[k]);
    y += kStripGap + kStripHeight;
  }
  o << "</svg>\n";
  return o.str();
}

}  // namespace murvendi::tools
