#include "criteria/band_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "criteria/overall_levels.h"
#include "criteria/spectrum_support.h"
#include "curves/weighting.h"

namespace criteria {
namespace {

core::CurveSlot FlatCurve(float level) {
  core::CurveSlot slot;
  slot.header.active = core::kTrue;
  slot.header.filterWeighting = "Flat";
  for (int band = 1; band <= core::kBandCount; ++band) slot.levels[band] = level;
  return slot;
}

TEST(BandSpectrum, CurveBandsByNominalCentre) {
  EXPECT_EQ(ThirdIndexOf(10), 0);
  EXPECT_EQ(ThirdIndexOf(31.5), ThirdOfBand(2));
  EXPECT_EQ(ThirdIndexOf(20000), ThirdOfBand(30));
  EXPECT_EQ(ThirdIndexOf(31), std::nullopt);
  EXPECT_TRUE(IsOctaveCentre(16));
  EXPECT_FALSE(IsOctaveCentre(20));
  EXPECT_EQ(HertzText(31.5f), "31.5");
  EXPECT_EQ(HertzText(12500), "12500");

  core::CurveSlot slot = FlatCurve(60);
  slot.levels[5] = 0.0f;  // 63 Hz: no value
  BandSpectrum spectrum = SpectrumOfCurve(slot);
  EXPECT_FALSE(spectrum.has(ThirdOfBand(5)));
  EXPECT_FLOAT_EQ(spectrum.at(ThirdOfBand(1)), 60);
  EXPECT_FALSE(spectrum.has(*ThirdIndexOf(20)));  // below the analyzer's range
}

TEST(BandSpectrum, WeightedCurveIsBroughtBackToFlat) {
  core::CurveSlot weighted = FlatCurve(60);
  curves::ApplyAWeighting(weighted);
  weighted.header.active = core::kFalse;  // rated all the same
  BandSpectrum spectrum = SpectrumOfCurve(weighted);
  for (int band = 1; band <= core::kBandCount; ++band)
    EXPECT_NEAR(spectrum.at(ThirdOfBand(band)), 60.0f, 1e-4f) << band;
  EXPECT_EQ(weighted.header.filterWeighting.view(), "A-wt");  // the slot is not changed
}

TEST(BandSpectrum, OtherMetersBandsKeepTheirRange) {
  BandSpectrum levels;
  levels.level[*ThirdIndexOf(16)] = 70;    // outside the analyzer's range
  levels.level[*ThirdIndexOf(1000)] = 50;  // the program's correction is 0 here
  levels.level[*ThirdIndexOf(25)] = 20;
  BandSpectrum flat = FlatSpectrumOf(levels, "Flat");
  EXPECT_FLOAT_EQ(flat.at(*ThirdIndexOf(16)), 70);
  BandSpectrum weighted = FlatSpectrumOf(levels, "A-wt");
  // IEC 61672-1 gives A = -56.7 dB at 16 Hz: the band is kept, brought back to flat.
  EXPECT_FLOAT_EQ(weighted.at(*ThirdIndexOf(16)), 70 + 56.7f);
  EXPECT_FLOAT_EQ(weighted.at(*ThirdIndexOf(1000)), 50);
  EXPECT_FLOAT_EQ(weighted.at(*ThirdIndexOf(25)), 20 + 44.7f);
  levels.width = BandWidth::kOctave;
  EXPECT_EQ(FlatSpectrumOf(levels, "Flat").width, BandWidth::kOctave);
  levels.level[*ThirdIndexOf(1000)] = 501;  // not usable: no level for the ratings
  EXPECT_FALSE(FlatSpectrumOf(levels, "Flat").has(*ThirdIndexOf(1000)));
}

TEST(BandSpectrum, OctavesAreEnergySumsOfTheirThirds) {
  BandSpectrum thirds = testing::Thirds(50, {60, 60, 60, 50});
  OctaveLevels octaves = OctavesOf(thirds);
  EXPECT_NEAR(octaves[2], 64.771f, 1e-3f);  // 63 Hz: 50, 63 and 80 Hz
  EXPECT_TRUE(std::isnan(octaves[3]));      // 125 Hz lacks 125 and 160 Hz

  core::CurveSlot octaveCurve = FlatCurve(0);
  octaveCurve.header.octaveData = core::kTrue;
  octaveCurve.levels[17] = 55;  // 1 kHz
  BandSpectrum spectrum = SpectrumOfCurve(octaveCurve);
  EXPECT_EQ(spectrum.width, BandWidth::kOctave);
  EXPECT_FLOAT_EQ(OctavesOf(spectrum)[6], 55);
}

TEST(BandSpectrum, LevelsThatAreNotNumbersHaveNoValue) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -1e30f, 1e30f, 501.0f};
  for (float value : values) {
    core::CurveSlot slot = FlatCurve(60);
    slot.levels[17] = value;
    BandSpectrum spectrum = SpectrumOfCurve(slot);
    EXPECT_FALSE(spectrum.has(ThirdOfBand(17))) << value;
    OverallLevels levels = LevelsOf(spectrum);
    ASSERT_EQ(levels.missing.count, 1) << value;
    EXPECT_FLOAT_EQ(levels.missing.hz[0], 1000);
  }
}

TEST(OverallLevels, EnergySumsOverTheAnalyzerRange) {
  // 94 dB at 1 kHz and 30 dB elsewhere: the 1 kHz band rules all three sums.
  core::CurveSlot slot = FlatCurve(30);
  slot.levels[17] = 94;
  OverallLevels levels = LevelsOf(SpectrumOfCurve(slot));
  ASSERT_TRUE(levels.rated());
  EXPECT_NEAR(levels.lz, 94.0, 0.01);
  EXPECT_NEAR(levels.la, 94.0, 0.01);
  EXPECT_NEAR(levels.lc, 94.0, 0.01);

  // Equal levels in 30 bands: LZ is 10 lg 30 above them; A and C take the low bands
  // down, A more.
  levels = LevelsOf(SpectrumOfCurve(FlatCurve(60)));
  EXPECT_NEAR(levels.lz, 60 + 10 * std::log10(30.0), 1e-6);
  EXPECT_LT(levels.la, levels.lc);
  EXPECT_LT(levels.lc, levels.lz);
}

}  // namespace
}  // namespace criteria
