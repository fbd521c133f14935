#include "reports/curve_page.h"

#include <algorithm>
#include <cmath>

#include "plot/curve_drawing.h"
#include "plot/text_wrap.h"
#include "reports/rating_text.h"

namespace reports {
namespace {

using encode::Align;

// The first method the report shows that rates the octave sums of the page's family:
// the page then draws the curve as its octave sums and is rated by that method's rule.
std::optional<criteria::Method> OctaveSumMethod(const MethodChoice& methods, int mode) {
  using criteria::Method;
  for (const criteria::MethodInfo* method : methods.shown) {
    const Method m = method->method;
    if ((mode == core::kModeNc && (m == Method::kNcOct || m == Method::kNc2019)) ||
        (mode == core::kModePnc && m == Method::kPncOct) ||
        (mode == core::kModeNr && m == Method::kNrOct))
      return m;
  }
  return std::nullopt;
}

BandTable PlanBandTable(const plot::PageLayout& page, double top) {
  const core::CurveSlot& slot = page.curves.front().slot;
  // Family pages compare with the curve of their rating (the RC page has its reference).
  const std::optional<plot::CriterionCurve> rated =
      criteria::FamilyOf(page.mode) ? plot::RatedCriterion(page) : std::nullopt;
  BandTable table;
  // The octave sums a family page is rated by, beside the thirds they sum.
  std::optional<criteria::OctaveLevels> sums;
  if ((rated || page.ratedBy2019) && page.octaveSums && !slot.header.octaveData)
    sums = criteria::OctavesOf(criteria::SpectrumOfCurve(slot));
  table.octaveSums = sums.has_value();
  table.columns = {{"Band Hz", 40, Align::kRight}, {"Level dB", 40, Align::kRight}};
  if (sums) table.columns.push_back({"Octave dB", 46, Align::kRight});
  if (rated) {
    table.criterionName = rated->name;
    table.columns.push_back({*table.criterionName + " dB", 44, Align::kRight});
    table.columns.push_back({"Excess dB", 46, Align::kRight});
  }
  for (int band = 1; band <= core::kBandCount; ++band) {
    if (slot.header.octaveData && !core::IsOctaveBand(band)) continue;
    const float level = slot.levels[band];
    if (plot::IsEmptyBand(level, false) || !std::isfinite(level)) continue;
    BandRow row{band, level, std::nullopt, std::nullopt, std::nullopt};
    // The octave of a centre third (band 3j - 1) is octave j.
    if (sums && core::IsOctaveBand(band)) {
      const float sum = (*sums)[static_cast<size_t>((band + 1) / 3)];
      if (sum == sum) row.octave = sum;
    }
    if (rated) {
      // The curve's points sit at the bands it has a level for.
      for (ui::Point p : rated->points) {
        if (p.x != band) continue;
        const float criterion = static_cast<float>(p.y);
        row.criterion = criterion;
        if (!sums)
          row.excess = level - criterion;
        else if (row.octave)
          row.excess = *row.octave - criterion;
      }
    }
    table.rows.push_back(row);
  }
  double tableWidth = 0;
  for (const Column& column : table.columns) tableWidth += column.width;
  const size_t half = (table.rows.size() + 1) / 2;
  for (size_t side = 0; side < 2; ++side) {
    BandTable::Side placed;
    placed.left = kMargin + static_cast<double>(side) * (tableWidth + 16);
    placed.headingY = top;
    placed.first = std::min(side * half, table.rows.size());
    placed.count = std::min(half, table.rows.size() - placed.first);
    for (size_t r = 0; r < placed.count; ++r)
      placed.rowY.push_back(top + kBandRowStep * static_cast<double>(r + 1));
    table.sides.push_back(std::move(placed));
  }
  return table;
}

// The ratings with the figures behind each, then the verdicts, from `y` down; two
// columns side by side when one would run past `bottom`. Returns the last line's y;
// *wasCut is set when even two columns of wrapped lines would run past `bottom`, and the
// lines are then cut to one each.
double PlanRatings(const JobInput& job, const std::vector<criteria::Rating>& ratings,
                   const std::vector<std::optional<Judgement>>& judgements, double pageWidth,
                   double y, double bottom, const plot::TextMeasure& measure,
                   std::vector<PlacedText>& texts, bool* wasCut) {
  struct Line {
    std::string text;
    bool bold;
  };
  std::vector<Line> lines;
  for (size_t m = 0; m < job.methods.shown.size(); ++m) {
    // The method named with its rule, then its figures.
    lines.push_back({std::string(job.methods.shown[m]->title), true});
    std::string line = RatingText(ratings[m]);
    if (!ratings[m].missing.empty())
      line += " (missing bands: " + criteria::MissingText(ratings[m].missing, ", ") + " Hz)";
    else if (!ratings[m].reason.empty() && !ratings[m].figures.empty() &&
             ratings[m].figures.front().kind == criteria::Figure::Kind::kNull)
      line += " (" + ratings[m].reason + ")";
    lines.push_back({line, false});
  }
  for (size_t r = 0; r < job.requirements.size(); ++r)
    if (judgements[r])
      lines.push_back({job.requirements[r].text + ": " + VerdictWithReason(*judgements[r]), true});
  const double x = kMargin;
  texts.push_back({{x, y}, "Ratings", {8, true}, Align::kLeft, pageWidth - 2 * kMargin});
  // Each line wrapped to its column rather than cut: one column, or two side by side
  // when one would run past `bottom`; cut only where even two columns of wrapped lines
  // would.
  auto wrapped = [&](double columnWidth, bool cut) {
    std::vector<Line> parts;
    for (const Line& line : lines) {
      const encode::Font font{7.5, line.bold};
      if (cut) {
        parts.push_back({plot::FitText(line.text, font, columnWidth - 8, measure), line.bold});
        continue;
      }
      for (std::string& part : plot::WrapText(line.text, font, columnWidth - 8, measure))
        parts.push_back({std::move(part), line.bold});
    }
    return parts;
  };
  auto fits = [&](size_t count) {
    return y + kRatingLineStep * static_cast<double>(count) <= bottom;
  };
  const double pageRoom = pageWidth - kMargin - x;
  std::vector<Line> parts = wrapped(pageRoom, false);
  const bool twoColumns = !fits(parts.size());
  const double columnWidth = pageRoom / (twoColumns ? 2 : 1);
  *wasCut = false;
  if (twoColumns) {
    parts = wrapped(columnWidth, false);
    *wasCut = !fits((parts.size() + 1) / 2);
    if (*wasCut) parts = wrapped(columnWidth, true);
  }
  const size_t perColumn = twoColumns ? (parts.size() + 1) / 2 : parts.size();
  double last = y;
  for (size_t k = 0; k < parts.size(); ++k) {
    const size_t column = perColumn == 0 ? 0 : k / perColumn;
    const double lineY = y + kRatingLineStep * static_cast<double>(k - column * perColumn + 1);
    texts.push_back({{x + columnWidth * static_cast<double>(column), lineY},
                     std::move(parts[k].text),
                     {7.5, parts[k].bold},
                     Align::kLeft,
                     columnWidth - 8});
    last = std::max(last, lineY);
  }
  return last;
}

}  // namespace

CurvePage PlanCurvePage(const JobInput& job, const CurveEntry& curve, const Paper& paper,
                        const plot::TextMeasure& measure) {
  CurvePage out;
  plot::PageInput input = curve.page;
  const std::optional<criteria::Method> octaveMethod = OctaveSumMethod(job.methods, input.mode);
  input.octaveSums = octaveMethod.has_value();
  input.nc2019 = octaveMethod == criteria::Method::kNc2019;
  plot::PageLayout page = plot::LayOutPage(input);
  const double top = kContentTop;
  // The position (or the input) on the left; the input, graph id and capture time on
  // the right, the title cut to the room they leave.
  std::string right = Shown(page.info.graphId.shown()) + "   " + CapturedText(curve);
  // (A position's input is named in the notes, leaving its title the room.)
  const double rightWidth = measure(right, {9});
  const double titleRoom = paper.width - 2 * kMargin - rightWidth - 14;
  out.texts.push_back({{kMargin, top},
                       plot::FitText(CurveTitle(curve), {11, true}, titleRoom, measure),
                       {11, true},
                       Align::kLeft,
                       titleRoom});
  out.texts.push_back({{paper.width - kMargin, top}, right, {9}, Align::kRight, rightWidth + 1});
  // The ratings and the notes under the band table, the notes kept above the footer.
  std::vector<std::string> notes;
  if (curve.position) {
    std::string line = "Position: " + CurveTitle(curve) + " (" + curve.name + ")";
    if (curve.position->role == PositionRole::kBackground)
      line += ", background: not judged against the requirements";
    notes.push_back(std::move(line));
  }
  for (const auto& note : page.info.notes) {
    std::string text = Shown(note.shown());
    if (!text.empty()) notes.push_back(std::move(text));
  }
  // Each note wrapped to the page's width rather than cut.
  const double noteRoom = paper.width - 2 * kMargin;
  std::vector<std::string> noteLines;
  for (const std::string& note : notes)
    for (std::string& part : plot::WrapText(note, {7.5}, noteRoom, measure))
      noteLines.push_back(std::move(part));
  const double notesRoom = 18 + 10 * static_cast<double>(noteLines.size());
  const double ratingsBottom = ContentBottom(paper) - notesRoom;
  const std::vector<std::optional<Judgement>> judgements = JudgementsOf(job, curve);

  // The figure takes 0.7 of its width in height, less (down to 0.45) where the ratings
  // need the room to be shown whole in two columns.
  const double figureWidth = paper.width - 2 * kMargin;
  constexpr double kBandTableDepth = kBandRowStep * 16 + 16;
  auto ratingsTop = [&](double figureHeight) { return top + figureHeight + 22 + kBandTableDepth; };
  double figureHeight = figureWidth * 0.7;
  const double smallest = figureWidth * 0.45;
  double ratingsLast = 0;
  for (bool cut = true;;) {
    out.ratingTexts.clear();
    ratingsLast = PlanRatings(job, curve.ratings, judgements, paper.width, ratingsTop(figureHeight),
                              ratingsBottom, measure, out.ratingTexts, &cut);
    if (!cut || figureHeight <= smallest) break;
    figureHeight = std::max(smallest, figureHeight - kRatingLineStep);
  }
  const double tableTop = top + figureHeight + 22;
  out.bands = PlanBandTable(page, tableTop);
  // The unit of the band table beside it.
  if (out.bands.sides.size() == 2) {
    double tableRight = out.bands.sides[1].left;
    for (const Column& column : out.bands.columns) tableRight += column.width;
    const double room = paper.width - kMargin - tableRight - 16;
    double y = tableTop;
    if (room > 0)
      for (std::string& part : plot::WrapText(
               "Levels in dB re 20 \u00b5Pa, bands by their centres in Hz", {7}, room, measure)) {
        out.texts.push_back({{tableRight + 16, y}, std::move(part), {7}, Align::kLeft, room});
        y += 10;
      }
  }

  double notesY = ratingsLast + 18;
  out.noteTexts.push_back({{kMargin, notesY}, "Notes", {8, true}, Align::kLeft, noteRoom});
  for (std::string& note : noteLines) {
    notesY += 10;
    out.noteTexts.push_back({{kMargin, notesY}, std::move(note), {7.5}, Align::kLeft, noteRoom});
  }
  for (const std::optional<Judgement>& judgement : judgements)
    if (judgement) out.judgements.push_back(*judgement);
  out.ratings.assign(curve.ratings.begin(),
                     curve.ratings.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                 curve.ratings.size(), job.methods.shown.size())));
  out.figure = {kMargin, top + 6, figureWidth, figureHeight, 1.6, std::move(page)};
  return out;
}

}  // namespace reports
