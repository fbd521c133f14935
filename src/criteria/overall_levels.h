#pragma once
// Overall levels of a curve from its band levels: LZ (flat), LA and LC.

#include "criteria/band_spectrum.h"

namespace criteria {

// The energy sums of the bands the curve has, with the A and C corrections of
// IEC 61672-1 at the band centres. The analyzer's range, the thirds 25 Hz to 20 kHz
// (the octaves 31.5 Hz to 16 kHz of an octave curve), is the range expected: a band
// of it without a level is named in `missing` and adds nothing, and bands below it
// (10 to 20 Hz from another meter) are summed too. With no band at all there is no
// value.
struct OverallLevels {
  double lz = 0, la = 0, lc = 0;
  int bands = 0;         // the bands summed
  MissingBands missing;  // the empty bands of the expected range
  bool rated() const { return bands > 0; }
};

OverallLevels LevelsOf(const BandSpectrum& spectrum);

}  // namespace criteria
