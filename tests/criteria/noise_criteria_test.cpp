#include "criteria/noise_criteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "criteria/nic.h"

namespace criteria {
namespace {

using core::BandLevels;

// Levels for the octave bands from `firstBand` on, every third band; others 0.
BandLevels Octaves(int firstBand, std::vector<float> values) {
  BandLevels levels{};
  for (size_t j = 0; j < values.size(); ++j) levels[firstBand + 3 * j] = values[j];
  return levels;
}
// 31.5 Hz .. 8 kHz, as PNC and NR read them.
BandLevels From31(std::vector<float> values) {
  return Octaves(2, std::move(values));
}
// 63 Hz .. 8 kHz, as NC reads them.
BandLevels From63(std::vector<float> values) {
  return Octaves(5, std::move(values));
}

BandLevels AllBands(float level) {
  BandLevels levels{};
  for (int band = 1; band <= core::kBandCount; ++band) levels[band] = level;
  return levels;
}

TEST(RateCriteria, RatingExamples) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int mode;
    BandLevels levels;
    const char* rating;
  };
  const Case cases[] = {
      {"empty bands", core::kModePnc, BandLevels{}, "PNC-15"},
      {"empty bands", core::kModeNc, BandLevels{}, "NC-15"},
      {"empty bands", core::kModeNr, BandLevels{}, "NR-10"},
      {"equal to NR-30", core::kModeNr, From31({76, 59, 48, 40, 34, 30, 27, 25, 23}), "NR-30"},
      {"equal to PNC-30", core::kModePnc, From31({61, 52, 46, 41, 35, 30, 25, 23, 23}), "PNC-30"},
      {"equal to NC-30", core::kModeNc, From63({57, 48, 41, 36, 31, 29, 28, 27}), "NC-30"},
      {"NR-30 and 0.1 dB more at 1 kHz", core::kModeNr,
       From31({76, 59, 48, 40, 34, 30.1f, 27, 25, 23}), "NR-35"},
      // 8 kHz 1 dB over PNC-40, its neighbour (4 kHz, and itself) above 32: count 1.
      {"PNC one band over", core::kModePnc, From31({64, 59, 54, 50, 45, 40, 35, 33, 34}), "PNC-40"},
      {"PNC two bands over", core::kModePnc, From31({64, 59, 54, 50, 45, 40, 35, 34, 34}),
       "PNC-45"},
      // 1 kHz 2 dB over PNC-30 but 2 kHz not above 29: not counted.
      {"PNC 2 dB over", core::kModePnc, From31({61, 52, 46, 41, 35, 32, 25, 23, 23}), "PNC-30"},
      {"PNC 2.1 dB over", core::kModePnc, From31({61, 52, 46, 41, 35, 32.1f, 25, 23, 23}),
       "PNC-35"},
      // Two bands 1 dB over PNC-30; only at 4 kHz do both neighbours lie above its
      // value - 1 (2 kHz at 25 is not above 29), so the count is 1.
      {"PNC bands over, low neighbours", core::kModePnc,
       From31({61, 52, 46, 41, 35, 31, 25, 24, 23}), "PNC-30"},
      {"NC one 2 dB over, five below", core::kModeNc, From63({56, 48, 41, 36, 32, 36, 33, 32}),
       "NC-35"},
      {"NC one over, four below", core::kModeNc, From63({56, 48, 41, 36, 34, 36, 33, 32}), "NC-40"},
      {"NC 3 dB over", core::kModeNc, From63({56, 48, 41, 36, 32, 37, 33, 32}), "NC-35"},
      {"NC 3.1 dB over", core::kModeNc, From63({56, 48, 41, 36, 32, 37.1f, 33, 32}), "NC-40"},
      {"too loud", core::kModePnc, AllBands(130.5f), "PNC---"},
      {"too loud", core::kModeNc, AllBands(130.5f), "NC----"},
      {"too loud", core::kModeNr, AllBands(130.5f), "NR---"},
      {"negative levels", core::kModeNc, AllBands(-50), "NC-15"},
      // Not a number compares false every way: it exceeds nothing, and is not at or
      // below an NR curve.
      {"NaN", core::kModePnc, AllBands(nan), "PNC-15"},
      {"NaN", core::kModeNc, AllBands(nan), "NC-15"},
      {"NaN", core::kModeNr, AllBands(nan), "NR---"},
      {"infinite", core::kModeNr, AllBands(inf), "NR---"},
      {"minus infinite", core::kModeNr, AllBands(-inf), "NR-10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RateCriteria(c.mode, c.levels), c.rating) << c.what << ", mode " << c.mode;
  }
  EXPECT_EQ(RateCriteria(core::kModeNormal, BandLevels{}), "");
  EXPECT_EQ(RateCriteria(core::kModeNic, BandLevels{}), "");
}

TEST(RateCriteria, OnlyOctaveCentresCount) {
  // A loud 40 Hz band (band 3) between quiet 31.5 Hz and 63 Hz bands.
  BandLevels levels{};
  levels[3] = 120;
  levels[4] = 120;
  EXPECT_EQ(RateCriteria(core::kModePnc, levels), "PNC-15");
  EXPECT_EQ(RateCriteria(core::kModeNc, levels), "NC-15");
  EXPECT_EQ(RateCriteria(core::kModeNr, levels), "NR-10");
  // NC does not look at 31.5 Hz.
  levels[2] = 124;
  EXPECT_EQ(RateCriteria(core::kModeNc, levels), "NC-15");
  EXPECT_EQ(RateCriteria(core::kModeNr, levels), "NR---");
}

TEST(RateCriteria, EveryCurveRatesAsItself) {
  for (int mode : {core::kModePnc, core::kModeNc, core::kModeNr}) {
    CriteriaFamily family = *FamilyOf(mode);
    for (const ReferenceCurve& curve : family.curves) {
      BandLevels levels{};
      for (int j = 0; j < family.columns; ++j) levels[family.firstBand + 3 * j] = curve.levels[j];
      EXPECT_EQ(RateCriteria(mode, levels), curve.name);
    }
  }
  EXPECT_EQ(FamilyOf(core::kModePnc)->curves.size(), 11u);
  EXPECT_EQ(FamilyOf(core::kModeNc)->curves.size(), 12u);
  EXPECT_EQ(FamilyOf(core::kModeNr)->curves.size(), 19u);
  EXPECT_EQ(FamilyOf(core::kModeNr)->curves.back().levels[8], 95);
}

TEST(CriteriaScale, TopOfTheScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int mode;
    float maxLevel;
    int top;
  };
  const Case cases[] = {
      {core::kModePnc, 150, 80},      {core::kModeNc, 0, 90},   {core::kModeNr, 80, 80},
      {core::kModeNr, 80.1f, 120},    {core::kModeNr, nan, 80}, {core::kModeNic, 55, 60},
      {core::kModeNic, 60, 60},       {core::kModeNic, 61, 70}, {core::kModeNic, 74.5f, 80},
      {core::kModeNic, 75.5f, 80},    {core::kModeNic, -1, 60}, {core::kModeNic, nan, 60},
      {core::kModeNic, inf, 1000000},
  };
  for (const Case& c : cases) {
    auto scale = CriteriaScaleOf(c.mode, c.maxLevel);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->scaleTop, c.top) << "mode " << c.mode << " maxLevel " << c.maxLevel;
    EXPECT_EQ(scale->scaleStep, 20);
  }
  EXPECT_FALSE(CriteriaScaleOf(core::kModeNormal, 50));
}

}  // namespace
}  // namespace criteria
