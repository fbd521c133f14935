// A criteria page's level axis holds the data: the plant room's 97 dB tone on the NC
// page (whose screen scale ends at 90 dB) raises the report figure's top to 100 dB,
// and a level no figure can hold is said on the figure.

#include <gtest/gtest.h>

#include <cmath>

#include "criteria/room_noise.h"
#include "plot/figure_layout.h"
#include "reports/job_plan.h"
#include "support/planned_pages.h"
#include "support/room_curve.h"

namespace reports {
namespace {

double FiveWide(std::string_view utf8, encode::Font) {
  return 5.0 * static_cast<double>(utf8.size());
}

plot::BandGraphFigure PlannedFigure(float tone) {
  plot::PageInput input;
  input.mode = core::kModeNc;
  input.first = testing_support::RoomCurve(40, tone);
  input.first.levels[11] = tone;  // 250 Hz
  JobInput job;
  job.methods.shown = {criteria::FindMethod(criteria::CurveMethods(), "nc")};
  job.methods.all = job.methods.shown;
  CurveEntry curve;
  curve.name = curve.fileName = "PLANT.MEM";
  curve.page = input;
  curve.ratings = {criteria::RatingOf(criteria::Method::kNc, input.first, {})};
  job.inputs.push_back(std::move(curve));
  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  const PlacedFigure& figure = std::get<CurvePage>(pages.at(1).body).figure;
  EXPECT_EQ(figure.page.dbTop, 90);  // the screen page's own scale is kept
  return plot::LayOutBandGraph(figure.page, {figure.width, figure.height, figure.textScale},
                               FiveWide);
}

TEST(CriteriaScale, TheNcFigureHoldsA97DbTone) {
  const plot::BandGraphFigure figure = PlannedFigure(97);
  EXPECT_EQ(figure.frame.dbTop, 100);
  EXPECT_EQ(figure.frame.dbBottom, 10);
  for (const plot::FigureCurve& curve : figure.curves)
    for (ui::Point p : curve.markers) {
      const ui::Point at = figure.frame.map(p);
      EXPECT_GE(at.y, figure.frame.top) << p.y;
      EXPECT_LE(at.y, figure.frame.bottom) << p.y;
    }
  EXPECT_EQ(figure.dbNames.back().text, "100");
  for (const plot::FigureText& title : figure.titles)
    EXPECT_EQ(title.text.find("above the scale"), std::string::npos);
}

TEST(CriteriaScale, ALevelNoFigureHoldsIsSaid) {
  const plot::BandGraphFigure figure = PlannedFigure(400);
  EXPECT_EQ(figure.frame.dbTop, 10 + plot::kMostFigureSpan);
  bool said = false;
  for (const plot::FigureText& title : figure.titles)
    said = said || title.text == "Levels up to 400 dB lie above the scale";
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace reports

namespace reports {
namespace {

// The RC page: curve RC through the LMF (at 1 kHz, band position 17), the rumble limit
// 5 dB over it up to 500 Hz and the hiss limit 3 dB over it from 1 kHz, the thirds
// behind the octave sums, and the reference named in the legend.
TEST(CriteriaScale, TheRcFigureDrawsTheReferenceThroughLmf) {
  plot::PageInput input;
  input.mode = core::kModeRc;
  input.first = testing_support::RoomCurve(30, 60);
  const plot::PageLayout page = plot::LayOutPage(input);
  const criteria::RcRating rc =
      criteria::RateRc(criteria::SpectrumOfCurve(page.curves.front().slot));
  ASSERT_TRUE(rc.rated());
  const plot::BandGraphFigure figure = plot::LayOutBandGraph(page, {1600, 1200}, FiveWide);
  auto levelAt = [](const plot::PlotLine& line, double x) -> std::optional<double> {
    for (ui::Point p : line.points)
      if (p.x == x) return p.y;
    return std::nullopt;
  };
  bool reference = false, rumble = false, hiss = false;
  for (const plot::PlotLine& line : figure.criteria) {
    const auto at1k = levelAt(line, 17), at500 = levelAt(line, 14);
    if (line.width == 3 && at1k && std::abs(*at1k - rc.lmf) < 1e-9) reference = true;
    if (line.dash != encode::kSolid && at500 && std::abs(*at500 - (rc.lmf + 5 + 5)) < 1e-9)
      rumble = true;
    if (line.dash != encode::kSolid && at1k && std::abs(*at1k - (rc.lmf + 3)) < 1e-9) hiss = true;
  }
  EXPECT_TRUE(reference);
  EXPECT_TRUE(rumble);
  EXPECT_TRUE(hiss);
  bool named = false;
  for (const plot::LegendEntry& entry : figure.legend)
    named = named || entry.name.text.starts_with("Curve RC through LMF");
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace reports
