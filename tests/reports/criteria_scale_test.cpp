// A criteria page's level axis holds the data: the plant room's 97 dB tone on the NC
// page (whose screen scale ends at 90 dB) raises the report figure's top to 100 dB,
// and a level no figure can hold is said on the figure.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "criteria/room_noise.h"
#include "curves/memory_record.h"
#include "plot/figure_layout.h"
#include "reports/job_plan.h"
#include "support/planned_pages.h"
#include "support/room_curve.h"
#include "support/sample_curve.h"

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
// lets one octave lie at most 3 dB over: the thirds rate NC-40, the sums NC-45. (The 2019
// table has 50 and 54 dB at 250 Hz for NC-40 and NC-45, so NC-44 is 53.2 dB and the 2019
// rule rates the sums NC-45 as well.)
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

namespace reports {
namespace {

// A third-octave curve whose octave sums 31.5 Hz .. 8 kHz are `octaves` (each third
// 10 lg 3 dB under its octave), the 16 kHz octave at 20 dB.
core::CurveSlot ThirdsSumming(const std::array<float, 9>& octaves) {
  core::CurveSlot slot = testing_support::RoomCurve(0, 90);
  for (int band = 1; band <= core::kBandCount; ++band) {
    const int j = core::OctaveOfThird(core::ThirdOfBand(band));  // 1 for 31.5 Hz
    slot.levels[band] = j >= 1 && j <= 9 ? octaves[static_cast<size_t>(j - 1)] - 4.77121f : 20;
  }
  return slot;
}

core::CurveSlot Flat(float third) {
  core::CurveSlot slot = testing_support::RoomCurve(0, 90);
  for (int band = 1; band <= core::kBandCount; ++band) slot.levels[band] = third;
  return slot;
}

// An NC page whose report rates octave sums (of thirds, or an octave curve's octaves) is
// rated, highlighted and tabled by the report's first method that rates them: the 2019
// rule's rating with the 2019 curve of that whole NC, or the classic rule's with its
// curve; the family's lines all stay drawn, and beyond the 2019 table none is heavier.
// Expected curve levels worked by hand from the published tables (the 2019 rows as in
// the phonometry library's tests of its Table 1: NC-30 68, 57, 35, 27 dB and NC-35 71,
// 60, 40, 32 dB at 31.5 Hz, 63 Hz, 500 Hz and 8 kHz; NC-40 74, 64, 44, 37 and NC-45 76,
// 67, 49, 42; the classic NC-45 67 dB at 63 Hz, 49 at 500 Hz, 42 at 8 kHz), a whole NC
// between two rows a fifth of the way per step.
TEST(CriteriaScale, NcPagesShowTheRatingOfTheirOctaveMethod) {
  constexpr double kNone = -1;  // no point of the highlighted curve at that band
  struct Case {
    const char* what;
    core::CurveSlot curve;
    std::vector<const char*> methods;
    const char* rating;
    bool by2019;
    // The highlighted curve at 31.5 Hz, 63 Hz, 500 Hz and 8 kHz (band positions 2, 5,
    // 14, 26); all kNone: no highlighted curve and no criterion column.
    std::array<double, 4> criterion;
    double excess500 = kNone;  // the band table's excess at 500 Hz; kNone: not checked
  };
  const std::array<double, 4> none = {kNone, kNone, kNone, kNone};
  // OFFICE.MEM: NC-43 by tangency at 500 Hz, NC-43 3/5 of the way from NC-40 to NC-45;
  // its 500 Hz octave sums to 46.2 dB (worked by hand from its export).
  const core::CurveSlot office = SampleCurve("OFFICE.MEM");
  const std::array<double, 4> nc43 = {75.2, 65.8, 47, 40};
  const std::array<double, 4> classic45 = {kNone, 67, 49, 42};
  // LOBBY.MEM holds octaves: 58.0, 56.1, 52.5, 49.6, 47.4, 44.7, 40.6, 35.6, 30.0 dB
  // (31.5 Hz .. 8 kHz, read from the file). 500 Hz needs NC-44 (NC-43 is 47 dB there)
  // and so does 1 kHz (NC-43 44 dB); no octave needs more; the SIL 42.1 rounds to 42,
  // whose curve 500 Hz exceeds (46 dB): NC-44 by tangency, 4/5 from NC-40 to NC-45.
  const std::array<double, 4> nc44 = {75.6, 66.4, 48, 41};
  // The NC-30 row: no octave over it, SIL 31 (35, 32, 29, 28 dB): NC-31 by SIL, its
  // curve a fifth of the way to NC-35.
  const core::CurveSlot nc30Row = ThirdsSumming({68, 57, 48, 41, 35, 32, 29, 28, 27});
  const std::array<double, 4> nc31 = {68.6, 57.6, 36, 28};
  const Case cases[] = {
      {"2019 alone", office, {"nc2019"}, "NC-43", true, nc43, 46.2 - 47},
      {"2019 first", office, {"nc", "nc2019", "nc-oct"}, "NC-43", true, nc43, 46.2 - 47},
      {"classic first", office, {"nc-oct", "nc2019"}, "NC-45", false, classic45, 46.2 - 49},
      {"an octave curve", SampleCurve("LOBBY.MEM"), {"nc2019"}, "NC-44", true, nc44, 47.4 - 48},
      {"NC-(SIL)", nc30Row, {"nc2019"}, "NC-31", true, nc31},
      // Octaves of 1 + 4.77 dB: under NC-15 everywhere (11 dB at 8 kHz), SIL 6.
      {"below the table", Flat(1), {"nc2019"}, "<NC-15", true, none},
      // Octaves of 104.77 dB: over NC-70 everywhere (90 dB at 31.5 Hz).
      {"above the table", Flat(100), {"nc2019"}, ">NC-70", true, none},
  };
  constexpr int kBands[] = {2, 5, 14, 26};
  for (const Case& c : cases) {
    plot::PageInput input;
    input.mode = core::kModeNc;
    input.first = c.curve;
    JobInput job;
    CurveEntry curve;
    curve.name = curve.fileName = "ROOM1.MEM";
    curve.page = input;
    for (const char* name : c.methods) {
      job.methods.shown.push_back(criteria::FindMethod(criteria::CurveMethods(), name));
      curve.ratings.push_back(criteria::RatingOf(job.methods.shown.back()->method, input.first,
                                                 criteria::SpectrumOfCurve(input.first)));
    }
    job.methods.all = job.methods.shown;
    job.inputs.push_back(std::move(curve));
    const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
    const CurvePage page = std::get<CurvePage>(PlanPage(plan, 1, FiveWide).body);
    const plot::PageLayout& layout = page.figure.page;
    EXPECT_EQ(layout.rating, c.rating) << c.what;
    EXPECT_EQ(layout.ratedBy2019, c.by2019) << c.what;
    const bool highlighted = c.criterion[2] != kNone;

    const plot::BandGraphFigure figure = plot::LayOutBandGraph(layout, {1600, 1200}, FiveWide);
    ASSERT_TRUE(figure.rating) << c.what;
    EXPECT_EQ(figure.rating->text.text, c.rating) << c.what;
    std::vector<const plot::PlotLine*> heavy;
    size_t thin = 0;
    for (const plot::PlotLine& line : figure.criteria) {
      if (line.width == 3) heavy.push_back(&line);
      if (line.width == 1.2) ++thin;
    }
    ASSERT_EQ(heavy.size(), highlighted ? 1u : 0u) << c.what;
    // The classic page draws its rated curve once, heavier; the 2019 curve is drawn over
    // every one of the family's.
    EXPECT_EQ(thin, layout.criteriaLines.size() - (highlighted && !c.by2019 ? 1 : 0)) << c.what;
    bool named = false;
    for (const plot::LegendEntry& entry : figure.legend)
      named = named || entry.name.text == std::string(c.rating) +
                                              ", the criterion curve of the "
                                              "rating";
    EXPECT_EQ(named, highlighted) << c.what;

    EXPECT_EQ(page.bands.criterionName.has_value(), highlighted) << c.what;
    if (highlighted) {
      EXPECT_EQ(*page.bands.criterionName, c.rating) << c.what;
    }
    EXPECT_EQ(page.bands.octaveSums, !c.curve.header.octaveData) << c.what;
    for (size_t k = 0; k < std::size(kBands); ++k) {
      std::optional<double> drawn, tabled;
      if (highlighted)
        for (ui::Point p : heavy.front()->points)
          if (p.x == kBands[k]) drawn = p.y;
      for (const BandRow& row : page.bands.rows)
        if (row.band == kBands[k] && row.criterion) tabled = *row.criterion;
      if (c.criterion[k] == kNone) {
        EXPECT_FALSE(drawn) << c.what << " band " << kBands[k];
        EXPECT_FALSE(tabled) << c.what << " band " << kBands[k];
        continue;
      }
      ASSERT_TRUE(drawn && tabled) << c.what << " band " << kBands[k];
      EXPECT_NEAR(*drawn, c.criterion[k], 1e-4) << c.what << " band " << kBands[k];
      EXPECT_NEAR(*tabled, c.criterion[k], 1e-4) << c.what << " band " << kBands[k];
    }
    if (c.excess500 != kNone)
      for (const BandRow& row : page.bands.rows)
        if (row.band == 14) {
          ASSERT_TRUE(row.excess) << c.what;
          EXPECT_NEAR(*row.excess, c.excess500, 0.06) << c.what;
        }
  }
}

}  // namespace
}  // namespace reports
