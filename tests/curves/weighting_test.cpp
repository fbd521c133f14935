#include "curves/weighting.h"

#include <gtest/gtest.h>

#include <string>

namespace curves {
namespace {

core::CurveSlot FlatCurve(float level) {
  core::CurveSlot slot;
  slot.header.active = core::kTrue;
  slot.header.filterWeighting = "Flat";
  for (int band = 1; band <= core::kBandCount; ++band)
    slot.levels[static_cast<size_t>(band)] = level;
  return slot;
}

void ExpectLevelsNear(const core::CurveSlot& slot, const core::CurveSlot& expected,
                      const std::string& what) {
  for (int band = 1; band <= core::kBandCount; ++band) {
    EXPECT_NEAR(slot.levels[static_cast<size_t>(band)], expected.levels[static_cast<size_t>(band)],
                1e-4)
        << what << ", band " << band;
  }
}

TEST(WeightingTables, StandardValuesAtKnownBands) {
  struct Case {
    int band;
    float a;
    float c;
  };
  const Case cases[] = {{1, -44.7f, -4.4f}, {8, -16.1f, -0.2f}, {17, 0.0f, 0.0f},
                        {21, 1.3f, -0.3f},  {26, -1.1f, -3.0f}, {30, -9.3f, -11.2f}};
  for (const Case& c : cases) {
    EXPECT_EQ(aWeightingTable[static_cast<size_t>(c.band)], c.a) << c.band;
    EXPECT_EQ(cWeightingTable[static_cast<size_t>(c.band)], c.c) << c.band;
  }
}

TEST(Weighting, AWeightAndBack) {
  core::CurveSlot slot = FlatCurve(60.0f);
  slot.header.splLevel = 71.2f;
  slot.header.splWeighting = "Flat";
  slot.header.maxLevel = 60.0f;
  ApplyAWeighting(slot);
  EXPECT_EQ(slot.header.filterWeighting.str(), "A-wt");
  EXPECT_NEAR(slot.levels[1], 15.3f, 1e-4);
  EXPECT_NEAR(slot.levels[17], 60.0f, 1e-4);
  EXPECT_NEAR(slot.levels[30], 50.7f, 1e-4);
  // The overall level and the scale stay as measured.
  EXPECT_EQ(slot.header.splLevel, 71.2f);
  EXPECT_EQ(slot.header.splWeighting.str(), "Flat");
  EXPECT_EQ(slot.header.maxLevel, 60.0f);

  RemoveWeighting(slot);
  EXPECT_EQ(slot.header.filterWeighting.str(), "Flat");
  ExpectLevelsNear(slot, FlatCurve(60.0f), "A then flat");
}

TEST(Weighting, ConversionsFromEveryStartAgree) {
  // C-weighting an A-weighted curve gives what C-weighting the flat curve gives.
  core::CurveSlot viaA = FlatCurve(60.0f);
  ApplyAWeighting(viaA);
  ApplyCWeighting(viaA);
  core::CurveSlot direct = FlatCurve(60.0f);
  ApplyCWeighting(direct);
  EXPECT_EQ(viaA.header.filterWeighting.str(), "C-wt");
  ExpectLevelsNear(viaA, direct, "flat-A-C against flat-C");

  core::CurveSlot viaC = FlatCurve(60.0f);
  ApplyCWeighting(viaC);
  ApplyAWeighting(viaC);
  core::CurveSlot directA = FlatCurve(60.0f);
  ApplyAWeighting(directA);
  ExpectLevelsNear(viaC, directA, "flat-C-A against flat-A");

  RemoveWeighting(viaC);
  ExpectLevelsNear(viaC, FlatCurve(60.0f), "C-A-flat");
}

TEST(Weighting, SameWeightingOrInactiveChangesNothing) {
  core::CurveSlot slot = FlatCurve(60.0f);
  ApplyAWeighting(slot);
  core::CurveSlot weighted = slot;
  ApplyAWeighting(slot);
  EXPECT_EQ(slot.levels, weighted.levels);

  core::CurveSlot flat = FlatCurve(50.0f);
  RemoveWeighting(flat);
  EXPECT_EQ(flat.levels, FlatCurve(50.0f).levels);

  core::CurveSlot inactive = FlatCurve(50.0f);
  inactive.header.active = core::kFalse;
  ApplyAWeighting(inactive);
  ApplyCWeighting(inactive);
  EXPECT_EQ(inactive.levels, FlatCurve(50.0f).levels);
  EXPECT_EQ(inactive.header.filterWeighting.str(), "Flat");

  // An unknown weighting text: the levels are kept, the new text is written.
  core::CurveSlot odd = FlatCurve(50.0f);
  odd.header.filterWeighting = "????";
  ApplyCWeighting(odd);
  EXPECT_EQ(odd.levels, FlatCurve(50.0f).levels);
  EXPECT_EQ(odd.header.filterWeighting.str(), "C-wt");
}

TEST(Weighting, BandsWithoutValueStayZero) {
  core::CurveSlot slot = FlatCurve(60.0f);
  slot.levels[1] = 0.0f;
  slot.levels[30] = 0.0f;
  ApplyAWeighting(slot);
  ApplyCWeighting(slot);
  RemoveWeighting(slot);
  ApplyCWeighting(slot);
  ApplyAWeighting(slot);
  EXPECT_EQ(slot.levels[1], 0.0f);
  EXPECT_EQ(slot.levels[30], 0.0f);
  EXPECT_NEAR(slot.levels[2], 60.0f - 39.4f, 1e-4);
}

TEST(Weighting, BandBroughtToZeroByTheFirstPassGetsNoSecond) {
  // Removing C from -4.4 dB at 25 Hz gives exactly 0.0: the band then counts as empty
  // and the A pass leaves it.
  core::CurveSlot slot = FlatCurve(60.0f);
  slot.header.filterWeighting = "C-wt";
  slot.levels[1] = -4.4f;
  ApplyAWeighting(slot);
  EXPECT_EQ(slot.levels[1], 0.0f);
  EXPECT_NEAR(slot.levels[17], 60.0f, 1e-4);
  EXPECT_NEAR(slot.levels[2], 60.0f + 3.0f - 39.4f, 1e-4);
}

}  // namespace
}  // namespace curves
