// The criteria part of the graph page as the screen shows it: LayOutPage decides the
// family, its scale and its names, PaintScreen draws them.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "plot/page_layout.h"
#include "plot/plot_test_support.h"
#include "plot/screen_painter.h"
#include "ui/screen.h"

namespace plot {
namespace {

std::string Row(const ui::Screen& screen, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(screen.code(column + i, row));
  return text;
}

// The pixel of band position x and level dB on a plot of `bottomDb` .. `topDb`: 16
// pixels a band from the left edge at 143, the plot 4 .. 164 (124 in NIC mode) tall.
int PixelX(double x) {
  return 143 + static_cast<int>(std::lround(16 * x));
}
int PixelY(double db, double bottomDb, double topDb, int bottom = 164) {
  return bottom -
         static_cast<int>(std::lround((db - bottomDb) * (bottom - 4) / (topDb - bottomDb)));
}

// A page of `mode` whose first curve's highest level is `maxLevel` (no bands of its
// own, so only the criteria, the grid and the texts are drawn).
struct Page {
  ui::Screen screen;
  PageLayout layout;
  explicit Page(int mode, float maxLevel, std::optional<int> shift = std::nullopt) {
    PageInput input;
    input.mode = static_cast<int16_t>(mode);
    input.first.header.maxLevel = maxLevel;
    input.nicContourShift = shift;
    layout = LayOutPage(input);
    PaintScreen(layout, screen);
  }
};

TEST(CriteriaPage, TitlesAndCurveNames) {
  struct Name {
    int row;
    std::string text;
  };
  struct Case {
    int mode;
    float maxLevel;
    int titleColumn;
    std::string title;
    std::vector<Name> names;
  };
  const Case cases[] = {
      {core::kModePnc,
       50,
       55,
       " Prefered Noise Criteria ",
       {{8, " PNC-60 "}, {10, " PNC-50 "}, {13, " PNC-40 "}, {15, " PNC-30 "}, {18, " PNC-20 "}}},
      {core::kModeNc,
       50,
       58,
       " Noise Criteria Graph ",
       {{6, " NC-70 "},
        {9, " NC-60 "},
        {12, " NC-50 "},
        {14, " NC-40 "},
        {17, " NC-30 "},
        {19, " NC-20 "}}},
      {core::kModeNr,
       80,
       55,
       " Noise Rating Criteria ",
       {{3, " NR-80 "},
        {5, " NR-70 "},
        {8, " NR-60 "},
        {10, " NR-50 "},
        {13, " NR-40 "},
        {15, " NR-30 "},
        {18, " NR-20 "},
        {21, " NR-10 "}}},
      {core::kModeNr,
       80.1f,
       55,
       " Noise Rating Criteria ",
       {{7, " NR-100 "},
        {10, " NR-90 "},
        {13, " NR-80 "},
        {15, " NR-70 "},
        {18, " NR-60 "},
        {21, " NR-50 "}}},
      {core::kModeNic, 50, 55, " NIC Calculation ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " maxLevel " + std::to_string(c.maxLevel));
    Page page(c.mode, c.maxLevel, c.mode == core::kModeNic ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(Row(page.screen, 1, c.titleColumn, static_cast<int>(c.title.size())), c.title);
    // The names' column, above the band scale (row 22, 17 in NIC mode), holds the
    // names alone.
    const int lastRow = c.mode == core::kModeNic ? 16 : 21;
    int written = 0;
    for (int row = 2; row <= lastRow; ++row)
      if (Row(page.screen, row, 71, 10) != std::string(10, ' ')) ++written;
    EXPECT_EQ(written, static_cast<int>(c.names.size()));
    for (const Name& name : c.names)
      EXPECT_EQ(Row(page.screen, name.row, 71, static_cast<int>(name.text.size())), name.text);
  }
  Page normal(core::kModeNormal, 50);
  EXPECT_TRUE(normal.layout.criteriaLines.empty());
  EXPECT_TRUE(normal.layout.underTexts.empty());
}

// The line of `name` among the page's criteria lines; null when it is not drawn.
const criteria::CriteriaLine* LineNamed(const PageLayout& layout, std::string_view name) {
  for (const criteria::CriteriaLine& line : layout.criteriaLines)
    if (line.name == name) return &line;
  return nullptr;
}

bool PassesThrough(const criteria::CriteriaLine* line, double band, double db) {
  if (!line) return false;
  for (const ui::Point& p : line->points)
    if (p.x == band && p.y == db) return true;
  return false;
}

// The published curves (NC-15: 47 dB at 63 Hz; NC-70: 68 dB at 8 kHz; NR-80: 74 dB at
// 8 kHz; NR-100: 95 dB at 8 kHz; PNC-15: 58 dB at 31.5 Hz), on the scale each page
// takes, at band positions 2 (31.5 Hz), 5 (63 Hz) and 26 (8 kHz).
TEST(CriteriaPage, ReferenceCurvesOnTheirScale) {
  Page nc(core::kModeNc, 40);
  EXPECT_EQ(nc.layout.dbBottom, 10);
  EXPECT_EQ(nc.layout.dbTop, 90);
  EXPECT_TRUE(PassesThrough(LineNamed(nc.layout, "NC-15"), 5, 47));
  EXPECT_TRUE(PassesThrough(LineNamed(nc.layout, "NC-70"), 26, 68));
  for (const criteria::CriteriaLine& line : nc.layout.criteriaLines)
    EXPECT_EQ(line.points.front().x, 5) << line.name << ": NC starts at 63 Hz";
  // The painter draws them: between 63 Hz (47 dB) and 125 Hz (36 dB), NC-15 passes
  // x 247, y 101, where no grid line is.
  EXPECT_EQ(nc.screen.pixel(247, 101), 1);
  Page bare = nc;
  bare.layout.criteriaLines.clear();
  PaintScreen(bare.layout, bare.screen);
  EXPECT_EQ(bare.screen.pixel(247, 101), 0);

  // NR on 0 .. 80 dB draws NR-10 to NR-80: NR-85 would touch the top edge with its
  // 80 dB at 8 kHz. On 40 .. 120 dB all 19, NR-10 to NR-100.
  Page low(core::kModeNr, 80);
  EXPECT_EQ(low.layout.dbTop, 80);
  EXPECT_TRUE(PassesThrough(LineNamed(low.layout, "NR-80"), 26, 74));
  EXPECT_EQ(LineNamed(low.layout, "NR-85"), nullptr);
  EXPECT_EQ(low.layout.criteriaLines.size(), 15u);
  Page high(core::kModeNr, 96);
  EXPECT_EQ(high.layout.dbBottom, 40);
  EXPECT_EQ(high.layout.dbTop, 120);
  EXPECT_TRUE(PassesThrough(LineNamed(high.layout, "NR-100"), 26, 95));
  EXPECT_TRUE(PassesThrough(LineNamed(high.layout, "NR-80"), 26, 74));
  EXPECT_EQ(high.layout.criteriaLines.size(), 19u);

  Page pnc(core::kModePnc, 40);
  EXPECT_TRUE(PassesThrough(LineNamed(pnc.layout, "PNC-15"), 2, 58));
}

TEST(CriteriaPage, NicContourAndMark) {
  // NIC 53: the contour lowered by 37, 37 dB at 125 Hz (band 8) and 53 dB at 500 Hz
  // (band 14), on 0 .. 60 dB.
  Page page(core::kModeNic, 50, 37);
  EXPECT_EQ(page.layout.scaleTop, 60);
  ASSERT_EQ(page.layout.criteriaLines.size(), 2u);
  EXPECT_TRUE(PassesThrough(&page.layout.criteriaLines[0], 8, 37));
  EXPECT_TRUE(PassesThrough(&page.layout.criteriaLines[0], 14, 53));
  // The mark at 53 dB from the left edge to 500 Hz, eight pixels on and eight off; its
  // row (y 18) lies between two grid lines.
  const ui::Screen& s = page.screen;
  const int y = PixelY(53, 0, 60, 124);
  ASSERT_EQ(y, 18);
  std::string mark;
  for (int x = PixelX(0); x < PixelX(0) + 32; ++x) mark += s.pixel(x, y) ? '#' : '.';
  EXPECT_EQ(mark, "########........########........");
  EXPECT_EQ(s.pixel(PixelX(14) + 4, y), 0) << "the mark ends at the 500 Hz line";
}

// Whatever the level and the contour's shift, nothing but the texts lands outside the
// plot rectangle.
TEST(CriteriaPage, NothingOutsideThePlotForAnyLevelOrShift) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int mode = core::kModePnc; mode <= core::kModeNic; ++mode) {
    for (float level : {-1e30f, -200.0f, 0.0f, 80.0f, 130.5f, 1e30f, nan, inf, -inf}) {
      for (int shift : {0, 90, -32768, 32767}) {
        if (mode != core::kModeNic && shift != 0) continue;
        Page page(mode, level, mode == core::kModeNic ? std::optional<int>(shift) : std::nullopt);
        std::optional<ui::Point> lit = testing::LitOutsideThePlot(page.screen, mode);
        ASSERT_FALSE(lit) << "mode " << mode << " level " << level << " shift " << shift << " at "
                          << lit->x << "," << lit->y;
      }
    }
  }
}

}  // namespace
}  // namespace plot
