#pragma once
// Today's room-noise ratings on octave bands 16 Hz to 8 kHz: the NC rating with its
// speech interference level, and the RC Mark II rating with its spectral quality.

#include <array>
#include <string>
#include <string_view>

#include "criteria/band_spectrum.h"

namespace criteria {

inline constexpr int kRoomOctaves = 10;  // 16 Hz .. 8 kHz, octave index 0 .. 9

// --- NC ---

// The NC curves NC-15 to NC-70 in steps of 5, octaves 16 Hz to 8 kHz; a whole NC
// between two of them lies on the straight line between them, band by band.
extern const std::array<std::array<float, kRoomOctaves>, 12> ncCurves2019;

// The level of curve NC-n (15 .. 70) in octave j.
float NcCurveLevel(int n, int j);

// Where a rating lies against the ends of its family's table.
enum class RatingRange { kWithin, kBelow, kAbove };

// "below", "above"; empty within the table.
std::string_view RangeText(RatingRange range);

struct Nc2019Rating {
  // "NC-40"; "<NC-15" when no band reaches the NC-15 curve (and the SIL is below 15),
  // ">NC-70" above the family; empty when not rated.
  std::string rating;
  int nc = 0;  // 0 beyond the table
  RatingRange range = RatingRange::kWithin;
  bool bySil = false;  // the NC-(SIL) designation rather than the tangency method
  float bandHz = 0;    // the governing band of a tangency rating, 0 for NC-(SIL)
  bool silKnown = false;
  double sil = 0;            // mean of the 500 Hz .. 4 kHz octaves, when they are all there
  bool without16Hz = false;  // rated on 31.5 Hz to 8 kHz: the data has no 16 Hz octave
  MissingBands missing;      // of the octaves 31.5 Hz .. 8 kHz
  bool rated() const { return missing.empty(); }
  bool inTable() const { return rated() && range == RatingRange::kWithin; }
};

// The words of `without16Hz`: "16 Hz not measured".
inline constexpr std::string_view kNc2019Without16Hz = "16 Hz not measured";

// The octaves 31.5 Hz to 8 kHz are needed; 16 Hz joins when the data has it (the
// analyzer has none). The spectrum is NC-(SIL), SIL rounded to a whole dB (halves to
// the even neighbour), when no band exceeds that curve; otherwise it is the lowest
// whole NC curve that no band exceeds (tangency), and the governing band is the one
// that sets it. Levels are compared as the decimals they were written as.
Nc2019Rating RateNc2019(const BandSpectrum& spectrum);

// --- RC Mark II ---

// The RC curve of rating n in octave j: n at 1 kHz falling 5 dB an octave, the 31.5 Hz
// octave at least 55 dB, 16 Hz as 31.5 Hz.
float RcCurveLevel(int n, int j);

// The ends of the RC Mark II table: RC-25 to RC-50.
inline constexpr int kLowestRc = 25;
inline constexpr int kHighestRc = 50;

struct RcRating {
  // "RC-35(R)"; "<RC-25(N)", ">RC-50(R)" beyond the table; empty when not rated.
  std::string rating;
  int rc = 0;  // LMF rounded (halves to the even neighbour)
  RatingRange range = RatingRange::kWithin;
  double lmf = 0;  // mean of the 500 Hz, 1 kHz and 2 kHz octaves
  // The spectral deviation factors: the energy mean of the deviations from curve RC
  // in the low (16, 31.5, 63 Hz; 31.5 and 63 Hz without 16 Hz), middle (125, 250,
  // 500 Hz) and high (1, 2, 4 kHz) octaves, and the quality assessment index QAI, the
  // spread of the three.
  double lf = 0, mf = 0, hf = 0, qai = 0;
  // The spectral quality by the deviations from curve RC band by band: "R" (rumble)
  // when an octave at or below 500 Hz is more than 5 dB over the curve, "H" (hiss)
  // when one at or above 1 kHz is more than 3 dB over it, "RH" when both (the
  // published tags are N, R, H and RV), else "N" (neutral). The vibration risk (RV) is
  // not judged.
  std::string_view quality;
  MissingBands missing;  // of the octaves 31.5 Hz .. 4 kHz
  bool rated() const { return missing.empty(); }
  bool inTable() const { return rated() && range == RatingRange::kWithin; }
};

// Needs the octaves 31.5 Hz to 4 kHz; the 16 Hz octave joins the low factor when the
// data has it.
RcRating RateRc(const BandSpectrum& spectrum);

}  // namespace criteria
