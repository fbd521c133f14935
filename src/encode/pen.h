#pragma once
// The one pen of every vector output (report figures, the time-history figure, job
// report pages): DejaVu Sans text placed by its baseline point and alignment, lines,
// boxes and markers, on any cairo surface. It draws what it is given at the points it
// is given; deciding where things go is the caller's.

#include <cairo.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace encode {

struct Rgb {
  double r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class Align { kLeft, kCentre, kRight };

struct Font {
  double size = 12;  // drawing units: pixels of a picture, points of a page
  bool bold = false;
  bool operator==(const Font&) const = default;
};

// On and off lengths in drawing units; {0, 0} is a solid line.
using Dash = std::array<double, 2>;
inline constexpr Dash kSolid{0, 0};

// A rectangle of drawing units.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Box&) const = default;
};

class Pen {
 public:
  explicit Pen(cairo_t* cr) : cr_(cr) {}
  cairo_t* cr() const { return cr_; }

  void colour(Rgb c);
  void font(Font f);
  // The advance of UTF-8 text in the current font.
  double width(std::string_view utf8);
  // UTF-8 text whose baseline point `at` the alignment refers to.
  void text(ui::Point at, std::string_view utf8, Align align = Align::kLeft);
  // The same, turned a quarter counter-clockwise about `at` (a vertical axis title).
  void uprightText(ui::Point at, std::string_view utf8, Align align = Align::kLeft);
  // `utf8` cut at a character boundary with an ellipsis so that it fits `room`.
  std::string fitted(std::string utf8, double room);

  void line(ui::Point from, ui::Point to, double width, Dash dash = kSolid);
  // One stroke through the points; `roundJoins` for a measured curve.
  void polyline(std::span<const ui::Point> points, double width, Dash dash = kSolid,
                bool roundJoins = false);
  void frame(Box box, double width);  // the outline of a box
  void fill(Box box);
  // Markers centred on the points, filled together: squares of side 2 * half, or
  // circles of radius half.
  void squares(std::span<const ui::Point> centres, double half);
  void circles(std::span<const ui::Point> centres, double half);

  // Drawing that follows stays inside the box until unclip().
  void clip(Box box);
  void unclip();
  // Keeps the pen's state (colour, font, clip, origin) until restore().
  void save() { cairo_save(cr_); }
  void restore() { cairo_restore(cr_); }
  // Moves the origin of what follows by dx, dy.
  void shift(double dx, double dy) { cairo_translate(cr_, dx, dy); }

 private:
  void dash(Dash d);
  cairo_t* cr_;
};

}  // namespace encode
