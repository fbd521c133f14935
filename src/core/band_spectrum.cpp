/*
 * Converts between the analyzer's 30-band array, where 0.0 marks a missing level, and the spectrum
 * indexed by third, where NaN does; band 1 lands on index 3, so indices 0 to 2 stay NaN.
 */
#include "core/band_spectrum.h"

namespace core {

BandSpectrum SpectrumOfLevels(const BandLevels& levels) {
  BandSpectrum spectrum;
  for (int band = 1; band <= kBandCount; ++band) {
    const float level = levels[static_cast<size_t>(band)];
    if (level != 0.0f) spectrum.level[static_cast<size_t>(ThirdOfBand(band))] = level;
  }
  return spectrum;
}

BandSpectrum SpectrumOfSlot(const CurveSlot& slot) {
  BandSpectrum spectrum = SpectrumOfLevels(slot.levels);
  if (slot.header.octaveData == 0) return spectrum;
  spectrum.width = BandWidth::kOctave;
  for (int band = 1; band <= kBandCount; ++band) {
    // Band 2 (third 5, 31.5 Hz) stays, band 3 (third 6, 40 Hz) is emptied.
    if (!IsOctaveBand(band))
      spectrum.level[static_cast<size_t>(ThirdOfBand(band))] =
          std::numeric_limits<float>::quiet_NaN();
  }
  return spectrum;
}

BandLevels BandLevelsOf(const BandSpectrum& spectrum) {
  BandLevels levels{};
  for (int band = 1; band <= kBandCount; ++band) {
    const int third = ThirdOfBand(band);
    // Bands skipped here keep the 0.0 of the initialised array, so no NaN leaves.
    if (spectrum.has(third) && (!spectrum.octave() || IsOctaveBand(band)))
      levels[static_cast<size_t>(band)] = spectrum.at(third);
  }
  return levels;
}

}  // namespace core
