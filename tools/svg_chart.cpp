/*
 * Turns a Chart into one SVG text, laid out from top to bottom. The total height is worked out
 * first, because the root element states it before anything is drawn. One horizontal scale,
 * spanning the lowest to the highest x, is shared by the axis, the panels and the strips, while a
 * running y places each panel and then each strip. The chart's titles go through xml_escape on
 * their way into the markup.
 */
#include "svg_chart.h"

#include <algorithm>
#include <cstdio>

#include "svg_parts.h"

namespace murvendi::tools {

namespace {

// Distinct on white and for the common colour blindnesses (Okabe-Ito).
const char* const kColors[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9", "#000000"};
// The order differs from kColors at the start, so the first strip does not share the first series'
// colour. A sixth strip starts the list again.
const char* const kEventColors[] = {"#D55E00", "#0072B2", "#009E73", "#CC79A7", "#E69F00"};

}  // namespace

// One pass over the input, so the ampersands of the entities it writes are not escaped again. Both
// quote characters are covered for use in attributes.
std::string xml_escape(const std::string& text) {
  std::string s;
  for (char c : text) {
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
          // Byte 0xE9 becomes &#xE9;, so the output stays ASCII and fits the UTF-8 declaration.
          // Text already in UTF-8 would come out as one character per byte.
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
  // Without nights the scale keeps its defaults; minmax_element would return end iterators that
  // must not be read.
  if (!chart.x.empty()) {
    // A board's clock can go back: the dates of a run log need not ascend.
    auto [lowest, highest] = std::minmax_element(chart.x.begin(), chart.x.end());
    xs.first = *lowest;
    xs.last = *highest;
  }
  // These sums must match what the loops below add to y, or the axis and the page height no longer
  // fit the drawing.
  double panels_end = kTop + static_cast<double>(chart.series.size()) * (kLegendHeight + kPanelHeight + kPanelGap);
  double strips_end = panels_end + static_cast<double>(chart.events.size()) * (kStripGap + kStripHeight);
  double height = strips_end + kAxisLabels + (chart.first_day != 0 ? 14 : 0);

  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << num(height)
    << "\" viewBox=\"0 0 " << kWidth << " " << num(height) << "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\""
    << kFontSize << "\">\n";
  o << "<title>" << xml_escape(chart.title) << "</title>\n";
  o << "<rect x=\"0\" y=\"0\" width=\"" << kWidth << "\" height=\"" << num(height) << "\" fill=\"#ffffff\"/>\n";
  o << "<text x=\"" << num(kLeft) << "\" y=\"" << num(kTitleY) << "\" font-size=\"" << kTitleFontSize
    << "\" font-weight=\"bold\">" << xml_escape(chart.title) << "</text>\n";
  o << "<text x=\"" << num(kLeft) << "\" y=\"" << num(kSubtitleY) << "\" fill=\"#444444\">" << xml_escape(chart.subtitle)
    << "</text>\n";

  // Drawn before the panels and strips because SVG paints in document order: its grid lines run
  // behind them all.
  draw_night_axis(o, chart, xs, kTop, strips_end);
  double y = kTop;
  for (std::size_t k = 0; k < chart.series.size(); ++k) {
    const ChartSeries& series = chart.series[k];
    const char* color = kColors[k % (sizeof kColors / sizeof kColors[0])];
    draw_legend(o, series, y + 14, color);
    // Each series gets a range from its own values, below the room kept for its legend.
    Panel panel = value_panel(series.values, y + kLegendHeight, y + kLegendHeight + kPanelHeight);
    draw_value_axis(o, panel, xs);
    draw_series(o, series, chart, xs, panel, color);
    y += kLegendHeight + kPanelHeight + kPanelGap;
  }
  for (std::size_t k = 0; k < chart.events.size(); ++k) {
    // The strip ends 6 units above the end of its slot; its name is written in the gap over it.
    draw_events(o, chart.events[k], chart, xs, y + kStripGap - 6,
                kEventColors[k % (sizeof kEventColors / sizeof kEventColors[0])]);
    y += kStripGap + kStripHeight;
  }
  o << "</svg>\n";
  return o.str();
}

}  // namespace murvendi::tools
