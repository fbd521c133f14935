#pragma once
// Band data of one curve for the rating methods: a level, or no level, for each
// nominal 1/3-octave centre from 10 Hz to 20 kHz, or for each octave centre from
// 16 Hz to 16 kHz. The analyzer gives the 30 thirds 25 Hz to 20 kHz (or their
// octaves); band data from other meters may hold bands outside that range, which the
// methods that need them use.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/band_spectrum.h"
#include "core/curve_model.h"
#include "core/tenths.h"

namespace criteria {

using core::kOctaveCount;  // 16 Hz .. 16 kHz
using core::kThirdCount;   // 10 Hz .. 20 kHz
using core::ThirdOfBand;
using core::ThirdOfOctave;

// Nominal 1/3-octave centres in Hz, index 0 (10 Hz) to 33 (20 kHz), as core::nominalThirds
// holds them. Band b of the analyzer's BandLevels (1 = 25 Hz) is index b + 3.
extern const std::array<float, kThirdCount> thirdCentres;

// The third index of a frequency within 1 % of a nominal centre ("31.5", "1000",
// "12500" as Hz); nullopt for any other frequency.
std::optional<int> ThirdIndexOf(double hz);
// Whether `hz` is a nominal octave centre (16, 31.5, 63, ... 16000).
bool IsOctaveCentre(double hz);

// The band data every layer passes: core::BandSpectrum, NaN for a band without a level.
using core::BandSpectrum;
using core::BandWidth;
using core::IsUsableLevel;

// The flat band levels of a curve: a curve held A- or C-weighted is first brought
// back to flat (as No Weighting does); a band holding exactly 0.0 has no level. An
// octave curve gives an octave spectrum.
BandSpectrum SpectrumOfCurve(const core::CurveSlot& slot);

// The flat levels of band data as another meter gave it (a CSV row), carrying
// `weighting` ("Flat", "A-wt", "C-wt"). A- or C-weighted levels are brought back to
// flat with the program's corrections, which cover 25 Hz to 20 kHz; weighted bands
// below 25 Hz have no known correction and are left without a level rather than
// guessed. A level that is not usable leaves its band without one.
BandSpectrum FlatSpectrumOf(const BandSpectrum& bands, std::string_view weighting);

// The A and C corrections of IEC 61672-1 at the nominal centre of a third (index 0 = 10 Hz
// .. 33 = 20 kHz), to 0.1 dB; from 25 Hz up they are the program's own tables.
float AWeightingOfThird(int third);
float CWeightingOfThird(int third);

// A curve slot like `like` whose levels are `spectrum`'s (flat) bands 25 Hz to 20 kHz,
// 0.0 where there is none, for the classic tables, which read a slot.
core::CurveSlot FlatSlotOf(const BandSpectrum& spectrum, const core::CurveSlot& like);

// send - receive in each band both hold; the difference of an octave and a 1/3-octave
// spectrum is empty.
BandSpectrum DifferenceOf(const BandSpectrum& send, const BandSpectrum& receive);

// The bands a method needed and did not find, by nominal centre in Hz, lowest first.
struct MissingBands {
  std::array<float, kThirdCount> hz{};
  int count = 0;

  void add(float centre) {
    if (count < kThirdCount) hz[static_cast<size_t>(count++)] = centre;
  }
  bool empty() const { return count == 0; }
};

// Octave band levels, index 0 (16 Hz) to 10 (16 kHz); NaN where there is none. A
// 1/3-octave spectrum gives the energy sum of each octave's three thirds, and no
// level for an octave one of whose thirds has none.
using OctaveLevels = std::array<float, kOctaveCount>;
OctaveLevels OctavesOf(const BandSpectrum& spectrum);

// Nominal centre of octave j in Hz.
float OctaveCentre(int j);

// Adds to `missing` each octave of [first, last] without a level.
void NoteMissingOctaves(const OctaveLevels& octaves, int first, int last, MissingBands& missing);
// Adds to `missing` each third of [first, last] (third indices) without a level.
void NoteMissingThirds(const BandSpectrum& spectrum, int first, int last, MissingBands& missing);

// A centre frequency as the tables print it: "31.5", "1000", "12500".
std::string HertzText(float hz);

// 10^(level / 10), the energy of a level.
inline double Energy(double level) {
  return std::exp(level * 0.23025850929940458);  // ln 10 / 10
}

// 10 lg of the sum of 10^(L/10).
double EnergySum(const float* levels, int count);

}  // namespace criteria
