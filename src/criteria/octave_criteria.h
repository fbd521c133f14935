#pragma once
// The classic NC, PNC and NR tables and rules applied to octave band levels: for a
// 1/3-octave curve each octave is the energy sum of its three thirds, where the
// classic ratings of the graph page read the centre third alone.

#include <optional>
#include <string>

#include "criteria/band_spectrum.h"

namespace criteria {

struct OctaveCriteriaRating {
  std::string rating;        // "NC-45", or "NC----" when no curve fits; empty when not rated
  std::optional<int> value;  // 45 of "NC-45"; none when no curve fits
  MissingBands missing;
  bool rated() const { return missing.empty(); }
};

// mode 1 PNC, 2 NC, 3 NR (core::kModePnc ...). PNC and NR need the octaves 31.5 Hz to
// 8 kHz, NC 63 Hz to 8 kHz.
OctaveCriteriaRating RateCriteriaOnOctaves(int mode, const BandSpectrum& spectrum);

}  // namespace criteria
