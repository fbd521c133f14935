#include "plot/figure_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/file_kind.h"
#include "core/format_number.h"
#include "criteria/room_noise.h"
#include "plot/screen_painter.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace plot {
namespace {

using encode::Align;
using encode::Font;
using encode::Rgb;

constexpr int kCellPixels = 8;
constexpr std::string_view kRatingPrefix = "This Data is ";
// Far beyond any figure: a level of 1e30 dB still draws a line towards the right side.
constexpr double kFarUnits = 1e6;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kOctaveLine{0.72, 0.72, 0.72}, kThirdLine{0.88, 0.88, 0.88};
constexpr Rgb kDbLine{0.80, 0.80, 0.80};
constexpr Rgb kThirdName{0.35, 0.35, 0.35};
constexpr Rgb kCriteriaLine{0.55, 0.55, 0.55}, kCriteriaName{0.40, 0.40, 0.40};
constexpr Rgb kRatedLine{0.85, 0.35, 0.00};
constexpr Rgb kLighterThirds{0.62, 0.72, 0.90};
constexpr Rgb kRumble{0.55, 0.30, 0.10}, kHiss{0.10, 0.45, 0.55};
constexpr Rgb kLabel{0.10, 0.10, 0.10};

// One look a curve: colour, line width and dash (in units of the figure's scale).
struct CurveLook {
  Rgb colour;
  double width;
  encode::Dash dash;  // {0, 0}: solid
};

// The first two are the page's curves; the others those the figure view adds (up to
// eight in all), each a colour of its own.
constexpr CurveLook kLooks[] = {
    {{0.05, 0.25, 0.65}, 3.5, {0, 0}},  {{0.80, 0.30, 0.05}, 2.5, {12, 6}},
    {{0.10, 0.55, 0.20}, 2.5, {0, 0}},  {{0.55, 0.15, 0.60}, 2.5, {0, 0}},
    {{0.00, 0.55, 0.60}, 2.5, {12, 6}}, {{0.85, 0.65, 0.05}, 2.5, {0, 0}},
    {{0.45, 0.45, 0.45}, 2.5, {4, 4}},  {{0.75, 0.10, 0.35}, 2.5, {12, 6}},
};

// The analyzer's texts are code page 437, trimmed of the blanks of their fields.
std::string Shown(std::string_view raw) {
  return ui::Cp437ToUtf8(ui::Trim(raw));
}

std::string CurveName(const core::MemoryHeader& header) {
  std::string name(ui::Trim(header.fileName.view()));
  std::optional<core::FileKind> kind = core::KindOfName(name);
  if (kind == core::FileKind::kBank) name += "  memory " + std::to_string(header.memoryNumber);
  // The Leq of a stretch is named as such, not by its first frame.
  const std::string_view note = ui::Trim(header.note.view());
  if (kind == core::FileKind::kRecord && note.starts_with("Leq of frames"))
    name += "  " + std::string(note);
  else if (kind == core::FileKind::kRecord)
    name += "  frame " + std::to_string(header.memoryNumber);
  return name;
}

// The analyzer's "MM/DD/YY HH:MM[:SS]" as ISO 8601 to the minute ("1994-09-02 14:10";
// years 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079); any other text as it is.
std::string IsoDate(std::string_view text) {
  auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  for (size_t at : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13})
    if (!digit(at)) return std::string(text);
  if (text[2] != '/' || text[5] != '/' || text[8] != ' ' || text[11] != ':')
    return std::string(text);
  const int year = (text[6] - '0') * 10 + (text[7] - '0');
  const std::string century = year >= 80 ? "19" : "20";
  return century + std::string(text.substr(6, 2)) + "-" + std::string(text.substr(0, 2)) + "-" +
         std::string(text.substr(3, 2)) + " " + std::string(text.substr(9, 5));
}

// Sizes of the figure: units of a 1600 x 1200 figure scaled to this one; texts by
// the figure's text scale besides.
struct Units {
  double scale, textScale;
  double s(double units) const { return units * scale; }
  Font font(double size, bool bold = false) const { return {size * scale * textScale, bold}; }
};

// The rating in a box at the right: the page's rating line without its words.
void LayOutRatingBox(const PageLayout& page, FigureSize size, const Units& u,
                     const TextMeasure& measure, BandGraphFigure& figure) {
  std::string_view rating;
  for (const PageText& text : page.texts)
    if (text.role == TextRole::kRating) rating = ui::Trim(text.text);
  if (rating.starts_with(kRatingPrefix)) rating = ui::Trim(rating.substr(kRatingPrefix.size()));
  if (rating.empty()) return;
  RatingBox box;
  box.text.text = ui::Cp437ToUtf8(rating);
  box.text.font = u.font(40, true);
  box.text.colour = kBlack;
  box.text.align = Align::kCentre;
  const double width = measure(box.text.text, box.text.font);
  box.box.right = size.width - u.s(40);
  box.box.top = u.s(24);
  box.box.left = box.box.right - width - u.s(40);
  box.box.bottom = box.box.top + u.s(68);
  box.lineWidth = u.s(3);
  box.text.at = {(box.box.left + box.box.right) / 2, box.box.bottom - u.s(20)};
  figure.rating = box;
}

void LayOutHeader(const PageLayout& page, FigureSize size, const Units& u,
                  const TextMeasure& measure, BandGraphFigure& figure) {
  const core::GraphInfo& info = page.info;
  const double left = u.s(40);
  double y = u.s(50);
  LayOutRatingBox(page, size, u, measure, figure);
  const std::string date = IsoDate(Shown(info.graphDate.shown()));
  if (!size.pageHeader) {
    // The company names whole, left of the rating box: at their own size where they
    // fit, smaller down to the size of the lines under them where they do not, and at
    // that size over up to three lines (the last cut) where even that does not fit.
    const std::string company = ui::Cp437ToUtf8(page.company.empty() ? "Tesk RK77" : page.company);
    const double right = figure.rating ? figure.rating->box.left - u.s(20) : size.width - left;
    const double room = right - left;
    const Font whole = u.font(26, true), smallest = u.font(17, true);
    const double width = measure(company, whole);
    if (width <= room || whole.size * room / width >= smallest.size) {
      const Font font = width <= room ? whole : Font{whole.size * room / width, true};
      figure.header.push_back({{left, y}, company, font, kBlack});
      y += u.s(34);
    } else {
      constexpr size_t kMostLines = 3;
      std::vector<std::string> lines = WrapText(company, smallest, room, measure);
      if (lines.size() > kMostLines) {
        std::string rest = lines[kMostLines - 1];
        for (size_t k = kMostLines; k < lines.size(); ++k) rest += " " + lines[k];
        lines.resize(kMostLines);
        lines.back() = FitText(rest, smallest, room, measure);
      }
      y = u.s(44);
      for (const std::string& line : lines) {
        figure.header.push_back({{left, y}, line, smallest, kBlack});
        y += u.s(22);
      }
      y += u.s(8);
    }
  }
  figure.header.push_back(
      {{left, y},
       "Graph ID: " + Shown(info.graphId.shown()) + (date.empty() ? "" : "     Date: " + date),
       u.font(17),
       kBlack});
  std::string job;
  for (const auto& line : info.jobTitle) {
    const std::string text(ui::Trim(line.shown()));
    // A field the curve leaves empty ("SPLwt - ") is left out rather than shown blank.
    if (text.empty() || text.ends_with('-')) continue;
    job += (job.empty() ? "" : "   ") + text;
  }
  y += u.s(28);
  figure.header.push_back({{left, y}, ui::Cp437ToUtf8(job), u.font(17), kBlack});
}

void LayOutGrid(const PageLayout& page, const Units& u, const TextMeasure& measure,
                BandGraphFigure& figure) {
  const FigureFrame& frame = figure.frame;
  // Verticals at every band drawn, darker at the octave centres; a line every 10 dB.
  for (int band = 1; band <= core::kBandCount; ++band) {
    const bool octave = core::IsOctaveBand(band);
    if (page.octaveData && !octave) continue;
    const double x = band;
    figure.bandLines.push_back({{{x, frame.dbTop}, {x, frame.dbBottom}},
                                octave ? kOctaveLine : kThirdLine,
                                u.s(octave ? 1.2 : 0.8)});
  }
  const int firstLine = static_cast<int>(std::ceil(frame.dbBottom / 10)) * 10;
  for (int db = firstLine; db <= frame.dbTop; db += 10) {
    figure.dbLines.push_back(
        {{{frame.firstBand, static_cast<double>(db)}, {frame.lastBand, static_cast<double>(db)}},
         kDbLine,
         u.s(1)});
    const ui::Point left = frame.map({frame.firstBand, static_cast<double>(db)});
    figure.dbNames.push_back({{left.x - u.s(10), left.y + u.s(5)},
                              std::to_string(db),
                              u.font(15),
                              kBlack,
                              Align::kRight});
  }
  // Band names under the axis: each band of third-octave data where they fit, else
  // the octaves.
  const double bandWidth = frame.map({2, 0}).x - frame.map({1, 0}).x;
  const bool everyBand = !page.octaveData && measure("12.5k", u.font(12)) < 0.9 * bandWidth;
  for (int band = 1; band <= core::kBandCount; ++band) {
    const bool octave = core::IsOctaveBand(band);
    if (!everyBand && !octave) continue;
    const ui::Point at = frame.map({static_cast<double>(band), frame.dbBottom});
    figure.bandNames.push_back({{at.x, at.y + u.s(22)},
                                std::string(core::bandFrequencies[band]),
                                u.font(everyBand ? 12 : 15),
                                octave ? kBlack : kThirdName,
                                Align::kCentre});
  }
  figure.axisNames.push_back({{(frame.left + frame.right) / 2, frame.bottom + u.s(50)},
                              "Frequency (Hz)",
                              u.font(16),
                              kBlack,
                              Align::kCentre});
  figure.axisNames.push_back(
      {{frame.left - u.s(62), (frame.top + frame.bottom) / 2},
       page.mode == core::kModeNic ? "Level difference (dB)" : "Level (dB re 20 \u00b5Pa)",
       u.font(16),
       kBlack,
       Align::kCentre});
  figure.frameWidth = u.s(1.5);
}

// The RC page's reference: curve RC through the first curve's LMF (1 kHz at LMF,
// 5 dB an octave, at least 55 dB at 31.5 Hz), and the limits over it beyond which an
// octave is rumble (500 Hz and below, 5 dB) or hiss (1 kHz and above, 3 dB).
struct RcReference {
  double lmf = 0;
  std::vector<ui::Point> curve, rumble, hiss;
};

std::optional<RcReference> RcReferenceOf(const PageLayout& page) {
  if (page.mode != core::kModeRc || page.curves.empty()) return std::nullopt;
  const criteria::RcRating rc =
      criteria::RateRc(criteria::SpectrumOfCurve(page.curves.front().slot));
  if (!rc.rated()) return std::nullopt;
  RcReference reference;
  reference.lmf = rc.lmf;
  for (int j = 1; j <= 9; ++j) {  // 31.5 Hz .. 8 kHz at band positions 2 .. 26
    const double level = j <= 1 ? std::max(55.0, rc.lmf + 25) : rc.lmf + 5.0 * (6 - j);
    const double x = 3 * j - 1;
    reference.curve.push_back({x, level});
    if (j <= 5) reference.rumble.push_back({x, level + 5});
    if (j >= 6 && j <= 8) reference.hiss.push_back({x, level + 3});
  }
  return reference;
}

// The first curve's thirds, drawn lighter behind the octave sums the page rates.
void LayOutLighterThirds(const PageLayout& page, const Units& u, BandGraphFigure& figure) {
  const core::CurveSlot& slot = page.curves.front().slot;
  if (slot.header.octaveData) return;
  for (std::vector<ui::Point>& run :
       LayOutCurve(core::kModeNormal, slot.header, slot.levels, kFirstCurveStyle, false).runs)
    figure.criteria.push_back({std::move(run), kLighterThirds, u.s(1.6), encode::kSolid, true});
}

void LayOutLines(const PageLayout& page, const Units& u, BandGraphFigure& figure) {
  const FigureFrame& frame = figure.frame;
  // The curve the first curve is rated at stands out from its family (drawn last of
  // them, over its neighbours and the thirds behind the octave sums).
  const std::optional<CriterionCurve> rated = RatedCriterion(page);
  for (const criteria::CriteriaLine& line : page.criteriaLines) {
    // A family curve the rating names is drawn once, as the rated curve; the 2019
    // curve of a rating is drawn over the family's curves, which all stay.
    if (line.points.size() < 2 ||
        (rated && !page.ratedBy2019 && ui::Trim(line.name) == rated->name))
      continue;
    figure.criteria.push_back(
        {line.points, kCriteriaLine, u.s(1.2),
         line.pattern != 0xFFFF ? encode::Dash{u.s(10), u.s(6)} : encode::kSolid});
  }
  const bool rcMode = page.mode == core::kModeRc;
  if (page.octaveSums && !rcMode && !page.curves.empty()) LayOutLighterThirds(page, u, figure);
  if (rated) figure.criteria.push_back({rated->points, kRatedLine, u.s(3), encode::kSolid});
  if (const std::optional<RcReference> rc = RcReferenceOf(page)) {
    LayOutLighterThirds(page, u, figure);
    figure.criteria.push_back({rc->curve, kRatedLine, u.s(3), encode::kSolid});
    figure.criteria.push_back({rc->rumble, kRumble, u.s(1.8), encode::Dash{u.s(8), u.s(5)}});
    figure.criteria.push_back({rc->hiss, kHiss, u.s(1.8), encode::Dash{u.s(8), u.s(5)}});
    // Each limit named over its first octave, clear of the family's names at the right.
    const ui::Point rumble = frame.map(rc->rumble.front()), hiss = frame.map(rc->hiss.front());
    figure.criteriaNames.push_back(
        {{rumble.x + u.s(6), rumble.y - u.s(8)}, "rumble over +5 dB", u.font(12), kRumble});
    figure.criteriaNames.push_back(
        {{hiss.x + u.s(6), hiss.y - u.s(8)}, "hiss over +3 dB", u.font(12), kHiss});
  }
  for (size_t k = 0; k < page.curves.size(); ++k) {
    const CurveLook& look = kLooks[std::min(k, std::size(kLooks) - 1)];
    const CurveLayout& layout = page.curves[k].figure;
    FigureCurve curve;
    for (const std::vector<ui::Point>& run : layout.runs) {
      curve.runs.push_back(
          {run, look.colour, u.s(look.width),
           look.dash[0] > 0 ? encode::Dash{u.s(look.dash[0]), u.s(look.dash[1])} : encode::kSolid,
           true});
      curve.markers.insert(curve.markers.end(), run.begin(), run.end());
    }
    // Squares for the first curve, circles for the second, as on the screen.
    curve.circles = layout.curveStyle == kSecondCurveStyle;
    curve.markerHalf = u.s(5);
    figure.curves.push_back(std::move(curve));
  }
  for (const criteria::CriteriaLine& line : page.criteriaLines) {
    if (line.points.empty()) continue;
    std::string name(line.name);
    if (name.empty() && line.pattern == 0xFFFF && page.mode == core::kModeNic) name = "contour";
    if (name.empty()) continue;
    const ui::Point end = frame.map(line.points.back());
    if (end.y < frame.top || end.y > frame.bottom) continue;
    figure.criteriaNames.push_back(
        {{end.x + u.s(6), end.y + u.s(4)}, ui::Cp437ToUtf8(name), u.font(12), kCriteriaName});
  }
}

void LayOutLegendAndNotes(const PageLayout& page, FigureSize size, const Units& u,
                          BandGraphFigure& figure) {
  const FigureFrame& frame = figure.frame;
  double y = frame.bottom + u.s(88);
  // More than three curves (the figure view's added ones) go in two columns of
  // smaller rows, so that eight still fit above the figure's lower edge.
  const bool columns = page.curves.size() > 3;
  const double rowStep = u.s(columns ? 19 : 26);
  const double columnWidth = (size.width * 0.52 - frame.left) / 2;
  const double firstRow = y;
  for (size_t k = 0; k < page.curves.size(); ++k) {
    double x = frame.left;
    if (columns) {
      x += columnWidth * static_cast<double>(k % 2);
      y = firstRow + rowStep * static_cast<double>(k / 2);
    }
    const CurveLook& look = kLooks[std::min(k, std::size(kLooks) - 1)];
    const core::MemoryHeader& header = page.curves[k].slot.header;
    // In NIC mode the first curve is the level difference, not the send curve itself
    // (the figure's title names both files).
    std::string name = page.mode == core::kModeNic && k == 0 ? "Level difference (send - receive)"
                                                             : CurveName(header);
    if (k == 0) name += "   " + std::string(ui::Trim(page.info.graphId.shown()));
    name += "   " + IsoDate(ui::Trim(header.captured.view()));
    // A family page rated by octave sums draws them (the RC page says so with its
    // reference).
    if (k == 0 && page.octaveSums && page.mode != core::kModeRc && !header.octaveData)
      name += "   octave sums (thirds lighter behind)";
    if (columns) name = CurveName(header);  // the file alone: a column is narrow
    figure.legend.push_back(
        {{x, y - u.s(5)},
         {x + u.s(columns ? 36 : 50), y - u.s(5)},
         look.colour,
         u.s(look.width),
         look.dash[0] > 0 ? encode::Dash{u.s(look.dash[0]), u.s(look.dash[1])} : encode::kSolid,
         {{x + u.s(columns ? 46 : 64), y},
          ui::Cp437ToUtf8(name),
          u.font(columns ? 13 : 15),
          kBlack}});
    if (!columns) y += rowStep;
  }
  if (columns) y = firstRow + rowStep * static_cast<double>((page.curves.size() + 1) / 2);
  // The reference curve the rating is read against, in a row of its own.
  auto ratedLine = [&](std::string text) {
    figure.legend.push_back({{frame.left, y - u.s(5)},
                             {frame.left + u.s(columns ? 36 : 50), y - u.s(5)},
                             kRatedLine,
                             u.s(3),
                             encode::kSolid,
                             {{frame.left + u.s(columns ? 46 : 64), y},
                              std::move(text),
                              u.font(columns ? 13 : 15),
                              kBlack}});
    y += rowStep;
  };
  if (const std::optional<RcReference> rc = RcReferenceOf(page))
    ratedLine("Curve RC through LMF " + core::DecimalText(rc->lmf, 1) +
              " dB (thirds lighter behind the octave sums)");
  if (const std::optional<CriterionCurve> rated = RatedCriterion(page))
    ratedLine(rated->name + ", the criterion curve of the rating");
  std::string notes;
  for (const auto& line : page.info.notes) {
    const std::string text(ui::Trim(line.shown()));
    if (!text.empty()) notes += (notes.empty() ? "" : "   ") + text;
  }
  if (!notes.empty())
    figure.notes = FigureText{{frame.left, std::min(y + u.s(6), size.height - u.s(14))},
                              ui::Cp437ToUtf8("Notes: " + notes),
                              u.font(15),
                              kBlack};
}

// A label at its cell, carried from the screen's plot rectangle into the figure's.
void LayOutLabels(const PageLayout& page, FigureSize size, const Units& u,
                  BandGraphFigure& figure) {
  const FigureFrame& frame = figure.frame;
  const double screenBottom = page.mode == core::kModeNic ? kPlotBottomNic : kPlotBottom;
  const double sx = (frame.right - frame.left) / (kPlotRight - kPlotLeft);
  const double sy = (frame.bottom - frame.top) / (screenBottom - kPlotTop);
  for (const PageText& text : page.texts) {
    if (text.role != TextRole::kLabel) continue;
    const double px = (text.column - 1) * kCellPixels, py = text.row * kCellPixels;
    const double x = frame.left + (px - kPlotLeft) * sx;
    const double y = frame.top + (py - kPlotTop) * sy;
    figure.labels.push_back({{std::clamp(x, u.s(10), size.width - u.s(200)),
                              std::clamp(y, u.s(20), size.height - u.s(10))},
                             Shown(text.text),
                             u.font(15, true),
                             kLabel});
  }
}

void Draw(encode::Pen& pen, const FigureText& text) {
  pen.colour(text.colour);
  pen.font(text.font);
  pen.text(text.at, text.text, text.align);
}

void Draw(encode::Pen& pen, const FigureFrame& frame, const PlotLine& line) {
  std::vector<ui::Point> points;
  points.reserve(line.points.size());
  for (ui::Point p : line.points) points.push_back(frame.mapHeld(p));
  pen.colour(line.colour);
  pen.polyline(points, line.width, line.dash, line.roundJoins);
}

}  // namespace

FigureScale FigureScaleOf(const PageLayout& page) {
  FigureScale scale{page.dbTop, -std::numeric_limits<double>::infinity()};
  for (const PageCurve& curve : page.curves)
    for (const std::vector<ui::Point>& run : curve.figure.runs)
      for (ui::Point p : run)
        if (std::isfinite(p.y)) scale.highest = std::max(scale.highest, p.y);
  // A level at or over the page's top raises it to the next whole ten above the
  // highest level; the bottom stays, so the criteria curves stay in view.
  if (scale.highest > page.dbTop - 0.5)
    scale.dbTop =
        std::min(std::floor(scale.highest / 10) * 10 + 10, page.dbBottom + kMostFigureSpan);
  return scale;
}

ui::Point FigureFrame::map(ui::Point p) const {
  return {left + (p.x - firstBand) * (right - left) / (lastBand - firstBand),
          bottom - (p.y - dbBottom) * (bottom - top) / (dbTop - dbBottom)};
}

ui::Point FigureFrame::mapHeld(ui::Point p) const {
  const ui::Point m = map(p);
  return {std::clamp(m.x, -kFarUnits, kFarUnits), std::clamp(m.y, -kFarUnits, kFarUnits)};
}

TextMeasure MeasureWith(encode::Pen& pen) {
  return [&pen](std::string_view utf8, encode::Font font) {
    pen.font(font);
    return pen.width(utf8);
  };
}

BandGraphFigure LayOutBandGraph(const PageLayout& page, FigureSize size,
                                const TextMeasure& measure) {
  const Units u{std::min(size.width / 1600, size.height / 1200), size.textScale};
  BandGraphFigure figure;
  figure.size = size;
  const FigureScale scale = FigureScaleOf(page);
  figure.frame = {u.s(120),
                  u.s(190),
                  size.width - u.s(110),
                  size.height - u.s(190),
                  0.5,
                  page.bandPositions - 0.5,
                  page.dbBottom,
                  scale.dbTop};
  LayOutHeader(page, size, u, measure, figure);
  for (const PageText& text : page.underTexts)
    if (text.role == TextRole::kCriteriaTitle)
      figure.titles.push_back({{figure.frame.left, figure.frame.top - u.s(14)},
                               Shown(text.text),
                               u.font(18, true),
                               kBlack});
  LayOutGrid(page, u, measure, figure);
  LayOutLines(page, u, figure);
  LayOutLegendAndNotes(page, size, u, figure);
  LayOutLabels(page, size, u, figure);
  if (scale.highest > scale.dbTop)
    figure.titles.push_back({{figure.frame.right, figure.frame.top - u.s(14)},
                             "Levels up to " + std::to_string(static_cast<int>(scale.highest)) +
                                 " dB lie above the scale",
                             u.font(15, true),
                             {0.75, 0.05, 0.10},
                             encode::Align::kRight});
  return figure;
}

void PaintBandGraph(const BandGraphFigure& figure, encode::Pen& pen) {
  const FigureFrame& frame = figure.frame;
  pen.save();
  // The figure's own area only: on a report page the header and tables stay.
  pen.colour({1, 1, 1});
  pen.fill({0, 0, figure.size.width, figure.size.height});
  for (const FigureText& text : figure.header) Draw(pen, text);
  if (figure.rating) {
    pen.colour(figure.rating->text.colour);
    pen.frame(figure.rating->box, figure.rating->lineWidth);
    Draw(pen, figure.rating->text);
  }
  for (const FigureText& text : figure.titles) Draw(pen, text);
  for (const PlotLine& line : figure.bandLines) Draw(pen, frame, line);
  for (size_t k = 0; k < figure.dbLines.size(); ++k) {
    Draw(pen, frame, figure.dbLines[k]);
    if (k < figure.dbNames.size()) Draw(pen, figure.dbNames[k]);
  }
  for (const FigureText& text : figure.bandNames) Draw(pen, text);
  if (!figure.axisNames.empty()) Draw(pen, figure.axisNames.front());
  for (size_t k = 1; k < figure.axisNames.size(); ++k) {
    pen.colour(figure.axisNames[k].colour);
    pen.font(figure.axisNames[k].font);
    pen.uprightText(figure.axisNames[k].at, figure.axisNames[k].text, figure.axisNames[k].align);
  }
  pen.colour(kBlack);
  pen.frame(frame.box(), figure.frameWidth);
  pen.clip(frame.box());
  for (const PlotLine& line : figure.criteria) Draw(pen, frame, line);
  for (const FigureCurve& curve : figure.curves) {
    for (const PlotLine& run : curve.runs) Draw(pen, frame, run);
    std::vector<ui::Point> centres;
    centres.reserve(curve.markers.size());
    for (ui::Point p : curve.markers) centres.push_back(frame.mapHeld(p));
    if (!curve.runs.empty()) pen.colour(curve.runs.front().colour);
    if (curve.circles) {
      pen.circles(centres, curve.markerHalf);
    } else {
      pen.squares(centres, curve.markerHalf);
    }
  }
  pen.unclip();
  for (const FigureText& text : figure.criteriaNames) Draw(pen, text);
  for (const LegendEntry& entry : figure.legend) {
    pen.colour(entry.colour);
    pen.line(entry.from, entry.to, entry.width, entry.dash);
    Draw(pen, entry.name);
  }
  if (figure.notes) Draw(pen, *figure.notes);
  for (const FigureText& text : figure.labels) Draw(pen, text);
  pen.restore();
}

}  // namespace plot
