// How much room a chart's text takes, and the one way a text is written.

#include "charts/svg_text.h"

#include "charts/svg_chart.h"
#include "charts/svg_parts.h"

namespace murvendi::tools::svg {

namespace {

// Helvetica's (and Arial's) advance widths in thousandths of the font size,
// for the printable ASCII characters from the blank to '~'.
constexpr short kWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P-Z [\]^_
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // `a-o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,        // p-z {|}~
};

// Bold takes about a tenth more; other fonts of the same family names
// (DejaVu Sans, where no Helvetica or Arial is installed) up to a tenth
// more again.
constexpr double kBold = 1.1, kSlack = 1.12;
constexpr double kOther = 0.667;  // a character beyond ASCII: a wide letter
constexpr double kAscent = 0.85, kDescent = 0.25;

}  // namespace

double text_width(const std::string& text, double font_size, bool bold) {
  double ems = 0;
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    ems += b >= 0x20 && b <= 0x7E ? kWidths[b - 0x20] / 1000.0 : kOther;
  }
  return ems * font_size * (bold ? kBold : 1.0) * kSlack;
}

TextBox text_box(double x, double y, const std::string& text, double font_size, Anchor anchor, bool bold) {
  double w = text_width(text, font_size, bold);
  double left = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - w / 2 : x - w;
  return {left, y - kAscent * font_size, left + w, y + kDescent * font_size};
}

bool overlap(const TextBox& a, const TextBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TextBox draw_text(std::ostringstream& o, const Text& t) {
  o << "<text x=\"" << num(t.x) << "\" y=\"" << num(t.y) << "\" font-size=\"" << t.font_size << "\"";
  if (t.anchor != Anchor::Start) o << " text-anchor=\"" << (t.anchor == Anchor::Middle ? "middle" : "end") << "\"";
  if (t.bold) o << " font-weight=\"bold\"";
  o << " fill=\"" << t.fill << "\">" << xml_escape(t.text) << "</text>\n";
  return text_box(t.x, t.y, t.text, t.font_size, t.anchor, t.bold);
}

}  // namespace murvendi::tools::svg
