#include "svg_chart.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace murvendi::tools {

namespace {

// Distinct on white and for the common colour blindnesses (Okabe-Ito, then
// a few more).
const char* const kColors[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00",
                               "#56B4E9", "#000000", "#882255", "#999933", "#6A3D9A"};
constexpr int kColorCount = sizeof kColors / sizeof kColors[0];
// Every other line dashed, so that a line drawn over another one on the
// same height lets it show through.
const char* const kDashes[] = {"", "8 4", "", "3 3", "", "12 4 3 4", ""};
constexpr int kDashCount = sizeof kDashes / sizeof kDashes[0];

const char* const kEventColors[] = {"#D55E00", "#0072B2", "#009E73", "#CC79A7", "#E69F00"};
constexpr int kEventColorCount = sizeof kEventColors / sizeof kEventColors[0];

std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// 1234567.8 -> "1,234,567"
std::string grouped(double v) {
  if (!std::isfinite(v)) return "?";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(v));
  std::string digits = buf, out;
  std::size_t start = digits[0] == '-' ? 1 : 0;
  out = digits.substr(0, start);
  for (std::size_t i = start; i < digits.size(); ++i) {
    if (i > start && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten that gives at most `most` ticks.
int tick_step(int span, int most) {
  int step = 1;
  for (;;) {
    for (int m : {1, 2, 5}) {
      if (span / (step * m) < most) return step * m;
    }
    step *= 10;
  }
}

}  // namespace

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
  const double W = 1200, H = 700;
  const double left = 80, right = 330, top = 70;
  const double plot_w = W - left - right;
  const double strip_h = 16, strip_gap = 6;
  const double events_h = static_cast<double>(chart.events.size()) * (strip_h + strip_gap);
  const double bottom = 70 + events_h;
  const double plot_h = H - top - bottom;
  const double x0 = left, x1 = left + plot_w, y0 = top, y1 = top + plot_h;

  std::size_t n = chart.x.size();
  int first = n ? chart.x.front() : 1, last = n ? chart.x.back() : 1;
  auto xpos = [&](int night) {
    if (last == first) return (x0 + x1) / 2;
    return x0 + (x1 - x0) * (night - first) / static_cast<double>(last - first);
  };

  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
    << " " << H << "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"13\">\n";
  o << "<title>" << xml_escape(chart.title) << "</title>\n";
  o << "<rect x=\"0\" y=\"0\" width=\"" << W << "\" height=\"" << H << "\" fill=\"#ffffff\"/>\n";
  o << "<text x=\"" << left << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">" << xml_escape(chart.title)
    << "</text>\n";
  o << "<text x=\"" << left << "\" y=\"50\" fill=\"#444444\">" << xml_escape(chart.subtitle) << "</text>\n";

  // The y axis: a share of each series' own largest value.
  o << "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  for (int p = 0; p <= 100; p += 25) {
    double y = y1 - (y1 - y0) * p / 100.0;
    o << "<line x1=\"" << num(x0) << "\" y1=\"" << num(y) << "\" x2=\"" << num(x1) << "\" y2=\"" << num(y) << "\"/>\n";
  }
  o << "</g>\n<g text-anchor=\"end\" fill=\"#333333\">\n";
  for (int p = 0; p <= 100; p += 25) {
    double y = y1 - (y1 - y0) * p / 100.0;
    o << "<text x=\"" << num(x0 - 8) << "\" y=\"" << num(y + 4) << "\">" << p << "%</text>\n";
  }
  o << "</g>\n";
  o << "<text transform=\"translate(" << num(left - 55) << "," << num((y0 + y1) / 2)
    << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#333333\">share of the series' largest value</text>\n";

  // The x axis: the nights.
  o << "<g stroke=\"#333333\" stroke-width=\"1\">\n";
  o << "<line x1=\"" << num(x0) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x1) << "\" y2=\"" << num(y1) << "\"/>\n";
  o << "<line x1=\"" << num(x0) << "\" y1=\"" << num(y0) << "\" x2=\"" << num(x0) << "\" y2=\"" << num(y1) << "\"/>\n";
  o << "</g>\n";
  int step = tick_step(last - first, 12);
  std::vector<int> ticks;
  for (int t = (first + step - 1) / step * step; t <= last; t += step) ticks.push_back(t);
  if (ticks.empty() || ticks.front() != first) ticks.insert(ticks.begin(), first);
  o << "<g text-anchor=\"middle\" fill=\"#333333\">\n";
  for (int t : ticks) {
    // A tick too close to the first one would overprint its label.
    if (t != first && xpos(t) - xpos(first) < 25) continue;
    double x = xpos(t);
    o << "<line x1=\"" << num(x) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x) << "\" y2=\"" << num(y1 + 5)
      << "\" stroke=\"#333333\"/>\n";
    o << "<text x=\"" << num(x) << "\" y=\"" << num(y1 + 19) << "\">" << t << "</text>\n";
  }
  o << "</g>\n";
  o << "<text x=\"" << num((x0 + x1) / 2) << "\" y=\"" << num(y1 + 38) << "\" text-anchor=\"middle\" fill=\"#333333\">"
    << xml_escape(chart.x_label) << "</text>\n";

  // The series, each on its own scale.
  for (std::size_t k = 0; k < chart.series.size(); ++k) {
    const ChartSeries& s = chart.series[k];
    const char* color = kColors[k % kColorCount];
    std::string dash = *kDashes[k % kDashCount] ? std::string(" stroke-dasharray=\"") + kDashes[k % kDashCount] + "\"" : "";
    double lo = 0.0, hi = 0.0;
    for (double v : s.values) {
      if (!std::isfinite(v)) continue;
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    double span = hi > lo ? hi - lo : 1.0;
    auto ypos = [&](double v) { return y1 - (y1 - y0) * ((std::isfinite(v) ? v : lo) - lo) / span; };
    std::size_t count = s.values.size() < n ? s.values.size() : n;
    if (count == 1) {
      o << "<circle cx=\"" << num(xpos(chart.x[0])) << "\" cy=\"" << num(ypos(s.values[0])) << "\" r=\"3\" fill=\""
        << color << "\"/>\n";
    } else if (count > 1) {
      o << "<polyline fill=\"none\" stroke=\"" << color << "\" stroke-width=\"2\" stroke-linejoin=\"round\"" << dash
        << " points=\"";
      for (std::size_t i = 0; i < count; ++i) {
        o << (i ? " " : "") << num(xpos(chart.x[i])) << "," << num(ypos(s.values[i]));
      }
      o << "\"/>\n";
    }
    // The legend names the scale.
    double ly = y0 + 10 + static_cast<double>(k) * 38;
    double lx = x1 + 25;
    o << "<line x1=\"" << num(lx) << "\" y1=\"" << num(ly) << "\" x2=\"" << num(lx + 24) << "\" y2=\"" << num(ly)
      << "\" stroke=\"" << color << "\" stroke-width=\"3\"" << dash << "/>\n";
    o << "<text x=\"" << num(lx + 32) << "\" y=\"" << num(ly + 4) << "\">" << xml_escape(s.name) << "</text>\n";
    std::string scale = hi > lo ? "100% = " + grouped(hi) : "always " + grouped(hi);
    if (lo < 0) scale += ", 0% = " + grouped(lo);
    o << "<text x=\"" << num(lx + 32) << "\" y=\"" << num(ly + 20) << "\" fill=\"#555555\" font-size=\"12\">"
      << xml_escape(scale) << "</text>\n";
  }

  // The event strips below the axis.
  for (std::size_t k = 0; k < chart.events.size(); ++k) {
    const ChartEvents& e = chart.events[k];
    const char* color = kEventColors[k % kEventColorCount];
    double sy = y1 + 52 + static_cast<double>(k) * (strip_h + strip_gap);
    std::size_t marked = 0;
    o << "<rect x=\"" << num(x0) << "\" y=\"" << num(sy) << "\" width=\"" << num(x1 - x0) << "\" height=\""
      << num(strip_h) << "\" fill=\"#f4f4f4\"/>\n";
    o << "<g fill=\"" << color << "\">\n";
    double mark_w = n > 1 ? (x1 - x0) / static_cast<double>(last - first) : 4.0;
    if (mark_w < 1.5) mark_w = 1.5;
    if (mark_w > 8) mark_w = 8;
    std::size_t count = e.marks.size() < n ? e.marks.size() : n;
    for (std::size_t i = 0; i < count; ++i) {
      if (!e.marks[i]) continue;
      ++marked;
      double mx = xpos(chart.x[i]) - mark_w / 2;
      if (mx < x0) mx = x0;
      if (mx > x1 - mark_w) mx = x1 - mark_w;
      o << "<rect x=\"" << num(mx) << "\" y=\"" << num(sy) << "\" width=\"" << num(mark_w)
        << "\" height=\"" << num(strip_h) << "\"/>\n";
    }
    o << "</g>\n";
    o << "<text x=\"" << num(x1 + 25) << "\" y=\"" << num(sy + 12) << "\">" << xml_escape(e.name) << " ("
      << marked << ")</text>\n";
  }
  o << "</svg>\n";
  return o.str();
}

}  // namespace murvendi::tools
