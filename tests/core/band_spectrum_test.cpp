// The one band spectrum and its two conversions with the analyzer's 0.0-for-none form.

#include "core/band_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace core {
namespace {

TEST(BandSpectrum, NoLevelIsOnlyTheAnalyzersExactZero) {
  CurveSlot slot;
  for (int band = 1; band <= kBandCount; ++band) slot.levels[static_cast<size_t>(band)] = 40;
  slot.levels[1] = 0.0f;                                      // 25 Hz: no value
  slot.levels[2] = -0.0f;                                     // 31.5 Hz: the same
  slot.levels[3] = std::numeric_limits<float>::denorm_min();  // 40 Hz: a level
  slot.levels[4] = std::numeric_limits<float>::quiet_NaN();   // 50 Hz: no level either
  slot.levels[5] = 1e30f;                                     // 63 Hz: kept as held
  slot.levels[6] = -12.5f;                                    // 80 Hz: a level below 0 dB
  const BandSpectrum spectrum = SpectrumOfSlot(slot);
  EXPECT_EQ(spectrum.width, BandWidth::kThird);
  EXPECT_FALSE(spectrum.has(ThirdOfBand(1)));
  EXPECT_FALSE(spectrum.has(ThirdOfBand(2)));
  EXPECT_EQ(spectrum.at(ThirdOfBand(3)), std::numeric_limits<float>::denorm_min());
  EXPECT_FALSE(spectrum.has(ThirdOfBand(4)));
  EXPECT_EQ(spectrum.at(ThirdOfBand(5)), 1e30f);
  EXPECT_EQ(spectrum.at(ThirdOfBand(6)), -12.5f);
  EXPECT_FALSE(spectrum.has(ThirdOfBand(1) - 1));  // 20 Hz: not the analyzer's

  // Back to the analyzer's form: every band as it was, 0.0 for each without a level.
  const BandLevels back = BandLevelsOf(spectrum);
  EXPECT_EQ(back[0], 0.0f);
  EXPECT_EQ(back[4], 0.0f);
  for (size_t band = 1; band <= kBandCount; ++band)
    EXPECT_EQ(back[band], band == 4 ? 0.0f : slot.levels[band]) << band;

  // set() leaves a level no rating can use without one; the array holds what it is given.
  BandSpectrum rated;
  for (float value : {std::numeric_limits<float>::infinity(), 500.5f, -501.0f}) {
    rated.set(7, value);
    EXPECT_FALSE(rated.has(7)) << value;
  }
  rated.set(7, -500.0f);
  EXPECT_TRUE(rated.has(7));
  EXPECT_TRUE(rated.any());
  EXPECT_FALSE(BandSpectrum().any());
}

TEST(BandSpectrum, OctaveCurveHoldsItsOctavesAtTheirCentres) {
  CurveSlot slot;
  slot.header.octaveData = kTrue;
  for (int band = 1; band <= kBandCount; ++band)
    slot.levels[static_cast<size_t>(band)] = static_cast<float>(band);
  const BandSpectrum spectrum = SpectrumOfSlot(slot);
  EXPECT_TRUE(spectrum.octave());
  for (int third = 0; third < kThirdCount; ++third) {
    const bool centre = third >= ThirdOfBand(1) && third % 3 == 2;
    EXPECT_EQ(spectrum.has(third), centre) << third;
  }
  EXPECT_EQ(spectrum.at(ThirdOfOctave(6)), 17.0f);  // 1 kHz is band 17

  // Below 25 Hz there is no place, and an octave spectrum writes no thirds.
  BandSpectrum octaves = spectrum;
  octaves.level[ThirdOfOctave(0)] = 70;  // 16 Hz
  octaves.level[ThirdOfBand(1)] = 70;    // 25 Hz, no octave centre
  const BandLevels levels = BandLevelsOf(octaves);
  for (int band = 1; band <= kBandCount; ++band)
    EXPECT_EQ(levels[static_cast<size_t>(band)],
              IsOctaveBand(band) ? static_cast<float>(band) : 0.0f)
        << band;
}

}  // namespace
}  // namespace core
