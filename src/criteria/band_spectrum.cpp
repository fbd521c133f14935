#include "criteria/band_spectrum.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "curves/weighting.h"

namespace criteria {

const std::array<float, kThirdCount> thirdCentres = [] {
  std::array<float, kThirdCount> hz{};
  for (int i = 0; i < kThirdCount; ++i)
    hz[static_cast<size_t>(i)] = static_cast<float>(core::nominalThirds[static_cast<size_t>(i)].hz);
  return hz;
}();

std::optional<int> ThirdIndexOf(double hz) {
  // Nominal centres are at least 20 % apart, so 1 % tells them apart safely.
  for (int i = 0; i < kThirdCount; ++i) {
    if (std::fabs(hz - thirdCentres[static_cast<size_t>(i)]) <=
        0.01 * thirdCentres[static_cast<size_t>(i)])
      return i;
  }
  return std::nullopt;
}

bool IsOctaveCentre(double hz) {
  std::optional<int> third = ThirdIndexOf(hz);
  return third && core::IsOctaveThird(*third);
}

float OctaveCentre(int j) {
  return thirdCentres[static_cast<size_t>(ThirdOfOctave(j))];
}

namespace {

// IEC 61672-1 at 10, 12.5, 16 and 20 Hz, below the analyzer's first band.
constexpr float kAWeightingBelow25[] = {-70.4f, -63.4f, -56.7f, -50.5f};
constexpr float kCWeightingBelow25[] = {-14.3f, -11.2f, -8.5f, -6.2f};

}  // namespace

float AWeightingOfThird(int third) {
  if (third < ThirdOfBand(1)) return kAWeightingBelow25[third];
  return curves::aWeightingTable[static_cast<size_t>(third - ThirdOfBand(1) + 1)];
}

float CWeightingOfThird(int third) {
  if (third < ThirdOfBand(1)) return kCWeightingBelow25[third];
  return curves::cWeightingTable[static_cast<size_t>(third - ThirdOfBand(1) + 1)];
}

BandSpectrum SpectrumOfCurve(const core::CurveSlot& slot) {
  core::CurveSlot flat = slot;
  flat.header.active = core::kTrue;  // the conversion skips an inactive slot
  curves::RemoveWeighting(flat);
  // The bands that hold a value are the slot's own: a weighting pass skips a band
  // without one, and a flat level that comes out as exactly 0.0 is still a level.
  const BandSpectrum held = core::SpectrumOfSlot(slot);
  BandSpectrum spectrum;
  spectrum.width = held.width;
  for (int band = 1; band <= core::kBandCount; ++band) {
    if (held.has(ThirdOfBand(band)))
      spectrum.set(ThirdOfBand(band), flat.levels[static_cast<size_t>(band)]);
  }
  return spectrum;
}

BandSpectrum FlatSpectrumOf(const BandSpectrum& bands, std::string_view weighting) {
  BandSpectrum spectrum;
  spectrum.width = bands.width;
  float (*correction)(int) = nullptr;
  if (weighting == "A-wt") correction = AWeightingOfThird;
  if (weighting == "C-wt") correction = CWeightingOfThird;
  for (int i = 0; i < kThirdCount; ++i) {
    if (!bands.has(i)) continue;
    const float level = bands.at(i);
    spectrum.set(i, correction ? level - correction(i) : level);
  }
  return spectrum;
}

core::CurveSlot FlatSlotOf(const BandSpectrum& spectrum, const core::CurveSlot& like) {
  core::CurveSlot slot = like;
  slot.levels = core::BandLevelsOf(spectrum);
  slot.header.filterWeighting = "Flat";
  return slot;
}

BandSpectrum DifferenceOf(const BandSpectrum& send, const BandSpectrum& receive) {
  BandSpectrum difference;
  difference.width = send.width;
  if (send.width != receive.width) return difference;
  for (int i = 0; i < kThirdCount; ++i) {
    if (send.has(i) && receive.has(i)) difference.set(i, send.at(i) - receive.at(i));
  }
  return difference;
}

OctaveLevels OctavesOf(const BandSpectrum& spectrum) {
  OctaveLevels octaves;
  octaves.fill(std::numeric_limits<float>::quiet_NaN());
  for (int j = 0; j < kOctaveCount; ++j) {
    const int centre = ThirdOfOctave(j);
    if (spectrum.width == BandWidth::kOctave) {
      octaves[static_cast<size_t>(j)] = spectrum.at(centre);
      continue;
    }
    if (!spectrum.has(centre - 1) || !spectrum.has(centre) || !spectrum.has(centre + 1)) continue;
    octaves[static_cast<size_t>(j)] =
        static_cast<float>(EnergySum(&spectrum.level[static_cast<size_t>(centre - 1)], 3));
  }
  return octaves;
}

void NoteMissingOctaves(const OctaveLevels& octaves, int first, int last, MissingBands& missing) {
  for (int j = first; j <= last; ++j) {
    float level = octaves[static_cast<size_t>(j)];
    if (level != level) missing.add(OctaveCentre(j));
  }
}

void NoteMissingThirds(const BandSpectrum& spectrum, int first, int last, MissingBands& missing) {
  for (int i = first; i <= last; ++i) {
    if (!spectrum.has(i)) missing.add(thirdCentres[static_cast<size_t>(i)]);
  }
}

std::string HertzText(float hz) {
  for (int i = 0; i < kThirdCount; ++i)
    if (thirdCentres[static_cast<size_t>(i)] == hz)
      return std::string(core::nominalThirds[static_cast<size_t>(i)].name);
  char text[32];
  std::snprintf(text, sizeof text, hz == std::floor(hz) ? "%.0f" : "%.1f", static_cast<double>(hz));
  return text;
}

double EnergySum(const float* levels, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += Energy(levels[i]);
  return 10.0 * std::log10(sum);
}

}  // namespace criteria
