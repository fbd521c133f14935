#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "criteria/noise_criteria.h"
#include "ui/screen.h"

namespace criteria {
namespace {

constexpr int kLeft = 143, kRight = 639, kTop = 4, kBottom = 164, kBottomNic = 124;

std::string Row(const ui::Screen& screen, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(screen.code(column + i, row));
  return text;
}

// The pixel of band position x and level dB on a plot of `bottomDb` .. `topDb`.
int PixelX(double x) {
  return kLeft + static_cast<int>(std::lround(16 * x));
}
int PixelY(double db, double bottomDb, double topDb, int bottom = kBottom) {
  return bottom -
         static_cast<int>(std::lround((db - bottomDb) * (bottom - kTop) / (topDb - bottomDb)));
}

struct Page {
  ui::Screen screen;
  std::optional<CriteriaScale> draw(int mode, float maxLevel, int shift = 0) {
    screen.setClip({kLeft, kTop, kRight, mode == core::kModeNic ? kBottomNic : kBottom});
    auto scale = DrawCriteria(screen, mode, maxLevel, shift);
    screen.resetClip();
    return scale;
  }
};

TEST(DrawCriteria, TitlesAndCurveNames) {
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
    Page page;
    ASSERT_TRUE(page.draw(c.mode, c.maxLevel));
    EXPECT_EQ(Row(page.screen, 1, c.titleColumn, static_cast<int>(c.title.size())), c.title);
    int written = 0;
    for (int row = 2; row <= 25; ++row) {
      std::string text = Row(page.screen, row, 71, 10);
      if (text != std::string(10, ' ')) ++written;
    }
    EXPECT_EQ(written, static_cast<int>(c.names.size()));
    for (const Name& name : c.names)
      EXPECT_EQ(Row(page.screen, name.row, 71, static_cast<int>(name.text.size())), name.text);
  }
  Page normal;
  EXPECT_FALSE(normal.draw(core::kModeNormal, 50));
  EXPECT_EQ(normal.screen.version(), ui::Screen().version());
}

TEST(DrawCriteria, ReferenceCurvesOnTheirScale) {
  // NC-15 at 63 Hz (band 5), 47 dB, on 10 .. 90 dB; NC-70 at 8 kHz (band 26), 68 dB.
  Page nc;
  nc.draw(core::kModeNc, 40);
  EXPECT_EQ(nc.screen.pixel(PixelX(5), PixelY(47, 10, 90)), 1);
  EXPECT_EQ(nc.screen.pixel(PixelX(26), PixelY(68, 10, 90)), 1);
  EXPECT_EQ(nc.screen.pixel(PixelX(2), PixelY(50, 10, 90)), 0) << "NC starts at 63 Hz";

  // NR on 0 .. 80 dB draws NR-10 to NR-80: NR-80 has 74 dB at 8 kHz, NR-85 would
  // touch the top edge with its 80 dB there.
  Page low;
  low.draw(core::kModeNr, 80);
  EXPECT_EQ(low.screen.pixel(PixelX(26), PixelY(74, 0, 80)), 1);
  EXPECT_EQ(low.screen.pixel(PixelX(26), PixelY(80, 0, 80)), 0);
  // On 40 .. 120 dB all 19: NR-100 has 95 dB at 8 kHz.
  Page high;
  high.draw(core::kModeNr, 96);
  EXPECT_EQ(high.screen.pixel(PixelX(26), PixelY(95, 40, 120)), 1);
  EXPECT_EQ(high.screen.pixel(PixelX(26), PixelY(80, 40, 120)), 1);

  // PNC-15 at 31.5 Hz (band 2), 58 dB.
  Page pnc;
  pnc.draw(core::kModePnc, 40);
  EXPECT_EQ(pnc.screen.pixel(PixelX(2), PixelY(58, 0, 80)), 1);
}

TEST(DrawCriteria, NicContourAndMark) {
  // NIC 50: the contour lowered by 40, 34 dB at 125 Hz and 50 dB at 500 Hz, on 0 .. 60.
  Page page;
  auto scale = page.draw(core::kModeNic, 50, 40);
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->scaleTop, 60);
  const ui::Screen& s = page.screen;
  EXPECT_EQ(s.pixel(PixelX(8), PixelY(34, 0, 60, kBottomNic)), 1);
  EXPECT_EQ(s.pixel(PixelX(23), PixelY(54, 0, 60, kBottomNic)), 1);
  // The mark at 50 dB from the left edge to 500 Hz, eight pixels on and eight off.
  const int y = PixelY(50, 0, 60, kBottomNic);
  std::string mark;
  for (int x = kLeft; x < kLeft + 32; ++x) mark += s.pixel(x, y) ? '#' : '.';
  EXPECT_EQ(mark, "########........########........");
  EXPECT_EQ(s.pixel(PixelX(14) + 4, y), 0) << "the mark ends at the 500 Hz line";
}

// Whatever the level, nothing but the texts lands outside the plot rectangle.
TEST(DrawCriteria, NothingOutsideThePlotForAnyLevel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int mode = 1; mode <= 4; ++mode) {
    for (float level : {-1e30f, -200.0f, 0.0f, 80.0f, 130.5f, 1e30f, nan, inf, -inf}) {
      for (int shift : {0, 90, -32768, 32767}) {
        if (mode != core::kModeNic && shift != 0) continue;
        Page page;
        page.draw(mode, level, shift);
        const int bottom = mode == core::kModeNic ? kBottomNic : kBottom;
        for (int y = 0; y < ui::kScreenHeight; ++y) {
          for (int x = 0; x < ui::kScreenWidth; ++x) {
            bool inPlot = x >= kLeft && x <= kRight && y >= kTop && y <= bottom;
            bool inText = page.screen.code(x / 8 + 1, y / 8 + 1) != ' ';
            if (!inPlot && !inText) {
              ASSERT_EQ(page.screen.pixel(x, y), 0)
                  << "mode " << mode << " level " << level << " shift " << shift << " at " << x
                  << "," << y;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace criteria
