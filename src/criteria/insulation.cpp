#include "criteria/insulation.h"

#include <algorithm>
#include <span>

#include "core/tenths.h"
#include "curves/weighting.h"

namespace criteria {
namespace {

// --- Xw ---

constexpr int k100Hz = 10, k3150Hz = 25;  // third indices
constexpr int k50Hz = 7, k5000Hz = 27;
constexpr int k125Hz = 11;

// Reference curve, thirds 100 Hz .. 3150 Hz, and octaves 125 Hz .. 2 kHz; 52 at 500 Hz.
constexpr int kThirdReference[] = {33, 36, 39, 42, 45, 48, 51, 52, 53, 54, 55, 56, 56, 56, 56, 56};
constexpr int kOctaveReference[] = {36, 45, 52, 55, 56};
constexpr int kReferenceAt500 = 52;
constexpr int kThirdDeviationLimit = 320;  // tenths of a dB
constexpr int kOctaveDeviationLimit = 100;

// Spectra No. 1 (C) and No. 2 (Ctr), thirds 100 Hz .. 3150 Hz and octaves 125 .. 2000 Hz.
constexpr int kPinkThirds[] = {-29, -26, -23, -21, -19, -17, -15, -13,
                               -12, -11, -10, -9,  -9,  -9,  -9,  -9};
constexpr int kTrafficThirds[] = {-20, -20, -18, -16, -15, -14, -13, -12,
                                  -11, -9,  -8,  -9,  -10, -11, -13, -15};
constexpr int kPinkOctaves[] = {-21, -14, -8, -5, -4};
constexpr int kTrafficOctaves[] = {-14, -10, -7, -4, -6};
// The enlarged ranges, thirds 50 Hz .. 5000 Hz: No. 1 for C50-3150 (to 3150 Hz), No. 1
// for C50-5000 and C100-5000, and No. 2 for every Ctr.
constexpr int kPink50to3150[] = {-40, -36, -33, -29, -26, -23, -21, -19, -17, -15,
                                 -13, -12, -11, -10, -9,  -9,  -9,  -9,  -9};
constexpr int kPink50to5000[] = {-41, -37, -34, -30, -27, -24, -22, -20, -18, -16, -14,
                                 -13, -12, -11, -10, -10, -10, -10, -10, -10, -10};
constexpr int kTraffic50to5000[] = {-25, -23, -21, -20, -20, -18, -16, -15, -14, -13, -12,
                                    -11, -9,  -8,  -9,  -10, -11, -13, -15, -16, -18};

int DeviationSum(std::span<const int> tenths, std::span<const int> reference, int shift) {
  int sum = 0;
  for (size_t i = 0; i < tenths.size(); ++i)
    sum += std::max(0, (reference[i] + shift) * 10 - tenths[i]);
  return sum;
}

// The highest shift whose deviations add up to at most `limit`.
int HighestShift(std::span<const int> tenths, std::span<const int> reference, int limit) {
  // At `low` no band is below the curve; at `high` every band is more than 3.2 dB below.
  int low = 0, high = 0;
  for (size_t i = 0; i < tenths.size(); ++i) {
    const int gap = tenths[i] / 10 - reference[i];
    if (i == 0 || gap - 1 < low) low = gap - 1;
    if (i == 0 || gap + 34 > high) high = gap + 34;
  }
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    (DeviationSum(tenths, reference, mid) <= limit ? low : high) = mid;
  }
  return low;
}

// -10 lg sum 10^((L - X) / 10) - Xw, rounded, for a spectrum L (whole dB) and the
// energies 10^(-X / 10) of the values X.
int Term(std::span<const int> spectrum, std::span<const double> inverse, int xw) {
  double sum = 0;
  for (size_t i = 0; i < inverse.size(); ++i) sum += Energy(spectrum[i]) * inverse[i];
  return static_cast<int>(std::round(-10.0 * std::log10(sum) - xw));
}

bool HasThirds(const BandSpectrum& spectrum, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (!spectrum.has(i)) return false;
  return true;
}

// --- STC ---

constexpr int kStcContour[] = {-16, -13, -10, -7, -4, -1, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4};
constexpr int kStcMaxDeficiency = 8;
constexpr int kStcDeficiencySum = 32;

// --- OITC ---

constexpr int k80Hz = 9, k4000Hz = 26;
// The reference source, thirds 80 Hz .. 4 kHz, flat dB; its A-weighted sum is 100.13 dB.
constexpr int kOitcSource[] = {103, 102, 101, 98, 97, 95, 94, 93, 93,
                               91,  90,  89,  89, 88, 88, 87, 85, 84};
constexpr double kOitcSourceLevel = 100.13;

}  // namespace

WeightedRating RateWeighted(const BandSpectrum& spectrum) {
  WeightedRating result;
  if (spectrum.width == BandWidth::kOctave) {
    result.octave = true;
    const OctaveLevels octaves = OctavesOf(spectrum);
    NoteMissingOctaves(octaves, 3, 7, result.missing);
    if (!result.rated()) return result;
    int tenths[5];
    for (int j = 0; j < 5; ++j) tenths[j] = core::TenthsOf(octaves[static_cast<size_t>(j + 3)]);
    const int shift = HighestShift(tenths, kOctaveReference, kOctaveDeviationLimit);
    result.xw = kReferenceAt500 + shift;
    result.deviationSum = DeviationSum(tenths, kOctaveReference, shift) / 10.0;
    double inverse[5];
    for (int j = 0; j < 5; ++j) inverse[j] = Energy(-tenths[j] / 10.0);
    result.c = Term(kPinkOctaves, inverse, result.xw);
    result.ctr = Term(kTrafficOctaves, inverse, result.xw);
    return result;
  }

  NoteMissingThirds(spectrum, k100Hz, k3150Hz, result.missing);
  if (!result.rated()) return result;
  int all[21];         // 50 Hz .. 5 kHz where there, tenths of a dB
  double inverse[21];  // their 10^(-X / 10)
  for (int i = k50Hz; i <= k5000Hz; ++i) {
    all[i - k50Hz] = spectrum.has(i) ? core::TenthsOf(spectrum.at(i)) : 0;
    inverse[i - k50Hz] = Energy(-all[i - k50Hz] / 10.0);
  }
  std::span<const int> core(all + (k100Hz - k50Hz), 16);
  const int shift = HighestShift(core, kThirdReference, kThirdDeviationLimit);
  result.xw = kReferenceAt500 + shift;
  result.deviationSum = DeviationSum(core, kThirdReference, shift) / 10.0;
  std::span<const double> coreInverse(inverse + (k100Hz - k50Hz), 16);
  result.c = Term(kPinkThirds, coreInverse, result.xw);
  result.ctr = Term(kTrafficThirds, coreInverse, result.xw);

  const bool low = HasThirds(spectrum, k50Hz, k100Hz - 1);
  const bool high = HasThirds(spectrum, k3150Hz + 1, k5000Hz);
  std::span<const int> traffic(kTraffic50to5000);
  if (low) {
    std::span<const double> to3150(inverse, 19);
    result.c50to3150 = Term(kPink50to3150, to3150, result.xw);
    result.ctr50to3150 = Term(traffic.first(19), to3150, result.xw);
  }
  if (low && high) {
    result.c50to5000 = Term(kPink50to5000, inverse, result.xw);
    result.ctr50to5000 = Term(traffic, inverse, result.xw);
  }
  if (high) {
    std::span<const double> from100(inverse + 3, 18);
    result.c100to5000 = Term(std::span<const int>(kPink50to5000).subspan(3), from100, result.xw);
    result.ctr100to5000 = Term(traffic.subspan(3), from100, result.xw);
  }
  return result;
}

TransmissionClass RateStc(const BandSpectrum& spectrum) {
  TransmissionClass result;
  if (spectrum.width == BandWidth::kOctave) {
    // The contour is a 1/3-octave one; an octave curve has no thirds to fit.
    for (int i = k125Hz; i <= k4000Hz; ++i)
      if (!core::IsOctaveThird(i)) result.missing.add(thirdCentres[static_cast<size_t>(i)]);
    return result;
  }
  NoteMissingThirds(spectrum, k125Hz, k4000Hz, result.missing);
  if (!result.rated()) return result;
  int tl[16];
  // Each TL taken to whole dB first, halves up (27.5 is 28), as its decimal reads.
  for (int i = 0; i < 16; ++i)
    tl[i] = static_cast<int>(core::RoundHalfAway(core::HundredthsOf(spectrum.at(k125Hz + i)), 100));
  auto fits = [&](int position, int* sum, int* worst) {
    *sum = 0;
    *worst = 0;
    for (int i = 0; i < 16; ++i) {
      const int deficiency = std::max(0, position + kStcContour[i] - tl[i]);
      *sum += deficiency;
      *worst = std::max(*worst, deficiency);
    }
    return *sum <= kStcDeficiencySum && *worst <= kStcMaxDeficiency;
  };
  // The contour fits at the position of the lowest band less its contour value, and
  // never fits 9 dB above the highest one.
  int low = tl[0] - kStcContour[0], high = low;
  for (int i = 0; i < 16; ++i) {
    low = std::min(low, tl[i] - kStcContour[i]);
    high = std::max(high, tl[i] - kStcContour[i] + kStcMaxDeficiency + 1);
  }
  int sum = 0, worst = 0;
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    (fits(mid, &sum, &worst) ? low : high) = mid;
  }
  fits(low, &sum, &worst);
  result.stc = low;
  result.deficiencySum = sum;
  result.maxDeficiency = worst;
  return result;
}

OutdoorIndoorClass RateOitc(const BandSpectrum& spectrum) {
  OutdoorIndoorClass result;
  if (spectrum.width == BandWidth::kOctave) {
    for (int i = k80Hz; i <= k4000Hz; ++i)
      if (!core::IsOctaveThird(i)) result.missing.add(thirdCentres[static_cast<size_t>(i)]);
    return result;
  }
  NoteMissingThirds(spectrum, k80Hz, k4000Hz, result.missing);
  if (!result.rated()) return result;
  double sum = 0;
  for (int i = k80Hz; i <= k4000Hz; ++i) {
    const int band = i - 3;  // the analyzer's band of the same centre
    sum += Energy(static_cast<double>(kOitcSource[i - k80Hz]) +
                  curves::aWeightingTable[static_cast<size_t>(band)] -
                  static_cast<double>(spectrum.at(i)));
  }
  result.indoorLevel = 10.0 * std::log10(sum);
  result.oitc = static_cast<int>(std::round(kOitcSourceLevel - result.indoorLevel));
  return result;
}

}  // namespace criteria
