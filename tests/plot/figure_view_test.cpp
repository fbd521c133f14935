#include "plot/figure_view.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "encode/pen.h"
#include "plot/figure_layout.h"
#include "plot/report_painter.h"

namespace plot {
namespace {

// The NC-40 curve as published (ANSI S12.2-1995, Table 1; Beranek's NC curves):
// 63 Hz to 8 kHz octave bands.
constexpr float kNc40[] = {64, 56, 50, 45, 41, 39, 38, 37};
constexpr int kNcFirstBand = 5;  // 63 Hz; octave j is band 5 + 3j

PageInput NcInput() {
  PageInput input;
  input.mode = core::kModeNc;
  input.first.header.active = core::kTrue;
  input.first.header.fileName = "ROOM.MEM";
  for (int j = 0; j < 8; ++j)
    input.first.levels[static_cast<size_t>(kNcFirstBand + 3 * j)] = kNc40[j];
  input.first.header.maxLevel = 64;
  return input;
}

// The read-out gives each curve's level at the band as the curve holds it, the rating
// curve's level along its line and the first curve's excess over it.
TEST(ReadBand, CurveLevelsAndTheCriteriaCurveAtTheBand) {
  PageInput input = NcInput();
  input.second = input.first;
  input.second.header.fileName = "SITE.MBK";
  input.second.header.memoryNumber = 3;
  input.second.levels[17] = 44.5f;
  PageLayout page = LayOutPage(input);
  struct Case {
    int band;
    std::optional<double> first, second, criteria, excess;
  };
  const Case cases[] = {
      {17, 41, 44.5, 41, 0},                                         // 1000 Hz: on the NC-40 curve
      {18, std::nullopt, std::nullopt, 41 - 2.0 / 3, std::nullopt},  // 1250 Hz: between
      {5, 64, 64, 64, 0},                                            // 63 Hz
      {1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},   // 25 Hz: below the family
  };
  for (const Case& c : cases) {
    BandReadout readout = ReadBand(page, c.band);
    ASSERT_EQ(readout.curves.size(), 2u);
    EXPECT_EQ(readout.criteriaName, "NC-40");
    EXPECT_EQ(readout.curves[0].name, "ROOM.MEM");
    EXPECT_EQ(readout.curves[1].name, "SITE.MBK@3");
    EXPECT_EQ(readout.curves[0].level, c.first) << c.band;
    EXPECT_EQ(readout.curves[1].level, c.second) << c.band;
    ASSERT_EQ(readout.criteriaLevel.has_value(), c.criteria.has_value()) << c.band;
    if (c.criteria) {
      EXPECT_NEAR(*readout.criteriaLevel, *c.criteria, 1e-4) << c.band;
    }
    ASSERT_EQ(readout.excess.has_value(), c.excess.has_value()) << c.band;
    if (c.excess) {
      EXPECT_NEAR(*readout.excess, *c.excess, 1e-4) << c.band;
    }
  }
  std::vector<std::string> lines = ReadoutLines(ReadBand(page, 17));
  EXPECT_EQ(lines[0], "Band 1000 Hz   NC-40: 41.0 dB   excess +0.0 dB");
  EXPECT_EQ(lines[2].substr(0, 20), "SITE.MBK@3   44.5 dB");
}

// The overall levels are the energy sums of the bands: 30 bands of 50 dB are
// 50 + 10 lg 30 = 64.8 dB flat.
TEST(ReadBand, OverallLevelsAreEnergySums) {
  PageInput input;
  input.first.header.active = core::kTrue;
  input.first.levels.fill(50.0f);
  input.first.header.maxLevel = 50;
  BandReadout readout = ReadBand(LayOutPage(input), 17);
  ASSERT_TRUE(readout.curves[0].lz.has_value());
  EXPECT_NEAR(*readout.curves[0].lz, 50 + 10 * std::log10(30.0), 0.05);
  EXPECT_TRUE(readout.criteriaName.empty());
}

// The RC page draws a 1/3-octave curve as its octave sums, and the read-out reads what
// is drawn: three thirds of 40 dB are 40 + 10 lg 3 = 44.8 dB at the octave's centre,
// and a third between centres has no level of its own there. The criteria curve is
// curve RC of the rating.
TEST(ReadBand, TheRcPageReadsTheOctaveSumsItDraws) {
  PageInput input;
  input.mode = core::kModeRc;
  input.first.header.active = core::kTrue;
  input.first.levels.fill(40.0f);
  input.first.header.maxLevel = 40;
  PageLayout page = LayOutPage(input);
  BandReadout readout = ReadBand(page, 17);
  ASSERT_TRUE(readout.curves[0].level.has_value());
  EXPECT_NEAR(*readout.curves[0].level, 40 + 10 * std::log10(3.0), 0.05);
  EXPECT_FALSE(ReadBand(page, 18).curves[0].level.has_value());
  // Curve RC of the rating: the mean of the 500 Hz to 2 kHz octaves (44.8 dB) rounded,
  // RC-45; an RC Mark II curve (ANSI/ASA S12.2) is its number at 1 kHz and 5 dB more
  // for each octave below.
  EXPECT_EQ(readout.criteriaName, "RC-45");
  ASSERT_TRUE(readout.criteriaLevel.has_value());
  EXPECT_NEAR(*readout.criteriaLevel, 45, 1e-6);
  EXPECT_NEAR(*readout.excess, 10 * std::log10(3.0) - 5, 0.05);
  BandReadout at500 = ReadBand(page, 14);
  ASSERT_TRUE(at500.criteriaLevel.has_value());
  EXPECT_NEAR(*at500.criteriaLevel, 50, 1e-6);
  // The cursor goes from octave centre to octave centre there.
  EXPECT_EQ(StepBand(page, 17, 1), 20);
}

TEST(StepBand, ThirdsOrOctavesHeldToTheEnds) {
  PageInput input = NcInput();
  PageLayout thirds = LayOutPage(input);
  EXPECT_EQ(StepBand(thirds, 17, 1), 18);
  EXPECT_EQ(StepBand(thirds, 30, 1), 30);
  EXPECT_EQ(StepBand(thirds, 1, -1), 1);
  input.first.header.octaveData = core::kTrue;
  PageLayout octaves = LayOutPage(input);
  EXPECT_EQ(StepBand(octaves, 17, 1), 20);
  EXPECT_EQ(StepBand(octaves, 18, 0), 17);  // a third goes to its octave
  EXPECT_EQ(StepBand(octaves, 29, 1), 29);
  EXPECT_EQ(StepBand(octaves, 2, -1), 2);
}

// Up to eight curves; a ninth is not added.
TEST(AddViewCurve, UpToEightCurves) {
  PageLayout page = LayOutPage(NcInput());
  core::CurveSlot slot = NcInput().first;
  for (int i = 0; i < 10; ++i) AddViewCurve(page, slot);
  EXPECT_EQ(page.curves.size(), static_cast<size_t>(kMaxViewCurves));
}

// Eight curves' legend entries all stand inside the figure, none on another.
TEST(AddViewCurve, EightLegendEntriesFitInTheFigure) {
  PageInput input = NcInput();
  input.info.notes[0] = "Entrance lobby";
  input.info.notesSet = core::kTrue;
  PageLayout page = LayOutPage(input);
  for (int i = 1; i < kMaxViewCurves; ++i) AddViewCurve(page, input.first);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  encode::Pen pen(cr);
  const BandGraphFigure figure = LayOutBandGraph(page, {1280, 960}, MeasureWith(pen));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The eight curves, then the criterion curve of the rating.
  ASSERT_EQ(figure.legend.size(), static_cast<size_t>(kMaxViewCurves) + 1);
  EXPECT_TRUE(figure.legend.back().name.text.ends_with(", the criterion curve of the rating"));
  for (size_t i = 0; i < figure.legend.size(); ++i) {
    const ui::Point at = figure.legend[i].name.at;
    EXPECT_LT(at.y, 960) << i;
    ASSERT_TRUE(figure.notes.has_value());
    EXPECT_LT(at.y, figure.notes->at.y) << i;
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(at.x == figure.legend[j].name.at.x && at.y == figure.legend[j].name.at.y)
          << i << " on " << j;
  }
  EXPECT_LT(figure.notes->at.y, 960);
}

// The figure view is the report figure at the same size; only the cursor's line and
// the read-out under the plot are its own.
TEST(FigureView, PixelsAreTheReportFigureAtTheSameSize) {
  constexpr int kWidth = 640, kHeight = 480;
  PageLayout page = LayOutPage(NcInput());
  std::vector<uint32_t> view(kWidth * kHeight), report(kWidth * kHeight);
  FigureView(page, 17).paint(view.data(), kWidth, kHeight, kWidth * 4);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(report.data()),
                                          CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  encode::Pen pen(cr);
  PaintReport(page, pen, {kWidth, kHeight});
  const FigureFrame frame = LayOutBandGraph(page, {kWidth, kHeight}, MeasureWith(pen)).frame;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  const double cursorX = frame.map({17, 0}).x;
  int differing = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      size_t i = static_cast<size_t>(y) * kWidth + x;
      if ((view[i] & 0xFFFFFF) == (report[i] & 0xFFFFFF)) continue;
      ++differing;
      bool onCursor = std::abs(x - cursorX) <= 2 && y >= frame.top - 1 && y <= frame.bottom + 1;
      bool inReadout = y > frame.bottom + 20 && x >= kWidth / 2;
      if (!onCursor && !inReadout) ++outside;
    }
  }
  EXPECT_GT(differing, 0);  // the cursor and read-out are drawn
  EXPECT_EQ(outside, 0);
  // A cursor moved elsewhere repaints from the kept figure: the same picture as a
  // figure made afresh with the cursor there.
  FigureView first(page, 17);
  first.paint(view.data(), kWidth, kHeight, kWidth * 4);
  first.withBand(5)->paint(view.data(), kWidth, kHeight, kWidth * 4);
  FigureView(page, 5).paint(report.data(), kWidth, kHeight, kWidth * 4);
  EXPECT_EQ(view, report);
}

}  // namespace
}  // namespace plot
