#include "core/band_spectrum.h"

namespace core {

bool BandSpectrum::any() const {
  for (int i = 0; i < kThirdCount; ++i)
    if (has(i)) return true;
  return false;
}

BandSpectrum SpectrumOfSlot(const CurveSlot& slot) {
  BandSpectrum spectrum;
  const bool octave = slot.header.octaveData != 0;
  spectrum.width = octave ? BandWidth::kOctave : BandWidth::kThird;
  for (int band = 1; band <= kBandCount; ++band) {
    if (octave && !IsOctaveBand(band)) continue;
    const float level = slot.levels[static_cast<size_t>(band)];
    if (level != 0.0f) spectrum.level[static_cast<size_t>(ThirdOfBand(band))] = level;
  }
  return spectrum;
}

BandLevels BandLevelsOf(const BandSpectrum& spectrum) {
  BandLevels levels{};
  for (int band = 1; band <= kBandCount; ++band) {
    const int third = ThirdOfBand(band);
    if (spectrum.has(third) && (!spectrum.octave() || IsOctaveBand(band)))
      levels[static_cast<size_t>(band)] = spectrum.at(third);
  }
  return levels;
}

}  // namespace core
