// The axes of a chart: round values up each panel's side, night numbers
// and dates along the bottom.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "command/plain_text.h"
#include "charts/svg_parts.h"

namespace murvendi::tools::svg {

namespace {

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least raw.
double round_step(double raw) {
  // A raw of zero or below, NaN (which fails the comparison) or infinity has no usable logarithm,
  // so the step is then 1.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  // For 0.3 the power is 0.1: 0.25 is too small, so the step is 0.5. The factor 10 serves raws
  // above five powers, as 70 gives 100. The tiny tolerance keeps a raw that is already round from
  // moving up a step through a rounding error.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * power >= raw * (1 - 1e-12)) return m * power;
  }
  return 10 * power;
}

struct Civil {
  int year, month, day;
};

// From days since 1 January 1970 (H. Hinnant's algorithm).
Civil civil_from_days(int days) {
  // Years are counted from 1 March here, so that a leap day falls at a year's end and the month
  // lengths follow one formula. Day 0 gives era 4, yoe 369, doy 306 and mp 10, which is 1 January;
  // January and February belong to the next calendar year, hence 1600 + 369 + 1 = 1970.
  int z = days + 719468;
  // Integer division rounds toward zero; the shift for a negative z makes it round down, so that
  // doe is never negative.
  int era = (z >= 0 ? z : z - 146096) / 146097;
  int doe = z - era * 146097;
  int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int mp = (5 * doy + 2) / 153;
  int day = doy - (153 * mp + 2) / 5 + 1;
  int month = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// x is a night number or a day since 1970, in the units of the chart's x, not a position in the
// picture; XScale::at makes that of it.
struct Tick {
  int x;
  std::string label, second;  // second: a smaller line below
};

// Night numbers: steps of 1, 2 or 5 times a power of ten.
std::vector<Tick> night_ticks(const Chart& chart, const XScale& xs) {
  int span = xs.last - xs.first;
  int step = 0;
  for (int power = 1; step == 0; power *= 10) {
    for (int m : {1, 2, 5}) {
      // The first step that fits wins, since later ones are tried only while step is 0.
      if (step == 0 && span / (m * power) < kNightTicks) step = m * power;
    }
  }
  std::vector<Tick> ticks;
  ticks.push_back({xs.first, "", ""});
  // The first night has its own tick already, so this starts at the next multiple above it: from
  // night 1 by tens come 10, 20, 30, and from night 20 comes 30, not 20 again.
  for (int t = (xs.first / step + 1) * step; t <= xs.last; t += step) ticks.push_back({t, "", ""});
  for (Tick& tick : ticks) {
    tick.label = std::to_string(tick.x);
    // Takes one calendar day for each night, counted from the first.
    if (chart.first_day != 0) tick.second = date_text(chart.first_day + (tick.x - xs.first));
  }
  return ticks;
}

// Dates: days, weeks, the first of months or of years, as the span needs.
std::vector<Tick> date_ticks(const XScale& xs) {
  int span = xs.last - xs.first;
  std::vector<Tick> ticks;
  // These steps run from the first day, so a weekly tick falls on the first day's weekday.
  for (int step : {1, 2, 7, 14}) {
    if (span / step < kNightTicks) {
      for (int t = xs.first; t <= xs.last; t += step) ticks.push_back({t, date_text(t), ""});
      return ticks;
    }
  }
  Civil from = civil_from_days(xs.first);
  for (int months : {1, 2, 3, 6, 12, 24, 60, 120}) {
    // A month counts as 30 days only to choose the step; the ticks themselves fall on true firsts
    // of months.
    if (span / (months * 30) >= kNightTicks) continue;
    int year = from.year, month = from.month;
    for (;;) {
      int day = chart_day(year, month, 1);
      if (day > xs.last) break;
      // The walk starts at the first of the opening month, which may lie before the axis.
      if (day >= xs.first) {
        char label[16];
        std::snprintf(label, sizeof label, months >= 12 ? "%04d" : "%04d-%02d", year, month);
        ticks.push_back({day, label, ""});
      }
      month += months;
      while (month > 12) month -= 12, ++year;
      // Steps of whole years move to January after the opening month: from May 2027 by 12 months
      // the next tick is January 2028.
      if (months >= 12 && month != 1) month = 1;
    }
    break;
  }
  // When the first tick is more than a twentieth of the span in, or there is none, the left end
  // gets its full date, so that the axis always says where it begins.
  if (ticks.empty() || ticks.front().x - xs.first > span / 20) ticks.insert(ticks.begin(), {xs.first, date_text(xs.first), ""});
  return ticks;
}

}  // namespace

// A single night stands in the middle, which also avoids dividing by zero. Otherwise ten nights
// over a width of 100 get an inset of 5, with the first at 5 and the last at 95.
double XScale::at(int night) const {
  if (last == first) return (x0 + x1) / 2;
  // Half a night's room at both ends, so that the first and the last bar
  // stay inside the plot.
  double inset = (x1 - x0) / (last - first + 1) / 2;
  inset = inset > 8 ? 8 : inset;
  return x0 + inset + (x1 - x0 - 2 * inset) * (night - first) / static_cast<double>(last - first);
}

// A bar takes four fifths of a night's room, kept between 1 and 12: ten nights over 100 give 8.
double XScale::bar_width() const {
  double w = last == first ? 8 : (x1 - x0) / (last - first + 1) * 0.8;
  return w < 1 ? 1 : w > 12 ? 12 : w;
}

// SVG's y grows downward, so lo lies at bottom and hi at top. hi must differ from lo, which
// value_panel sees to.
double Panel::at(double value) const { return bottom - (bottom - top) * (value - lo) / (hi - lo); }

std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string compact(double v) {
  double a = std::fabs(v);
  const char* unit = "";
  double shown = v;
  if (a >= 1e9) {
    shown = v / 1e9, unit = "bn";
  } else if (a >= 1e6) {
    shown = v / 1e6, unit = "M";
  } else if (a >= 1e4) {
    shown = v / 1e3, unit = "k";
  }
  char buf[64];
  // Whole numbers below 10000 are written in full, as %.3g would turn 1234 into 1.23e+03; 12345
  // becomes 12.3k.
  if (*unit == 0 && shown == std::trunc(shown)) {
    std::snprintf(buf, sizeof buf, "%.0f", shown);
  } else {
    std::snprintf(buf, sizeof buf, "%.3g%s", shown, unit);
  }
  return buf;
}

std::string date_text(int day) {
  Civil c = civil_from_days(day);
  return calendar_date(c.year, c.month, c.day);
}

Panel value_panel(const std::vector<double>& values, double top, double bottom) {
  Panel panel;
  panel.top = top;
  panel.bottom = bottom;
  // Starting both ends at 0 keeps zero on the axis, whatever the values.
  double lo = 0, hi = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  // No values, or only zeros, still need a range above zero: 0 to 1.
  if (hi <= lo) hi = lo + 1;
  double step = round_step((hi - lo) / kValueTicks);
  // Counts step by whole ones: no axis of a quarter of a fighter.
  bool whole = true;
  // Values that are not finite are gaps and don't count against whole numbers.
  for (double v : values) whole = whole && (!std::isfinite(v) || v == std::trunc(v));
  if (whole && step < 1) step = 1;
  panel.lo = std::floor(lo / step) * step;
  panel.hi = std::ceil(hi / step) * step;
  // The half step of slack keeps the top tick when repeated adding of a step such as 0.1 lands
  // just above hi.
  for (double t = panel.lo; t <= panel.hi + step / 2; t += step) panel.ticks.push_back(t);
  return panel;
}

void draw_value_axis(std::ostringstream& o, const Panel& panel, const XScale& xs) {
  o << "<g stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
  for (double t : panel.ticks) {
    o << "<line x1=\"" << num(xs.x0) << "\" y1=\"" << num(panel.at(t)) << "\" x2=\"" << num(xs.x1) << "\" y2=\""
      << num(panel.at(t)) << "\"/>\n";
  }
  o << "</g>\n";
  for (double t : panel.ticks) {
    draw_text(o, {xs.x0 - 6, panel.at(t) + 4, compact(t), kSmallFontSize, Anchor::End, false, "#444444"});
  }
  o << "<line x1=\"" << num(xs.x0) << "\" y1=\"" << num(panel.top) << "\" x2=\"" << num(xs.x0) << "\" y2=\""
    << num(panel.bottom) << "\" stroke=\"#888888\"/>\n";
  // The base line lies at zero when the panel reaches below it, otherwise at the panel's lower
  // edge.
  o << "<line x1=\"" << num(xs.x0) << "\" y1=\"" << num(panel.at(panel.lo < 0 ? 0 : panel.lo)) << "\" x2=\""
    << num(xs.x1) << "\" y2=\"" << num(panel.at(panel.lo < 0 ? 0 : panel.lo)) << "\" stroke=\"#888888\"/>\n";
}

void draw_night_axis(std::ostringstream& o, const Chart& chart, const XScale& xs, double top_y, double y) {
  std::vector<Tick> ticks = chart.x_dates ? date_ticks(xs) : night_ticks(chart, xs);
  o << "<g stroke=\"#f0f0f0\" stroke-width=\"1\">\n";
  for (const Tick& tick : ticks) {
    o << "<line x1=\"" << num(xs.at(tick.x)) << "\" y1=\"" << num(top_y) << "\" x2=\"" << num(xs.at(tick.x))
      << "\" y2=\"" << num(y) << "\"/>\n";
  }
  o << "</g>\n";
  // Far to the left of the picture, so that the first label is never held back.
  double last_end = -1e9;
  for (const Tick& tick : ticks) {
    double x = xs.at(tick.x);
    // A label too close to the one before would overprint it.
    TextBox label = text_box(x, y + 18, tick.label, kFontSize, Anchor::Middle, false);
    TextBox second = text_box(x, y + 32, tick.second, kSmallFontSize, Anchor::Middle, false);
    double left = tick.second.empty() ? label.left : std::min(label.left, second.left);
    // A tick left out here keeps its grid line but loses its mark and both texts; last_end stays
    // with the last label drawn.
    if (left < last_end + 6) continue;
    last_end = tick.second.empty() ? label.right : std::max(label.right, second.right);
    o << "<line x1=\"" << num(x) << "\" y1=\"" << num(y) << "\" x2=\"" << num(x) << "\" y2=\"" << num(y + 5)
      << "\" stroke=\"#333333\"/>\n";
    draw_text(o, {x, y + 18, tick.label, kFontSize, Anchor::Middle, false, "#333333"});
    if (!tick.second.empty()) draw_text(o, {x, y + 32, tick.second, kSmallFontSize, Anchor::Middle, false, "#666666"});
  }
  // The axis title moves down when dates take a second line; chart_svg adds height on the same
  // condition.
  draw_text(o, {(xs.x0 + xs.x1) / 2, y + (chart.first_day != 0 ? 50 : 38), chart.x_label, kFontSize, Anchor::Middle,
                false, "#333333"});
}

}  // namespace murvendi::tools::svg
