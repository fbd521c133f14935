/*
 * Turns text, lines, boxes and markers into calls on one cairo context, which holds the state the
 * methods share: colour, font, dash and clip. Text is measured and drawn in the font last
 * selected, so font() comes before width(), fitted() and text(). clip() and unclip() must pair up:
 * they save and restore that whole state, so a colour or font set between them is lost.
 */
#include "encode/pen.h"

#include <numbers>

#include "encode/report_font.h"

namespace encode {

void Pen::colour(Rgb c) {
  cairo_set_source_rgb(cr_, c.r, c.g, c.b);
}

void Pen::font(Font f) {
  SelectReportFont(cr_, f.bold);
  cairo_set_font_size(cr_, f.size);
}

double Pen::width(std::string_view utf8) {
  const std::string text(utf8);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, text.c_str(), &extents);
  return extents.x_advance;
}

void Pen::text(ui::Point at, std::string_view utf8, Align align) {
  if (utf8.empty()) return;
  const std::string text(utf8);
  double x = at.x;
  if (align != Align::kLeft) x -= align == Align::kCentre ? width(text) / 2 : width(text);
  cairo_move_to(cr_, x, at.y);
  cairo_show_text(cr_, text.c_str());
}

void Pen::uprightText(ui::Point at, std::string_view utf8, Align align) {
  cairo_save(cr_);
  cairo_translate(cr_, at.x, at.y);
  // cairo's y axis points down, so a negative angle turns counter-clockwise.
  cairo_rotate(cr_, -std::numbers::pi / 2);
  text({0, 0}, utf8, align);
  cairo_restore(cr_);
}

std::string Pen::fitted(std::string utf8, double room) {
  if (width(utf8) <= room) return utf8;
  // The longest start (whole characters) that fits with the ellipsis, found by halving:
  // a text of any length is measured a few dozen times, not once a byte.
  auto start = [&](size_t bytes) {
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to that character's
    // first byte.
    while (bytes > 0 && bytes < utf8.size() &&
           (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80)
      --bytes;
    return utf8.substr(0, bytes) + "\u2026";
  };
  // The whole text is already known not to fit; with 10 bytes the first try is 5. If no start
  // fits, `fits` stays 0 and the ellipsis alone comes back, even when it is wider than `room`.
  size_t fits = 0, tooLong = utf8.size();
  while (tooLong - fits > 1) {
    const size_t middle = fits + (tooLong - fits) / 2;
    (width(start(middle)) <= room ? fits : tooLong) = middle;
  }
  return start(fits);
}

void Pen::dash(Dash d) {
  if (d[0] > 0) {
    cairo_set_dash(cr_, d.data(), 2, 0);
  } else {
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
}

void Pen::line(ui::Point from, ui::Point to, double width, Dash d) {
  const ui::Point points[] = {from, to};
  polyline(points, width, d);
}

void Pen::polyline(std::span<const ui::Point> points, double width, Dash d, bool roundJoins) {
  if (points.empty()) return;
  cairo_set_line_width(cr_, width);
  if (roundJoins) cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  dash(d);
  cairo_move_to(cr_, points.front().x, points.front().y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  cairo_stroke(cr_);
  // frame() sets no dash of its own, so a pattern left here would break up its outline.
  dash(kSolid);
}

void Pen::frame(Box box, double width) {
  cairo_set_line_width(cr_, width);
  cairo_rectangle(cr_, box.left, box.top, box.right - box.left, box.bottom - box.top);
  cairo_stroke(cr_);
}

void Pen::fill(Box box) {
  cairo_rectangle(cr_, box.left, box.top, box.right - box.left, box.bottom - box.top);
  cairo_fill(cr_);
}

void Pen::squares(std::span<const ui::Point> centres, double half) {
  for (ui::Point p : centres) cairo_rectangle(cr_, p.x - half, p.y - half, 2 * half, 2 * half);
  cairo_fill(cr_);
}

void Pen::circles(std::span<const ui::Point> centres, double half) {
  for (ui::Point p : centres) {
    // Without a new sub-path, cairo would join each circle to the one before by a line.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, p.x, p.y, half, 0, 2 * std::numbers::pi);
  }
  cairo_fill(cr_);
}

void Pen::clip(Box box) {
  cairo_save(cr_);
  cairo_rectangle(cr_, box.left, box.top, box.right - box.left, box.bottom - box.top);
  cairo_clip(cr_);
}

void Pen::unclip() {
  cairo_restore(cr_);
}

}  // namespace encode
