#include "criteria/room_noise.h"

#include <algorithm>
#include <cmath>

namespace criteria {

// NC-15 .. NC-70, octaves 16, 31.5, 63, 125, 250, 500 Hz, 1, 2, 4, 8 kHz.
const std::array<std::array<float, kRoomOctaves>, 12> ncCurves2019 = {{
    {78, 61, 47, 36, 28, 22, 18, 14, 12, 11},
    {79, 63, 50, 40, 33, 26, 22, 20, 17, 16},
    {80, 65, 54, 44, 37, 31, 27, 24, 22, 22},
    {81, 68, 57, 48, 41, 35, 32, 29, 28, 27},
    {82, 71, 60, 52, 45, 40, 36, 34, 33, 32},
    {84, 74, 64, 56, 50, 44, 41, 39, 38, 37},
    {85, 76, 67, 60, 54, 49, 46, 44, 43, 42},
    {87, 79, 71, 64, 58, 54, 51, 49, 48, 47},
    {89, 82, 74, 67, 62, 58, 56, 54, 53, 52},
    {90, 85, 77, 71, 66, 63, 60, 59, 58, 57},
    {90, 88, 80, 75, 71, 68, 65, 64, 63, 62},
    {90, 90, 84, 79, 75, 72, 71, 70, 68, 68},
}};

namespace {

constexpr int kLowestNc = 15;
constexpr int kHighestNc = 70;
constexpr int kFirstNcOctave = 1;  // 31.5 Hz; 16 Hz joins when there
constexpr int kSilFirst = 5;       // 500 Hz
constexpr int kSilLast = 8;        // 4 kHz
constexpr int kRcLowFloor = 55;
// The tag looks at every octave at or below 500 Hz and at or above 1 kHz that the
// data has.
constexpr int kFirstRumbleOctave = 0;     // 16 Hz
constexpr int kLastRumbleOctave = 5;      // 500 Hz
constexpr int kFirstHissOctave = 6;       // 1 kHz
constexpr int kLastHissOctave = 9;        // 8 kHz
constexpr double kRumbleTolerance = 500;  // hundredths of a dB
constexpr double kHissTolerance = 300;

// The level of curve NC-n in octave j in hundredths of a dB: exact, since the table
// holds whole dB and a step of 1 is a fifth of a step of 5.
long long NcCurveHundredths(int n, int j) {
  n = std::clamp(n, kLowestNc, kHighestNc);
  const int row = (n - kLowestNc) / 5;
  const int step = (n - kLowestNc) % 5;
  const long long low =
      static_cast<long long>(ncCurves2019[static_cast<size_t>(row)][static_cast<size_t>(j)]);
  if (step == 0) return low * 100;
  const long long high =
      static_cast<long long>(ncCurves2019[static_cast<size_t>(row + 1)][static_cast<size_t>(j)]);
  return low * 100 + (high - low) * 20 * step;
}

// The lowest whole NC whose curve octave j's level does not exceed; kHighestNc + 1
// when it exceeds NC-70.
int LowestNcNotExceeded(double level, int j) {
  for (int n = kLowestNc; n <= kHighestNc; ++n)
    if (level <= static_cast<double>(NcCurveHundredths(n, j))) return n;
  return kHighestNc + 1;
}

double EnergyMean(const double* deviations, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += Energy(deviations[i]);
  return 10.0 * std::log10(sum / count);
}

bool Has(const OctaveLevels& octaves, int j) {
  return octaves[static_cast<size_t>(j)] == octaves[static_cast<size_t>(j)];
}

// The octave levels in hundredths of a dB. An octave the data gave is the decimal it
// was written as (a whole number of hundredths), so means of them tie exactly where the
// decimals do; an octave summed from thirds is no decimal and is taken as it is.
void OctaveHundredths(const BandSpectrum& spectrum, const OctaveLevels& octaves,
                      double (&level)[kRoomOctaves]) {
  for (int j = 0; j < kRoomOctaves; ++j) {
    const float octave = octaves[static_cast<size_t>(j)];
    if (!Has(octaves, j)) {
      level[j] = 0;
    } else if (spectrum.width == BandWidth::kOctave) {
      level[j] = static_cast<double>(core::HundredthsOf(octave));
    } else {
      level[j] = static_cast<double>(octave) * 100.0;
    }
  }
}

// x / den rounded to a whole number: a whole x (a sum of decimals) ties exactly and
// goes by `halves`; any other x cannot tie.
long long RoundedQuotient(double x, long long den, long long (*halves)(long long, long long)) {
  if (x == std::floor(x) && std::fabs(x) < 9e15) return halves(static_cast<long long>(x), den);
  return static_cast<long long>(std::floor(x / static_cast<double>(den) + 0.5));
}

}  // namespace

std::string_view RangeText(RatingRange range) {
  switch (range) {
    case RatingRange::kBelow:
      return "below";
    case RatingRange::kAbove:
      return "above";
    case RatingRange::kWithin:
      break;
  }
  return "";
}

float NcCurveLevel(int n, int j) {
  return static_cast<float>(NcCurveHundredths(n, j)) / 100.0f;
}

Nc2019Rating RateNc2019(const BandSpectrum& spectrum) {
  Nc2019Rating result;
  const OctaveLevels octaves = OctavesOf(spectrum);
  NoteMissingOctaves(octaves, kFirstNcOctave, kRoomOctaves - 1, result.missing);
  result.without16Hz = !Has(octaves, 0);
  double level[kRoomOctaves];
  OctaveHundredths(spectrum, octaves, level);
  bool silBands = true;
  double silSum = 0;  // hundredths of a dB
  for (int j = kSilFirst; j <= kSilLast; ++j) {
    silBands = silBands && Has(octaves, j);
    silSum += level[j];
  }
  if (silBands) {
    result.silKnown = true;
    result.sil = silSum / 400.0;
  }
  if (!result.rated()) return result;
  const int first = result.without16Hz ? kFirstNcOctave : 0;

  // Tangency: the lowest whole curve no band exceeds. The band needing the highest
  // curve governs, read between the curves where two bands need the same whole one
  // (the lowest band on a tie); above NC-70 the band furthest over that curve governs.
  int tangency = kLowestNc, governing = first;
  bool reachesLowest = false;
  double highest = -1e300;
  double furthestOver = 0;
  for (int j = first; j < kRoomOctaves; ++j) {
    reachesLowest =
        reachesLowest || level[j] >= static_cast<double>(NcCurveHundredths(kLowestNc, j));
    const int n = LowestNcNotExceeded(level[j], j);
    if (n > kHighestNc) {
      const double over = level[j] - static_cast<double>(NcCurveHundredths(kHighestNc, j));
      if (tangency <= kHighestNc || over > furthestOver) governing = j;
      furthestOver = std::max(furthestOver, over);
      tangency = n;
      continue;
    }
    if (tangency > kHighestNc) continue;
    tangency = std::max(tangency, n);
    const double below = static_cast<double>(NcCurveHundredths(std::max(n - 1, kLowestNc), j));
    const double at = static_cast<double>(NcCurveHundredths(n == kLowestNc ? kLowestNc + 1 : n, j));
    const double base = n == kLowestNc ? kLowestNc : n - 1;
    const double between = at > below ? base + (level[j] - below) / (at - below) : n;
    if (between > highest) {
      highest = between;
      governing = j;
    }
  }
  if (tangency > kHighestNc) {
    result.rating = ">NC-70";
    result.range = RatingRange::kAbove;
    result.bandHz = OctaveCentre(governing);
    return result;
  }

  const long long silWhole = RoundedQuotient(silSum, 400, core::RoundHalfEven);
  if (silWhole >= kLowestNc && silWhole <= kHighestNc) {
    const int n = static_cast<int>(silWhole);
    bool exceeded = false;
    for (int j = first; j < kRoomOctaves; ++j)
      if (level[j] > static_cast<double>(NcCurveHundredths(n, j))) exceeded = true;
    if (!exceeded) {
      result.nc = n;
      result.bySil = true;
      result.rating = "NC-" + std::to_string(n);
      return result;
    }
  }
  if (!reachesLowest) {
    // Every band lies under NC-15 and the SIL is below 15: the table ends there.
    result.rating = "<NC-15";
    result.range = RatingRange::kBelow;
    return result;
  }
  result.nc = tangency;
  result.bandHz = OctaveCentre(governing);
  result.rating = "NC-" + std::to_string(tangency);
  return result;
}

float RcCurveLevel(int n, int j) {
  if (j <= 1) return static_cast<float>(std::max(kRcLowFloor, n + 25));
  return static_cast<float>(n + 5 * (6 - j));
}

RcRating RateRc(const BandSpectrum& spectrum) {
  RcRating result;
  const OctaveLevels octaves = OctavesOf(spectrum);
  NoteMissingOctaves(octaves, 1, 8, result.missing);
  if (!result.rated()) return result;

  double level[kRoomOctaves];
  OctaveHundredths(spectrum, octaves, level);
  const double midSum = level[5] + level[6] + level[7];  // hundredths
  result.lmf = midSum / 300.0;
  // An absurd mean (the levels are held to +-500 dB) cannot overflow an int.
  result.rc = static_cast<int>(RoundedQuotient(midSum, 300, core::RoundHalfEven));
  double over[kRoomOctaves];  // hundredths of a dB over curve RC
  double deviation[kRoomOctaves];
  for (int j = 0; j < kRoomOctaves; ++j) {
    over[j] = level[j] - static_cast<double>(RcCurveLevel(result.rc, j)) * 100.0;
    deviation[j] = over[j] / 100.0;
  }

  const bool has16 = Has(octaves, 0);
  result.lf = has16 ? EnergyMean(&deviation[0], 3) : EnergyMean(&deviation[1], 2);
  result.mf = EnergyMean(&deviation[3], 3);
  result.hf = EnergyMean(&deviation[6], 3);
  const double top = std::max({result.lf, result.mf, result.hf});
  result.qai = top - std::min({result.lf, result.mf, result.hf});

  bool rumble = false, hiss = false;
  for (int j = kFirstRumbleOctave; j <= kLastRumbleOctave; ++j)
    rumble = rumble || (Has(octaves, j) && over[j] > kRumbleTolerance);
  for (int j = kFirstHissOctave; j <= kLastHissOctave; ++j)
    hiss = hiss || (Has(octaves, j) && over[j] > kHissTolerance);
  result.quality = rumble && hiss ? "RH" : rumble ? "R" : hiss ? "H" : "N";
  const std::string quality = "(" + std::string(result.quality) + ")";
  if (result.rc < kLowestRc) {
    result.range = RatingRange::kBelow;
    result.rating = "<RC-" + std::to_string(kLowestRc) + quality;
  } else if (result.rc > kHighestRc) {
    result.range = RatingRange::kAbove;
    result.rating = ">RC-" + std::to_string(kHighestRc) + quality;
  } else {
    result.rating = "RC-" + std::to_string(result.rc) + quality;
  }
  return result;
}

}  // namespace criteria
