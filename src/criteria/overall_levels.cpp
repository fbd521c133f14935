#include "criteria/overall_levels.h"

namespace criteria {
namespace {

// The energy factors of the A and C corrections, by third index.
struct WeightingFactors {
  std::array<double, kThirdCount> a{}, c{};
  WeightingFactors() {
    for (int third = 0; third < kThirdCount; ++third) {
      a[static_cast<size_t>(third)] = Energy(AWeightingOfThird(third));
      c[static_cast<size_t>(third)] = Energy(CWeightingOfThird(third));
    }
  }
};

}  // namespace

OverallLevels LevelsOf(const BandSpectrum& spectrum) {
  static const WeightingFactors factors;
  OverallLevels result;
  const bool octave = spectrum.width == BandWidth::kOctave;
  double z = 0, a = 0, c = 0;
  for (int third = 0; third < kThirdCount; ++third) {
    if (octave && !core::IsOctaveThird(third)) continue;
    if (!spectrum.has(third)) {
      if (third >= ThirdOfBand(1)) result.missing.add(thirdCentres[static_cast<size_t>(third)]);
      continue;
    }
    const double energy = Energy(spectrum.at(third));
    z += energy;
    a += energy * factors.a[static_cast<size_t>(third)];
    c += energy * factors.c[static_cast<size_t>(third)];
    ++result.bands;
  }
  if (!result.rated()) return result;
  result.lz = 10.0 * std::log10(z);
  result.la = 10.0 * std::log10(a);
  result.lc = 10.0 * std::log10(c);
  return result;
}

}  // namespace criteria
