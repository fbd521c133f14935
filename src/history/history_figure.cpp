#include "history/history_figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/format_number.h"
#include "encode/cairo_stream.h"

namespace history {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";

struct Rgb {
  double r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{0.82, 0.82, 0.82};
constexpr Rgb kTrace{0.05, 0.25, 0.65};

// One statistic drawn as a horizontal line.
struct LevelLine {
  const char* name;
  double level;
  Rgb colour;
  double dash;  // 0: solid
};

double Scale(HistoryFigureSize size) {
  return std::min(size.width / 1600, size.height / 1200);
}

std::string Decibels(double value) {
  return core::DecimalText(value, 1);
}

class Figure {
 public:
  Figure(cairo_t* cr, HistoryFigureSize size, const TimeHistoryLayout& page)
      : cr_(cr), s_(Scale(size)), page_(page) {
    left_ = 130 * s_;
    right_ = size.width - 190 * s_;
    top_ = 170 * s_;
    bottom_ = size.height - 150 * s_;
    dbTop_ = page.scaleTop;
    dbBottom_ = page.scaleTop - 80.0;
  }

  double x(double frame) const {
    const double first = page_.range.first, last = page_.range.last;
    if (last == first) return (left_ + right_) / 2;
    return left_ + (frame - first) / (last - first) * (right_ - left_);
  }
  double y(double db) const {
    double clamped = std::clamp(db, dbBottom_ - 1000, dbTop_ + 1000);
    return bottom_ - (clamped - dbBottom_) / (dbTop_ - dbBottom_) * (bottom_ - top_);
  }

  void colour(Rgb c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
  void font(double size, bool bold = false) {
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size * s_);
  }
  // Text at a baseline point; `align` 0 left, 0.5 centred, 1 right.
  void text(double px, double py, const std::string& utf8, double align = 0) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    cairo_move_to(cr_, px - align * extents.x_advance, py);
    cairo_show_text(cr_, utf8.c_str());
  }
  void line(double x0, double y0, double x1, double y1, double width, double dash = 0) {
    cairo_set_line_width(cr_, width * s_);
    if (dash > 0) {
      double pattern[] = {dash * s_, dash * s_ / 2};
      cairo_set_dash(cr_, pattern, 2, 0);
    } else {
      cairo_set_dash(cr_, nullptr, 0, 0);
    }
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
    cairo_set_dash(cr_, nullptr, 0, 0);
  }

  void header(const std::string& fileName) {
    const LevelStatistics& st = page_.statistics;
    colour(kBlack);
    font(26, true);
    std::string what =
        page_.band == 0 ? "overall level" : std::string(core::BandHertz(page_.band)) + " Hz band";
    text(40 * s_, 55 * s_, "Time History  " + fileName + "  (" + what + ")");
    font(17);
    text(40 * s_, 92 * s_,
         "Frames " + RangeText(page_.range) + "     Leq " + Decibels(st.leq) + " dB     Lmax " +
             Decibels(st.lmax) + "     Lmin " + Decibels(st.lmin) + "     L10 " + Decibels(st.l10) +
             "     L50 " + Decibels(st.l50) + "     L90 " + Decibels(st.l90));
    text(40 * s_, 120 * s_,
         std::to_string(st.frames) + " frames counted, " + std::to_string(st.inactive) +
             " inactive skipped" +
             (page_.band != 0 ? ", " + std::to_string(st.empty) + " without a level" : ""));
  }

  void grid(std::optional<double> interval) {
    font(15);
    for (int db = static_cast<int>(dbBottom_); db <= static_cast<int>(dbTop_); db += 10) {
      colour(kGrid);
      line(left_, y(db), right_, y(db), 1);
      colour(kBlack);
      text(left_ - 12 * s_, y(db) + 5 * s_, std::to_string(db), 1);
    }
    for (int frame : page_.frameTicks) {
      colour(kGrid);
      line(x(frame), top_, x(frame), bottom_, 1);
      colour(kBlack);
      std::string label =
          interval ? core::ShortDecimalText((frame - 1) * *interval) : std::to_string(frame);
      text(x(frame), bottom_ + 26 * s_, label, 0.5);
    }
    font(16);
    text((left_ + right_) / 2, bottom_ + 62 * s_, interval ? "Time from the start (s)" : "Frame",
         0.5);
    cairo_save(cr_);
    cairo_translate(cr_, 55 * s_, (top_ + bottom_) / 2);
    cairo_rotate(cr_, -std::numbers::pi / 2);
    text(0, 0, "Level (dB)", 0.5);
    cairo_restore(cr_);
    colour(kBlack);
    cairo_set_line_width(cr_, 1.5 * s_);
    cairo_rectangle(cr_, left_, top_, right_ - left_, bottom_ - top_);
    cairo_stroke(cr_);
  }

  void trace() {
    cairo_save(cr_);
    cairo_rectangle(cr_, left_, top_, right_ - left_, bottom_ - top_);
    cairo_clip(cr_);
    colour(kTrace);
    cairo_set_line_width(cr_, 1.6 * s_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    bool drawing = false;
    for (int frame = page_.range.first; frame <= page_.range.last; ++frame) {
      int32_t level = page_.levelOf(frame);
      if (level == kNoLevel) {
        if (drawing) cairo_stroke(cr_);
        drawing = false;
        continue;
      }
      const double px = x(frame), py = y(level / 10.0);
      if (!drawing) {
        cairo_move_to(cr_, px, py);
        // A lone frame between gaps still shows as a dot.
        cairo_line_to(cr_, px + 0.01, py);
        drawing = true;
      } else {
        cairo_line_to(cr_, px, py);
      }
    }
    if (drawing) cairo_stroke(cr_);
    cairo_restore(cr_);
  }

  void levelLines() {
    const LevelStatistics& st = page_.statistics;
    std::vector<LevelLine> lines = {{"L10", st.l10, {0.85, 0.45, 0.05}, 10},
                                    {"Leq", st.leq, {0.75, 0.05, 0.10}, 0},
                                    {"L90", st.l90, {0.10, 0.55, 0.20}, 10}};
    // Labels at the right ends, pushed apart where the levels lie close together.
    const double gap = 22 * s_;
    std::vector<double> at;
    for (const LevelLine& l : lines) at.push_back(std::clamp(y(l.level), top_, bottom_));
    for (size_t k = 1; k < at.size(); ++k) at[k] = std::max(at[k], at[k - 1] + gap);
    font(16, true);
    for (size_t k = 0; k < lines.size(); ++k) {
      const LevelLine& l = lines[k];
      colour(l.colour);
      cairo_save(cr_);
      cairo_rectangle(cr_, left_, top_, right_ - left_, bottom_ - top_);
      cairo_clip(cr_);
      line(left_, y(l.level), right_, y(l.level), 2.2, l.dash);
      cairo_restore(cr_);
      text(right_ + 12 * s_, at[k] + 6 * s_, std::string(l.name) + " " + Decibels(l.level));
    }
  }

 private:
  cairo_t* cr_;
  double s_;
  const TimeHistoryLayout& page_;
  double left_, right_, top_, bottom_;
  double dbTop_, dbBottom_;
};

}  // namespace

void PaintHistoryFigure(const TimeHistoryLayout& page, std::optional<double> interval, cairo_t* cr,
                        HistoryFigureSize size) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  Figure figure(cr, size, page);
  figure.header(page.fileName);
  figure.grid(interval);
  figure.trace();
  figure.levelLines();
  cairo_restore(cr);
}

std::string MakeHistoryFigure(const TimeHistoryLayout& page, std::optional<double> interval,
                              HistoryFigureFormat format, int width, std::string* bytes) {
  bytes->clear();
  const int height = width * 3 / 4;
  HistoryFigureSize size{static_cast<double>(width), static_cast<double>(height)};
  cairo_surface_t* surface = nullptr;
  if (format == HistoryFigureFormat::kPng) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  } else {
    size = {width / 2.0, height / 2.0};  // points
    surface =
        encode::VectorSurface(format == HistoryFigureFormat::kSvg, size.width, size.height, bytes);
  }
  cairo_t* cr = cairo_create(surface);
  PaintHistoryFigure(page, interval, cr, size);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS && format == HistoryFigureFormat::kPng) {
    cairo_surface_flush(surface);
    status = cairo_surface_write_to_png_stream(surface, encode::AppendToString, bytes);
  }
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    bytes->clear();
    return std::string("cannot draw the figure (") + cairo_status_to_string(status) + ")";
  }
  return {};
}

}  // namespace history
