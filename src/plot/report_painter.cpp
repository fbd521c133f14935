#include "plot/report_painter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_kind.h"
#include "encode/cairo_stream.h"
#include "plot/figure_png.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace plot {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
// Screen pixels of the plot rectangle, to carry a label's cell into the figure.
constexpr double kScreenPlotLeft = 143, kScreenPlotRight = 639, kScreenPlotTop = 4;
constexpr double kScreenPlotBottom = 164, kScreenPlotBottomNic = 124;
constexpr int kCellPixels = 8;
constexpr std::string_view kRatingPrefix = "This Data is ";
// Far beyond any figure: a level of 1e30 dB still draws a line towards the right side.
constexpr double kFarUnits = 1e6;

struct Rgb {
  double r, g, b;
};

// One look a curve: colour, line width and dash (in units of the figure's scale).
struct CurveLook {
  Rgb colour;
  double width;
  std::array<double, 2> dash;  // {0, 0}: solid
};

// The first two are the page's curves; the others those the figure view adds (up to
// eight in all), each a colour of its own.
constexpr CurveLook kLooks[] = {
    {{0.05, 0.25, 0.65}, 3.5, {0, 0}},  {{0.80, 0.30, 0.05}, 2.5, {12, 6}},
    {{0.10, 0.55, 0.20}, 2.5, {0, 0}},  {{0.55, 0.15, 0.60}, 2.5, {0, 0}},
    {{0.00, 0.55, 0.60}, 2.5, {12, 6}}, {{0.85, 0.65, 0.05}, 2.5, {0, 0}},
    {{0.45, 0.45, 0.45}, 2.5, {4, 4}},  {{0.75, 0.10, 0.35}, 2.5, {12, 6}},
};

std::string Trimmed(std::string_view text) {
  return std::string(ui::Trim(text));
}

enum class Align { kLeft, kCentre, kRight };

class Pen {
 public:
  Pen(cairo_t* cr, double scale, double textScale)
      : cr_(cr), scale_(scale), textScale_(textScale) {}

  void colour(Rgb c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
  void font(double size, bool bold = false) {
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size * scale_ * textScale_);
  }
  double textWidth(const std::string& utf8) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    return extents.x_advance;
  }
  // `x`, `y` is the baseline point the alignment refers to.
  void text(double x, double y, std::string_view raw, Align align = Align::kLeft) {
    std::string utf8 = ui::Cp437ToUtf8(raw);  // the analyzer's texts are code page 437
    if (utf8.empty()) return;
    double width = textWidth(utf8);
    if (align == Align::kCentre) x -= width / 2;
    if (align == Align::kRight) x -= width;
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, utf8.c_str());
  }
  void line(ui::Point a, ui::Point b, double width) {
    cairo_set_line_width(cr_, width * scale_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    cairo_stroke(cr_);
  }
  double s(double units) const { return units * scale_; }

 private:
  cairo_t* cr_;
  double scale_;
  double textScale_;
};

double Scale(FigureSize size) {
  return std::min(size.width / 1600, size.height / 1200);
}

ui::Point Held(ui::Point p) {
  return {std::clamp(p.x, -kFarUnits, kFarUnits), std::clamp(p.y, -kFarUnits, kFarUnits)};
}

std::string CurveName(const core::MemoryHeader& header) {
  std::string name = Trimmed(header.fileName.view());
  std::optional<core::FileKind> kind = core::KindOfName(name);
  if (kind == core::FileKind::kBank) name += "  memory " + std::to_string(header.memoryNumber);
  if (kind == core::FileKind::kRecord) name += "  frame " + std::to_string(header.memoryNumber);
  return name;
}

void PaintHeader(const PageLayout& page, Pen& pen, cairo_t* cr, FigureSize size) {
  const core::GraphInfo& info = page.info;
  const double left = pen.s(40);
  double y = pen.s(50);
  pen.colour({0, 0, 0});
  pen.font(26, true);
  std::string company = Trimmed(info.companyTitle1.shown());
  std::string company2 = Trimmed(info.companyTitle2.shown());
  if (!company2.empty()) company += company.empty() ? company2 : "  -  " + company2;
  pen.text(left, y, company.empty() ? "Tesk RK77" : company);
  pen.font(17);
  y += pen.s(34);
  pen.text(left, y,
           "Graph ID: " + Trimmed(info.graphId.shown()) +
               "     Date: " + Trimmed(info.graphDate.shown()));
  std::string job;
  for (const auto& line : info.jobTitle) {
    std::string text = Trimmed(line.shown());
    if (!text.empty()) job += (job.empty() ? "" : "   ") + text;
  }
  y += pen.s(28);
  pen.text(left, y, job);

  // The rating in a box at the right.
  // The rating line as the page writes it ("This Data is RC-35(N)").
  std::string rating;
  for (const PageText& text : page.texts)
    if (text.role == TextRole::kRating) rating = Trimmed(text.text);
  if (rating.starts_with(kRatingPrefix)) rating = Trimmed(rating.substr(kRatingPrefix.size()));
  if (!rating.empty()) {
    pen.font(40, true);
    double width = pen.textWidth(ui::Cp437ToUtf8(rating));
    double boxRight = size.width - pen.s(40), boxTop = pen.s(24);
    double boxLeft = boxRight - width - pen.s(40), boxBottom = boxTop + pen.s(68);
    cairo_set_line_width(cr, pen.s(3));
    cairo_rectangle(cr, boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop);
    cairo_stroke(cr);
    pen.text((boxLeft + boxRight) / 2, boxBottom - pen.s(20), rating, Align::kCentre);
  }
}

void PaintGrid(const PageLayout& page, const FigureFrame& frame, Pen& pen, cairo_t* cr) {
  // Verticals at every band drawn, darker at the octave centres; a line every 10 dB.
  for (int band = 1; band <= core::kBandCount; ++band) {
    const bool octave = core::IsOctaveBand(band);
    if (page.octaveData && !octave) continue;
    ui::Point top = frame.map({static_cast<double>(band), frame.dbTop});
    ui::Point bottom = frame.map({static_cast<double>(band), frame.dbBottom});
    pen.colour(octave ? Rgb{0.72, 0.72, 0.72} : Rgb{0.88, 0.88, 0.88});
    pen.line(top, bottom, octave ? 1.2 : 0.8);
  }
  pen.font(15);
  const int firstLine = static_cast<int>(std::ceil(frame.dbBottom / 10)) * 10;
  for (int db = firstLine; db <= frame.dbTop; db += 10) {
    ui::Point left = frame.map({frame.firstBand, static_cast<double>(db)});
    ui::Point right = frame.map({frame.lastBand, static_cast<double>(db)});
    pen.colour({0.80, 0.80, 0.80});
    pen.line(left, right, 1);
    pen.colour({0, 0, 0});
    pen.text(left.x - pen.s(10), left.y + pen.s(5), std::to_string(db), Align::kRight);
  }
  // Band names under the axis: each band of third-octave data where they fit, else
  // the octaves.
  pen.font(page.octaveData ? 15 : 12);
  const double bandWidth = frame.map({2, 0}).x - frame.map({1, 0}).x;
  const bool everyBand = !page.octaveData && pen.textWidth("12.5k") < 0.9 * bandWidth;
  if (!everyBand) pen.font(15);
  for (int band = 1; band <= core::kBandCount; ++band) {
    if (!everyBand && !core::IsOctaveBand(band)) continue;
    ui::Point at = frame.map({static_cast<double>(band), frame.dbBottom});
    pen.colour(core::IsOctaveBand(band) ? Rgb{0, 0, 0} : Rgb{0.35, 0.35, 0.35});
    pen.text(at.x, at.y + pen.s(22), core::bandFrequencies[band], Align::kCentre);
  }
  pen.colour({0, 0, 0});
  pen.font(16);
  pen.text((frame.left + frame.right) / 2, frame.bottom + pen.s(50), "Frequency (Hz)",
           Align::kCentre);
  cairo_save(cr);
  cairo_translate(cr, frame.left - pen.s(62), (frame.top + frame.bottom) / 2);
  cairo_rotate(cr, -M_PI / 2);
  pen.text(0, 0, "Level (dB)", Align::kCentre);
  cairo_restore(cr);
  cairo_set_line_width(cr, pen.s(1.5));
  cairo_rectangle(cr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
  cairo_stroke(cr);
}

void PaintCriteria(const PageLayout& page, const FigureFrame& frame, Pen& pen, cairo_t* cr) {
  for (const criteria::CriteriaLine& line : page.criteriaLines) {
    if (line.points.size() < 2) continue;
    pen.colour({0.55, 0.55, 0.55});
    cairo_set_line_width(cr, pen.s(1.2));
    if (line.pattern != 0xFFFF) {
      const double dash[] = {pen.s(10), pen.s(6)};
      cairo_set_dash(cr, dash, 2, 0);
    }
    ui::Point first = Held(frame.map(line.points.front()));
    cairo_move_to(cr, first.x, first.y);
    for (size_t i = 1; i < line.points.size(); ++i) {
      ui::Point p = Held(frame.map(line.points[i]));
      cairo_line_to(cr, p.x, p.y);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void PaintCriteriaNames(const PageLayout& page, const FigureFrame& frame, Pen& pen) {
  pen.font(12);
  pen.colour({0.40, 0.40, 0.40});
  for (const criteria::CriteriaLine& line : page.criteriaLines) {
    if (line.points.empty()) continue;
    std::string name(line.name);
    if (name.empty() && line.pattern == 0xFFFF && page.mode == core::kModeNic) name = "contour";
    if (name.empty()) continue;
    ui::Point end = frame.map(line.points.back());
    if (end.y < frame.top || end.y > frame.bottom) continue;
    pen.text(end.x + pen.s(6), end.y + pen.s(4), name);
  }
}

void PaintCurves(const PageLayout& page, const FigureFrame& frame, Pen& pen, cairo_t* cr) {
  for (size_t k = 0; k < page.curves.size(); ++k) {
    const CurveLook& look = kLooks[std::min(k, std::size(kLooks) - 1)];
    const CurveLayout& curve = page.curves[k].layout;
    pen.colour(look.colour);
    cairo_set_line_width(cr, pen.s(look.width));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (look.dash[0] > 0) {
      const double dash[] = {pen.s(look.dash[0]), pen.s(look.dash[1])};
      cairo_set_dash(cr, dash, 2, 0);
    }
    for (const std::vector<ui::Point>& run : curve.runs) {
      for (size_t i = 0; i < run.size(); ++i) {
        ui::Point p = Held(frame.map(run[i]));
        if (i == 0) {
          cairo_move_to(cr, p.x, p.y);
        } else {
          cairo_line_to(cr, p.x, p.y);
        }
      }
      cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    // Markers: squares for the first curve, circles for the second, as on the screen.
    for (const std::vector<ui::Point>& run : curve.runs) {
      for (ui::Point point : run) {
        ui::Point p = Held(frame.map(point));
        if (curve.curveStyle == kSecondCurveStyle) {
          cairo_new_sub_path(cr);
          cairo_arc(cr, p.x, p.y, pen.s(5), 0, 2 * M_PI);
        } else {
          cairo_rectangle(cr, p.x - pen.s(5), p.y - pen.s(5), pen.s(10), pen.s(10));
        }
      }
    }
    cairo_fill(cr);
  }
}

void PaintLegendAndNotes(const PageLayout& page, const FigureFrame& frame, Pen& pen, cairo_t* cr,
                         FigureSize size) {
  double y = frame.bottom + pen.s(88);
  pen.font(15);
  for (size_t k = 0; k < page.curves.size(); ++k) {
    const CurveLook& look = kLooks[std::min(k, std::size(kLooks) - 1)];
    const core::MemoryHeader& header = page.curves[k].slot.header;
    pen.colour(look.colour);
    if (look.dash[0] > 0) {
      const double dash[] = {pen.s(look.dash[0]), pen.s(look.dash[1])};
      cairo_set_dash(cr, dash, 2, 0);
    }
    pen.line({frame.left, y - pen.s(5)}, {frame.left + pen.s(50), y - pen.s(5)}, look.width);
    cairo_set_dash(cr, nullptr, 0, 0);
    pen.colour({0, 0, 0});
    // In NIC mode the first curve is the level difference, not the send curve itself
    // (the figure's title names both files).
    std::string text = page.mode == core::kModeNic && k == 0 ? "Level difference (send - receive)"
                                                             : CurveName(header);
    if (k == 0) text += "   " + Trimmed(page.info.graphId.shown());
    text += "   " + Trimmed(header.captured.view());
    pen.text(frame.left + pen.s(64), y, text);
    y += pen.s(26);
  }
  std::string notes;
  for (const auto& line : page.info.notes) {
    std::string text = Trimmed(line.shown());
    if (!text.empty()) notes += (notes.empty() ? "" : "   ") + text;
  }
  if (!notes.empty()) {
    pen.font(15);
    pen.colour({0, 0, 0});
    pen.text(frame.left, std::min(y + pen.s(6), size.height - pen.s(14)), "Notes: " + notes);
  }
}

// A label at its cell, carried from the screen's plot rectangle into the figure's.
void PaintLabels(const PageLayout& page, const FigureFrame& frame, Pen& pen, FigureSize size) {
  const double screenBottom =
      page.mode == core::kModeNic ? kScreenPlotBottomNic : kScreenPlotBottom;
  const double sx = (frame.right - frame.left) / (kScreenPlotRight - kScreenPlotLeft);
  const double sy = (frame.bottom - frame.top) / (screenBottom - kScreenPlotTop);
  pen.font(15, true);
  pen.colour({0.10, 0.10, 0.10});
  for (const PageText& text : page.texts) {
    if (text.role != TextRole::kLabel) continue;
    const double px = (text.column - 1) * kCellPixels, py = text.row * kCellPixels;
    double x = frame.left + (px - kScreenPlotLeft) * sx;
    double y = frame.top + (py - kScreenPlotTop) * sy;
    x = std::clamp(x, pen.s(10), size.width - pen.s(200));
    y = std::clamp(y, pen.s(20), size.height - pen.s(10));
    pen.text(x, y, Trimmed(text.text));
  }
}

}  // namespace

ui::Point FigureFrame::map(ui::Point p) const {
  return {left + (p.x - firstBand) * (right - left) / (lastBand - firstBand),
          bottom - (p.y - dbBottom) * (bottom - top) / (dbTop - dbBottom)};
}

FigureFrame ReportFrame(const PageLayout& page, FigureSize size) {
  const double s = Scale(size);
  FigureFrame frame;
  frame.left = 120 * s;
  frame.right = size.width - 110 * s;
  frame.top = 190 * s;
  frame.bottom = size.height - 190 * s;
  frame.firstBand = 0.5;
  frame.lastBand = page.bandPositions - 0.5;
  frame.dbBottom = page.dbBottom;
  frame.dbTop = page.dbTop;
  return frame;
}

void PaintReport(const PageLayout& page, cairo_t* cr, FigureSize size) {
  Pen pen(cr, Scale(size), size.textScale);
  const FigureFrame frame = ReportFrame(page, size);
  cairo_save(cr);
  // The figure's own area only: on a report page the header and tables stay.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  cairo_fill(cr);
  PaintHeader(page, pen, cr, size);
  for (const PageText& text : page.underTexts) {
    if (text.role != TextRole::kCriteriaTitle) continue;
    pen.colour({0, 0, 0});
    pen.font(18, true);
    pen.text(frame.left, frame.top - pen.s(14), Trimmed(text.text));
  }
  PaintGrid(page, frame, pen, cr);
  cairo_save(cr);
  cairo_rectangle(cr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
  cairo_clip(cr);
  PaintCriteria(page, frame, pen, cr);
  PaintCurves(page, frame, pen, cr);
  cairo_restore(cr);
  PaintCriteriaNames(page, frame, pen);
  PaintLegendAndNotes(page, frame, pen, cr, size);
  PaintLabels(page, frame, pen, size);
  cairo_restore(cr);
}

// The picture of a PNG figure: a worker drawing figure after figure of one size keeps
// it (the figure paints all of it), which spares the pages of a new one each time.
cairo_surface_t* PictureSurface(int width, int height) {
  struct Kept {
    cairo_surface_t* surface = nullptr;
    ~Kept() {
      if (surface) cairo_surface_destroy(surface);
    }
  };
  thread_local Kept kept;
  if (kept.surface && (cairo_image_surface_get_width(kept.surface) != width ||
                       cairo_image_surface_get_height(kept.surface) != height ||
                       cairo_surface_status(kept.surface) != CAIRO_STATUS_SUCCESS)) {
    cairo_surface_destroy(kept.surface);
    kept.surface = nullptr;
  }
  if (!kept.surface) kept.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  return cairo_surface_reference(kept.surface);
}

std::string MakeReportFigure(const PageLayout& page, FigureFormat format, int width,
                             std::string* bytes) {
  bytes->clear();
  const int height = width * 3 / 4;
  cairo_surface_t* surface = nullptr;
  FigureSize size{static_cast<double>(width), static_cast<double>(height)};
  if (format == FigureFormat::kPng) {
    surface = PictureSurface(width, height);
  } else {
    size = {width / 2.0, height / 2.0};  // points
    surface = encode::VectorSurface(format == FigureFormat::kSvg, size.width, size.height, bytes);
  }
  cairo_t* cr = cairo_create(surface);
  PaintReport(page, cr, size);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  std::string why;
  if (status == CAIRO_STATUS_SUCCESS && format == FigureFormat::kPng)
    why = EncodeFigurePng(surface, bytes);
  if (format != FigureFormat::kPng) cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    why = std::string("cannot draw the figure (") + cairo_status_to_string(status) + ")";
  if (!why.empty()) bytes->clear();
  return why;
}

std::optional<FigureFormat> FigureFormatOfName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "pdf") return FigureFormat::kPdf;
  if (extension == "svg") return FigureFormat::kSvg;
  if (extension == "png") return FigureFormat::kPng;
  return std::nullopt;
}

}  // namespace plot
