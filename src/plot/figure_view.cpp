/*
 * Shows a laid-out graph page as the report figure with a movable band cursor and a read-out of
 * the levels at that band. ReadBand gathers the values, ReadoutLines words them, and both the
 * painted picture and the plain text are made from those lines. The report drawing is kept per
 * size and shared between a view and its withBand copies, so moving the cursor redraws only the
 * cursor line and the read-out. StepBand and BandAtFraction turn key steps and pointer places into
 * bands that have a value on the page.
 */
#include "plot/figure_view.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/file_kind.h"
#include "criteria/band_spectrum.h"
#include "criteria/nic.h"
#include "criteria/noise_criteria.h"
#include "criteria/overall_levels.h"
#include "criteria/room_noise.h"
#include "encode/figure_png.h"
#include "encode/pen.h"
#include "plot/curve_drawing.h"
#include "plot/figure_layout.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace plot {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";

std::string Decibels(double level) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dB", level);
  return text;
}

// Bank and record names, as judged from the name itself, get the header's memory number added, so
// memory 3 of a file ends in "@3"; other names stay as trimmed.
std::string CurveNameOf(const core::MemoryHeader& header) {
  std::string name(ui::Trim(header.fileName.view()));
  std::optional<core::FileKind> kind = core::KindOfName(name);
  if (kind == core::FileKind::kBank || kind == core::FileKind::kRecord)
    name += "@" + std::to_string(header.memoryNumber);
  return name;
}

// The level to read out, or nothing where the curve has none: a stored 0 counts as no level unless
// the page holds negative differences, where 0 is a real value. Octave data has values only at
// octave bands. The band indexes the levels directly, so the caller must have it in range.
std::optional<double> LevelAt(const PageCurve& curve, int band, bool negativeDifference) {
  float level = curve.slot.levels[static_cast<size_t>(band)];
  if (level == 0.0f && !negativeDifference) return std::nullopt;
  if (curve.slot.header.octaveData != 0 && !core::IsOctaveBand(band)) return std::nullopt;
  if (!std::isfinite(level)) return std::nullopt;
  return level;
}

// The rating curve's level along its line at a band: at an octave centre its own
// value, between two centres on the straight line the page draws between them.
std::optional<double> CriteriaLevelAt(const criteria::CriteriaFamily& family,
                                      const criteria::ReferenceCurve& curve, int band) {
  // One column is three bands. With firstBand 2, band 6 gives column 1.33, so the result is two
  // thirds of column 1's level plus one third of column 2's.
  double column = (band - family.firstBand) / 3.0;
  if (column < 0 || column > family.columns - 1) return std::nullopt;
  int low = static_cast<int>(std::floor(column));
  // At the last column low + 1 would lie past the family's columns; there t is 0, so repeating the
  // last one changes nothing.
  int high = std::min(low + 1, family.columns - 1);
  double t = column - low;
  return curve.levels[static_cast<size_t>(low)] * (1 - t) +
         curve.levels[static_cast<size_t>(high)] * t;
}

// The pixel rows a figure of `height` is drawn in when it keeps the figure's 4:3
// shape inside `width` x `height`: the report figure fills the size it is given.
FigureSize SizeOf(int width, int height) {
  return {static_cast<double>(width), static_cast<double>(height)};
}

// The factor for widths and text sizes: 1 at 1600 x 1200, 0.8 at 1280 x 960. The tighter side
// decides when the shape differs.
double Scale(FigureSize size) {
  return std::min(size.width / 1600, size.height / 1200);
}

// The plot's frame in a figure of `size`, as the figure's layout places it (its left
// edge follows the measured dB names).
FigureFrame FrameOf(const PageLayout& page, FigureSize size, cairo_t* cr) {
  encode::Pen pen(cr);
  return LayOutBandGraph(page, size, MeasureWith(pen)).frame;
}

// For callers with no drawing at hand: measuring text needs a cairo context, so a one-pixel
// surface supplies one and is released once the frame is worked out.
FigureFrame FrameOf(const PageLayout& page, FigureSize size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  FigureFrame frame = FrameOf(page, size, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return frame;
}

}  // namespace

// Whether only octave centres carry values on this page. StepBand and BandAtFraction both ask
// here, so keys and pointer agree on the bands they can reach.
bool CursorOnOctaves(const PageLayout& page) {
  return page.octaveData || page.mode == core::kModeRc;
}

BandReadout ReadBand(const PageLayout& page, int band) {
  BandReadout readout;
  readout.band = std::clamp(band, 1, core::kBandCount);
  readout.bandName = std::string(core::BandHertz(readout.band)) + " Hz";
  // The NIC page draws the difference of the two rooms: a difference has no overall
  // level of a sound, and its header is the send room's.
  const bool nic = page.mode == core::kModeNic;
  for (const PageCurve& curve : page.curves) {
    CurveReading reading;
    reading.name = nic ? "Difference" : CurveNameOf(curve.slot.header);
    // The RC page draws each curve as its octave sums: the read-out gives what is drawn.
    if (page.mode == core::kModeRc) {
      PageCurve octaves{OctaveSumCurve(curve.slot), {}, {}};
      reading.level = LevelAt(octaves, readout.band, page.negativeDifference);
    } else {
      reading.level = LevelAt(curve, readout.band, page.negativeDifference);
    }
    // Taken from the curve's own slot, not from the octave sums, on the RC page too.
    criteria::OverallLevels overall = criteria::LevelsOf(criteria::SpectrumOfCurve(curve.slot));
    if (overall.rated() && !nic) {
      reading.lz = overall.lz;
      reading.la = overall.la;
    }
    readout.curves.push_back(std::move(reading));
  }
  // Past this point the first curve is the one rated and compared, so there must be one.
  if (page.curves.empty()) return readout;
  std::optional<criteria::CriteriaFamily> family = criteria::FamilyOf(page.mode);
  const criteria::ReferenceCurve* fitted =
      family ? criteria::FittedCurve(page.mode, page.curves.front().slot.levels) : nullptr;
  if (fitted) {
    readout.criteriaName = std::string(fitted->name);
    readout.criteriaLevel = CriteriaLevelAt(*family, *fitted, readout.band);
  }
  // The RC page: curve RC of the first curve's rating, at the octave centres.
  if (page.mode == core::kModeRc) {
    criteria::RcRating rc = criteria::RateRc(criteria::SpectrumOfCurve(page.curves.front().slot));
    if (rc.rated()) {
      readout.criteriaName = "RC-" + std::to_string(rc.rc);
      const int third = core::ThirdOfBand(readout.band), octave = core::OctaveOfThird(third);
      // The two thirds beside an octave's centre keep the RC name but get no criteria level, and
      // so no excess.
      if (core::ThirdOfOctave(octave) == third)
        readout.criteriaLevel = criteria::RcCurveLevel(rc.rc, octave);
    }
  }
  // The NIC page: the contour where the fit put it, over its sixteen bands.
  if (nic && page.nic) {
    readout.criteriaName = "NIC " + std::to_string(page.nic->nic);
    // The contour table is read from index 1, which belongs to kNicFirstBand; bands outside 1 to
    // kNicBands get the name without a level.
    const int k = readout.band - criteria::kNicFirstBand + 1;
    if (k >= 1 && k <= criteria::kNicBands)
      readout.criteriaLevel =
          criteria::nicContour[static_cast<size_t>(k)] - page.nic->nicContourShift;
  }
  // Positive when the first curve lies above the criteria curve: 47.5 dB against 45.0 gives +2.5.
  // Without both levels there is no excess.
  if (readout.criteriaLevel && readout.curves.front().level)
    readout.excess = *readout.curves.front().level - *readout.criteriaLevel;
  return readout;
}

// The band line is always the first entry, even with no curves; paintCursor relies on this for its
// colour, size and column.
std::vector<std::string> ReadoutLines(const BandReadout& readout) {
  std::vector<std::string> lines;
  std::string head = "Band " + readout.bandName;
  if (!readout.criteriaName.empty()) {
    head += "   " + readout.criteriaName + ": " +
            (readout.criteriaLevel ? Decibels(*readout.criteriaLevel) : "no level");
    if (readout.excess) {
      char excess[32];
      std::snprintf(excess, sizeof excess, "%+.1f dB", *readout.excess);
      head += std::string("   excess ") + excess;
    }
  }
  lines.push_back(head);
  for (const CurveReading& curve : readout.curves) {
    std::string line = curve.name + "   " + (curve.level ? Decibels(*curve.level) : "no level");
    if (curve.lz && curve.la)
      line += "   overall " + Decibels(*curve.lz) + ", " + Decibels(*curve.la) + "(A)";
    lines.push_back(line);
  }
  return lines;
}

// Moves by bands, or by octave centres 2, 5 up to 29, and stops at the ends. With 0 steps it only
// brings the band onto one the page allows, which is how callers correct a band carried over from
// another page.
int StepBand(const PageLayout& page, int band, int steps) {
  const bool octaves = CursorOnOctaves(page);
  const int step = octaves ? 3 : 1;
  const int first = octaves ? 2 : 1, last = octaves ? 29 : core::kBandCount;
  // Snaps down to the octave centre at or below: band 12 gives 2 + 10 / 3 * 3 = 11. Band 1 gives
  // 2, as the division truncates to 0.
  if (octaves && !core::IsOctaveBand(band)) band = first + (band - first) / 3 * 3;
  return std::clamp(band + steps * step, first, last);
}

std::optional<int> BandAtFraction(const PageLayout& page, FigureSize size, double fractionX) {
  const FigureFrame frame = FrameOf(page, size);
  const double x = fractionX * size.width;
  // A plot without width is refused before the division below; a point beside the plot has no
  // band.
  if (!(frame.right > frame.left) || x < frame.left || x > frame.right) return std::nullopt;
  double position = frame.firstBand + (x - frame.left) * (frame.lastBand - frame.firstBand) /
                                          (frame.right - frame.left);
  // The plot reaches half a band past the outer bands, so its right edge, 30.5, rounds to 31 and
  // has to be clamped.
  int band = std::clamp(static_cast<int>(std::lround(position)), 1, core::kBandCount);
  // StepBand snaps down, so adding 1 first picks the nearest centre: 4 becomes 5 and stays, 3
  // becomes 4 and falls to 2, 6 becomes 7 and falls to 5.
  if (CursorOnOctaves(page)) band = StepBand(page, band + 1, 0);
  return band;
}

void AddViewCurve(PageLayout& page, const core::CurveSlot& slot) {
  // The limit counts the page's own curves as well; a curve beyond it is dropped without notice.
  if (static_cast<int>(page.curves.size()) >= kMaxViewCurves) return;
  PageCurve curve;
  curve.slot = slot;
  curve.layout =
      LayOutCurve(page.mode, slot.header, slot.levels, kSecondCurveStyle, page.negativeDifference);
  // A second layout in the normal mode, whatever the page's mode is, kept beside the one made for
  // the page.
  curve.figure = LayOutCurve(core::kModeNormal, slot.header, slot.levels, kSecondCurveStyle,
                             page.negativeDifference);
  page.curves.push_back(std::move(curve));
}

FigureView::FigureView(PageLayout page, int band)
    : page_(std::make_shared<const PageLayout>(std::move(page))),
      band_(std::clamp(band, 1, core::kBandCount)),
      kept_(std::make_shared<Kept>()) {}

// Leaves this view as it is, since others may still hold it, and returns a copy that shares the
// page and the kept drawing.
std::shared_ptr<FigureView> FigureView::withBand(int band) const {
  auto moved = std::make_shared<FigureView>(*this);
  moved->band_ = std::clamp(band, 1, core::kBandCount);
  return moved;
}

void FigureView::paint(uint32_t* pixels, int width, int height, int stride) const {
  if (width <= 0 || height <= 0) return;
  {
    // The kept pixels belong to all copies of the view, and one painting at another size would
    // replace them, so the lock covers the copying out as well as the drawing.
    std::lock_guard<std::mutex> hold(kept_->lock);
    // Size alone decides whether to redraw, because the shared page is const and cannot change
    // under the drawing.
    if (kept_->width != width || kept_->height != height) {
      kept_->pixels.assign(static_cast<size_t>(width) * height, 0);
      cairo_surface_t* surface = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(kept_->pixels.data()), CAIRO_FORMAT_RGB24, width, height,
          width * 4);
      cairo_t* cr = cairo_create(surface);
      encode::Pen pen(cr);
      PaintReport(*page_, pen, SizeOf(width, height));
      // Context and surface are released before the pixels are read, so cairo has finished writing
      // into the buffer.
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      kept_->width = width;
      kept_->height = height;
    }
    // Copied row by row because the stride is in bytes and may be longer than a row of pixels.
    for (int y = 0; y < height; ++y)
      std::memcpy(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * stride,
                  kept_->pixels.data() + static_cast<size_t>(y) * width,
                  static_cast<size_t>(width) * 4);
  }
  // The cursor goes onto the caller's pixels only; drawn into the kept ones, it would stay behind
  // when the band moves.
  paintCursor(pixels, width, height, stride);
}

void FigureView::paintCursor(uint32_t* pixels, int width, int height, int stride) const {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, width, height, stride);
  cairo_t* cr = cairo_create(surface);
  const FigureSize size = SizeOf(width, height);
  const double s = Scale(size);
  // Laid out again at this very size, so that the cursor meets the band lines of the drawing
  // beneath it.
  const FigureFrame frame = FrameOf(*page_, size, cr);
  // The cursor: a thin line across the plot at the band's centre.
  const double x = frame.map({static_cast<double>(band_), frame.dbBottom}).x;
  cairo_set_source_rgba(cr, 0.85, 0.10, 0.10, 0.8);
  // Never thinner than a pixel: at 640 x 480 the scale is 0.4 and the width would be 0.8.
  cairo_set_line_width(cr, std::max(1.0, 2 * s));
  cairo_move_to(cr, x, frame.top);
  cairo_line_to(cr, x, frame.bottom);
  cairo_stroke(cr);

  // The read-out under the plot, right of the legend: the band line, then a line a
  // curve, in two columns when more than four curves are shown.
  std::vector<std::string> lines = ReadoutLines(ReadBand(*page_, band_));
  const bool twoColumns = lines.size() > 5;
  const double left = size.width * 0.52;
  const double columnWidth = (frame.right - left) / 2;
  const double top = frame.bottom + 82 * s, step = 21 * s;
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (size_t i = 0; i < lines.size(); ++i) {
    double tx = left, ty = top + step * static_cast<double>(i);
    if (twoColumns && i > 0) {
      tx = left + columnWidth * static_cast<double>((i - 1) % 2);
      ty = top + step * static_cast<double>(1 + (i - 1) / 2);
    }
    cairo_set_font_size(cr, (twoColumns && i > 0 ? 11 : 14) * s);
    cairo_set_source_rgb(cr, i == 0 ? 0.70 : 0.0, 0.0, 0.0);
    // The lines are in code page 437, while cairo's text call takes UTF-8.
    std::string utf8 = ui::Cp437ToUtf8(lines[i]);
    cairo_move_to(cr, tx, ty);
    cairo_show_text(cr, utf8.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

std::string FigureView::encodePng(int width, int height) const {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(surface);
  paint(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), width, height,
        cairo_image_surface_get_stride(surface));
  cairo_surface_mark_dirty(surface);
  std::string png;
  encode::EncodeFigurePng(surface, png);
  cairo_surface_destroy(surface);
  return png;
}

// The same lines as the painted read-out, each ended by a newline, the last one too.
std::string FigureView::text() const {
  std::string out;
  for (const std::string& line : ReadoutLines(ReadBand(*page_, band_))) out += line + "\n";
  return out;
}

}  // namespace plot
