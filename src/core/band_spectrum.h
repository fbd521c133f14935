#pragma once
// One curve's band data as the layers pass it to each other: a level, or no level, for
// each nominal 1/3-octave centre from 10 Hz to 20 kHz; an octave spectrum holds its
// octaves (16 Hz to 16 kHz) at their centre thirds. A band without a level holds NaN,
// and nothing else means that.
//
// The analyzer's own form, BandLevels (its 30 bands 25 Hz to 20 kHz, exactly 0.0 for a
// band without a value), is what memory and graph files store and the curve slots
// hold; it is turned into a spectrum and back here, in one place each way.

#include <array>
#include <limits>

#include "core/bands.h"
#include "core/curve_model.h"

namespace core {

enum class BandWidth { kThird, kOctave };

// A level a rating can use: a number, and not absurd (within +-500 dB). Anything
// else (NaN, infinite, a damaged value) counts as a band without a level.
constexpr bool IsUsableLevel(float level) {
  return level == level && level >= -500.0f && level <= 500.0f;
}

struct BandSpectrum {
  BandWidth width = BandWidth::kThird;
  // By third index, 0 (10 Hz) to 33 (20 kHz); NaN is a band without a level.
  std::array<float, kThirdCount> level;

  BandSpectrum() { level.fill(std::numeric_limits<float>::quiet_NaN()); }
  bool octave() const { return width == BandWidth::kOctave; }
  bool has(int third) const {
    return level[static_cast<size_t>(third)] == level[static_cast<size_t>(third)];
  }
  float at(int third) const { return level[static_cast<size_t>(third)]; }
  // Sets a band's level; a level that is not usable leaves the band without one.
  void set(int third, float value) {
    level[static_cast<size_t>(third)] =
        IsUsableLevel(value) ? value : std::numeric_limits<float>::quiet_NaN();
  }
  // Whether any band holds a level.
  bool any() const {
    for (float held : level)
      if (held == held) return true;
    return false;
  }
};

// The analyzer's 30 bands at their thirds as they are held: a band holding exactly 0.0
// has no level, any other value is kept as it is; a 1/3-octave spectrum.
BandSpectrum SpectrumOfLevels(const BandLevels& levels);

// The bands of a curve slot's levels as they are held (in the weighting they carry):
// a band holding exactly 0.0 has none, any other value is kept as it is; an octave
// curve (octaveData set) gives its octave bands alone.
BandSpectrum SpectrumOfSlot(const CurveSlot& slot);

// A spectrum's bands 25 Hz to 20 kHz in the analyzer's form: 0.0 for a band without a
// level and for the thirds between an octave spectrum's octaves. The bands below
// 25 Hz have no place there. (A level of exactly 0.0 cannot be told from none in this
// form; the readers of other meters' data keep such a level as the smallest float.)
BandLevels BandLevelsOf(const BandSpectrum& spectrum);

}  // namespace core
