#include "reports/nic_page.h"

#include <algorithm>

#include "plot/text_wrap.h"
#include "reports/rating_text.h"

namespace reports {

using encode::Align;

NicPage PlanNicPage(const JobInput& job, const PairEntry& pair, const Paper& paper,
                    const plot::TextMeasure& measure) {
  NicPage out;
  const double top = kContentTop;
  const double line = paper.width - 2 * kMargin;
  out.texts.push_back({{kMargin, top},
                       plot::FitText("NIC  " + pair.sendName + "  /  " + pair.receiveName,
                                     {11, true}, line, measure),
                       {11, true},
                       Align::kLeft,
                       line});
  const double figureWidth = paper.width - 2 * kMargin;
  const double figureHeight = figureWidth * 0.6;
  const double y = top + figureHeight + 22;
  out.table.left = kMargin;
  out.table.columns = {{"Band Hz", 36, Align::kRight},    {"Send dB", 38, Align::kRight},
                       {"Receive dB", 46, Align::kRight}, {"Difference dB", 54, Align::kRight},
                       {"Contour dB", 48, Align::kRight}, {"Deficiency dB", 54, Align::kRight}};
  // Each column as wide as its heading (the cells keep 4 points clear); a table wider
  // than the room left of the NIC's column sets its text smaller to fit.
  const double tableRoom = paper.width / 2 + 40 - 12 - kMargin;
  double tableWidth = 0;
  for (Column& column : out.table.columns) {
    column.width = std::max(column.width, measure(column.heading, {out.table.size, true}) + 5);
    tableWidth += column.width;
  }
  if (tableWidth > tableRoom) {
    for (Column& column : out.table.columns) column.width *= tableRoom / tableWidth;
    out.table.size *= tableRoom / tableWidth;
  }
  out.table.headingY = y;
  auto level = [](const core::BandSpectrum& spectrum, int band) -> std::optional<double> {
    const float held = spectrum.at(core::ThirdOfBand(band));
    return core::IsUsableLevel(held) ? std::optional<double>(held) : std::nullopt;
  };
  double deficiencies = 0;
  for (int k = 1; k <= criteria::kNicBands; ++k) {
    const int band = criteria::kNicFirstBand + k - 1;
    const double deficiency = std::max(0.0f, -pair.nic.nicDelta[k]);
    deficiencies += deficiency;
    out.rows.push_back({band, level(pair.send, band), level(pair.receive, band),
                        pair.nic.resultCurve.levels[band],
                        criteria::nicContour[k] - pair.nic.nicContourShift, deficiency});
    out.table.rows.emplace_back().y = y + kBandRowStep * k;
  }
  // The sum under the deficiency column.
  const double sumY = y + kBandRowStep * (criteria::kNicBands + 1) + 3;
  out.texts.push_back({{kMargin, sumY},
                       "Sum of deficiencies " + criteria::DecibelText(deficiencies) + " dB",
                       {7, true}});
  const double x = paper.width / 2 + 40;
  out.texts.push_back({{x, y + 4},
                       "NIC " + std::to_string(pair.nic.nic),
                       {14, true},
                       Align::kLeft,
                       paper.width - kMargin - x});
  double lineY = y + 22;
  const double room = paper.width - kMargin - x;
  // Each line wrapped to the column rather than cut.
  auto say = [&](const std::string& text, encode::Font font) {
    for (std::string& part : plot::WrapText(text, font, room, measure)) {
      out.texts.push_back({{x, lineY}, std::move(part), font, Align::kLeft, room});
      lineY += kRatingLineStep;
    }
  };
  say("NIC, contour fit of the RK77 software (differences as measured)", {7.5, true});
  if (pair.nic.octaveWarning) say("Warning - Data is NOT 1/3 Octave!", {7.5});
  // Each method of the difference named with its rule, then its figures.
  const std::span<const criteria::MethodInfo> methods = criteria::DifferenceMethods();
  for (size_t m = 0; m < pair.ratings.size(); ++m) {
    if (m < methods.size()) say(std::string(methods[m].title), {7.5, true});
    say(RatingText(pair.ratings[m]), {7.5});
  }
  for (const Requirement& requirement : job.requirements) {
    if (!requirement.ofPair()) continue;
    Judgement judgement = PairJudgement(requirement, pair);
    say(requirement.text + ": " + VerdictWithReason(judgement), {7.5, true});
    out.judgements.push_back(std::move(judgement));
  }
  out.figure = {kMargin, top + 6, figureWidth, figureHeight, 1.6, plot::LayOutPage(pair.page)};
  return out;
}

}  // namespace reports
