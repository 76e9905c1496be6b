#pragma once
// Text in a chart: each piece of text is a <text> element of its own at an
// explicit x and y, never a run of tspans that would need the renderer to
// keep a space between them (rsvg drops it). The chart lays its texts out
// by the room they take, estimated from the font size and the characters,
// and so can a test that reads the picture back.

#include <sstream>
#include <string>

namespace murvendi::tools::svg {

enum class Anchor { Start, Middle, End };  // SVG's text-anchor

// The room a text takes on the page, in SVG pixels (y grows downward).
struct TextBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The width of text (one character a byte, as xml_escape writes it) in a
// sans-serif font of that size, a little over what Helvetica and Arial
// take, so that a wider fallback font still fits.
double text_width(const std::string& text, double font_size, bool bold);

// The box of text written at x, y (its baseline) with that anchor.
TextBox text_box(double x, double y, const std::string& text, double font_size, Anchor anchor, bool bold);

// Whether two boxes share any room (touching edges do not).
bool overlap(const TextBox& a, const TextBox& b);

struct Text {
  double x = 0, y = 0;
  std::string text;  // not yet escaped
  double font_size = 13;
  Anchor anchor = Anchor::Start;
  bool bold = false;
  std::string fill = "#333333";
};

// One <text> element with its position, size, anchor, weight and colour
// on the element itself. Returns its box.
TextBox draw_text(std::ostringstream& o, const Text& text);

}  // namespace murvendi::tools::svg
