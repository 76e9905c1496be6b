#pragma once
// The texts of an SVG picture read back as a renderer places them: each
// <text> element with its own x and y, the font size, anchor and weight it
// has or takes from the groups around it, its fill, and its characters with
// the references resolved (one character each). Throws std::runtime_error
// for a text that is not placed by itself: no x or y of its own, a list of
// positions, or elements inside it (tspans).

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace murvendi::testing::svg_texts {

struct PlacedText {
  double x = 0, y = 0, font_size = 16;  // 16: SVG's own default size
  std::string anchor = "start", weight = "normal", fill;
  std::string text;
};

using Attributes = std::map<std::string, std::string>;

inline Attributes attributes_of(const std::string& tag) {
  Attributes a;
  std::size_t i = tag.find_first_of(" \t\r\n/>");
  while (i < tag.size()) {
    std::size_t eq = tag.find('=', i);
    if (eq == std::string::npos) break;
    std::size_t from = tag.find_first_not_of(" \t\r\n", i);
    std::string name = tag.substr(from, eq - from);
    char quote = tag[eq + 1];
    std::size_t end = tag.find(quote, eq + 2);
    a[name] = tag.substr(eq + 2, end - eq - 2);
    i = end + 1;
  }
  return a;
}

inline std::string resolved(const std::string& data) {
  std::string s;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '&') {
      s += data[i];
      continue;
    }
    std::size_t end = data.find(';', i);
    std::string ref = data.substr(i + 1, end - i - 1);
    static const std::map<std::string, char> named = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    if (auto n = named.find(ref); n != named.end()) {
      s += n->second;
    } else if (ref.size() > 1 && ref[0] == '#') {
      long code = ref[1] == 'x' ? std::strtol(ref.c_str() + 2, nullptr, 16) : std::strtol(ref.c_str() + 1, nullptr, 10);
      s += code < 0x100 ? static_cast<char>(code) : '?';
    } else {
      throw std::runtime_error("unknown reference &" + ref + ";");
    }
    i = end;
  }
  return s;
}

inline double number(const std::string& text, const std::string& what) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != 0) throw std::runtime_error(what + " is not one number: '" + text + "'");
  return v;
}

inline std::vector<PlacedText> texts_of(const std::string& svg) {
  std::vector<PlacedText> texts;
  std::vector<Attributes> open;  // the <svg> and <g> elements around
  auto inherited = [&](const Attributes& own, const std::string& name) -> const std::string* {
    if (auto a = own.find(name); a != own.end()) return &a->second;
    for (auto g = open.rbegin(); g != open.rend(); ++g) {
      if (auto a = g->find(name); a != g->end()) return &a->second;
    }
    return nullptr;
  };
  for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    std::size_t end = svg.find('>', at);
    std::string tag = svg.substr(at, end - at + 1);
    if (tag == "</svg>" || tag == "</g>") {
      open.pop_back();
    } else if ((tag.rfind("<svg ", 0) == 0 || tag.rfind("<g ", 0) == 0 || tag == "<g>") && tag[tag.size() - 2] != '/') {
      open.push_back(attributes_of(tag));
    } else if (tag.rfind("<text", 0) == 0) {
      Attributes own = attributes_of(tag);
      std::size_t close = svg.find("</text>", end);
      std::string data = svg.substr(end + 1, close - end - 1);
      if (data.find('<') != std::string::npos) throw std::runtime_error("elements inside a text: " + tag + data);
      if (!own.count("x") || !own.count("y")) throw std::runtime_error("a text without its own x and y: " + tag);
      PlacedText t;
      t.x = number(own["x"], "x");
      t.y = number(own["y"], "y");
      if (const std::string* size = inherited(own, "font-size")) t.font_size = number(*size, "font-size");
      if (const std::string* anchor = inherited(own, "text-anchor")) t.anchor = *anchor;
      if (const std::string* weight = inherited(own, "font-weight")) t.weight = *weight;
      if (const std::string* fill = inherited(own, "fill")) t.fill = *fill;
      t.text = resolved(data);
      texts.push_back(t);
      at = close;
    }
  }
  return texts;
}

}  // namespace murvendi::testing::svg_texts
