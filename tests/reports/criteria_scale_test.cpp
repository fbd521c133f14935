// A criteria page's level axis holds the data: the plant room's 97 dB tone on the NC
// page (whose screen scale ends at 90 dB) raises the report figure's top to 100 dB,
// and a level no figure can hold is said on the figure.

#include <gtest/gtest.h>

#include "plot/figure_layout.h"
#include "reports/job_plan.h"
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
  curve.page = plot::LayOutPage(input);
  curve.ratings = {criteria::RatingOf(criteria::Method::kNc, curve.page.curves.front().slot, {})};
  job.inputs.push_back(std::move(curve));
  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const PlacedFigure& figure = std::get<CurvePage>(plan.pages.at(1).body).figure;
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
