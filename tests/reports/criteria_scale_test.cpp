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

namespace reports {
namespace {

// A family page whose report rates octave sums draws the curve as its octave sums, the
// thirds lighter behind them, and is rated as drawn; one whose methods rate the thirds
// (or another family) draws the thirds. The curve: every third 30 dB but the 250 Hz
// octave's three at 49 dB, so its octave sums are 30 + 10 lg 3 = 34.77 dB and
// 49 + 10 lg 3 = 53.77 dB there. The published NC table has 45, 50 and 54 dB at 250 Hz
// for NC-35, NC-40 and NC-45 (each holds the 34.77 dB octaves), and the classic rule
// lets one octave lie at most 3 dB over: the thirds rate NC-40, the sums NC-45.
TEST(CriteriaScale, FamilyPagesRatedByOctaveSumsDrawThem) {
  struct Case {
    int16_t mode;
    const char* method;
    bool sums;
    const char* rating;  // nullptr: not checked here
  };
  const Case cases[] = {
      {core::kModeNc, "nc", false, "NC-40"},     {core::kModeNc, "nc2019", true, "NC-45"},
      {core::kModeNc, "nc-oct", true, "NC-45"},  {core::kModePnc, "pnc-oct", true, nullptr},
      {core::kModeNr, "nr-oct", true, nullptr},  {core::kModeNr, "nr", false, nullptr},
      {core::kModeNr, "nc2019", false, nullptr},
  };
  for (const Case& c : cases) {
    plot::PageInput input;
    input.mode = c.mode;
    input.first = testing_support::RoomCurve(0, 50);
    for (int band = 1; band <= core::kBandCount; ++band)
      input.first.levels[band] = band >= 10 && band <= 12 ? 49 : 30;
    JobInput job;
    job.methods.shown = {criteria::FindMethod(criteria::CurveMethods(), c.method)};
    job.methods.all = job.methods.shown;
    CurveEntry curve;
    curve.name = curve.fileName = "ROOM1.MEM";
    curve.page = input;
    curve.ratings = {criteria::RatingOf(job.methods.shown[0]->method, input.first,
                                        criteria::SpectrumOfCurve(input.first))};
    job.inputs.push_back(std::move(curve));
    const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
    const CurvePage page = std::get<CurvePage>(PlanPage(plan, 1, FiveWide).body);
    const plot::PageLayout& layout = page.figure.page;
    EXPECT_EQ(layout.octaveSums, c.sums) << c.method;
    if (c.rating) {
      EXPECT_EQ(layout.rating, c.rating) << c.method;
    }
    // The curve drawn at 250 Hz (band position 11), and at 200 Hz only as thirds.
    std::optional<double> at250, at200;
    for (const std::vector<ui::Point>& run : layout.curves.front().layout.runs)
      for (ui::Point p : run) {
        if (p.x == 11) at250 = p.y;
        if (p.x == 10) at200 = p.y;
      }
    ASSERT_TRUE(at250) << c.method;
    EXPECT_NEAR(*at250, c.sums ? 53.77 : 49, 0.005) << c.method;
    EXPECT_EQ(at200.has_value(), !c.sums) << c.method;

    // The band table: the octave's sum on its centre third, the excess the sum's.
    EXPECT_EQ(page.bands.octaveSums, c.sums) << c.method;
    for (const BandRow& row : page.bands.rows) {
      if (row.band == 11 && c.sums) {
        ASSERT_TRUE(row.octave) << c.method;
        EXPECT_NEAR(*row.octave, 53.77, 0.005) << c.method;
        if (row.criterion) {
          EXPECT_NEAR(*row.excess, *row.octave - *row.criterion, 1e-9);
        }
      } else if (row.band == 10 || !c.sums) {
        EXPECT_FALSE(row.octave) << c.method << " " << row.band;
      }
    }
    if (c.mode == core::kModeNc && c.sums) {
      ASSERT_TRUE(page.bands.criterionName);
      EXPECT_EQ(*page.bands.criterionName, "NC-45");
    }

    // The thirds lighter behind the sums, and the legend says so.
    const plot::BandGraphFigure figure = plot::LayOutBandGraph(
        layout, {page.figure.width, page.figure.height, page.figure.textScale}, FiveWide);
    bool thirds = false;
    for (const plot::PlotLine& line : figure.criteria)
      for (ui::Point p : line.points) thirds = thirds || (p.x == 10 && p.y == 49);
    EXPECT_EQ(thirds, c.sums) << c.method;
    bool named = false;
    for (const plot::LegendEntry& entry : figure.legend)
      named = named || entry.name.text.find("octave sums") != std::string::npos;
    EXPECT_EQ(named, c.sums) << c.method;
  }
}

}  // namespace
}  // namespace reports
