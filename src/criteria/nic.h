#pragma once
// The Noise Isolation Class of a partition from a send-room and a receive-room curve:
// the difference of the two in the 1/3-octave bands 125 Hz to 4 kHz, fitted against
// the reference contour lowered in 1-dB steps from its 90-dB position.

#include <array>
#include <optional>
#include <string_view>

#include "core/curve_model.h"

namespace criteria {

inline constexpr int kNicBands = 16;
inline constexpr int kNicFirstBand = 8;  // 125 Hz; contour index k is band k + 7
inline constexpr int kNicTopPosition = 90;

// The contour at its 90-dB position, index 1 to 16 (element 0 unused).
extern const std::array<int, kNicBands + 1> nicContour;

inline constexpr std::string_view kOctaveWarning = "Warning - Data is NOT 1/3 Octave!  ";

struct NicResult {
  core::CurveSlot resultCurve;  // the differences, with the header of the result
  int nic = 0;
  int nicContourShift = 90;                     // 90 - nic
  std::array<float, kNicBands + 1> nicDelta{};  // index 1 to 16, from the last position tried
  bool octaveWarning = false;                   // either curve holds octave data
  // The Send and Receive note lines, when the notes are still the program's own
  // (notesSet not -1); the caller puts them in note lines 1 and 2 and sets notesSet.
  std::optional<std::array<core::FixedText<75>, 2>> noteLines;
};

// `notesSet` is GraphInfo's flag. The active flags are not looked at.
NicResult ComputeNic(const core::CurveSlot& first, const core::CurveSlot& second, int16_t notesSet);

// Puts the Send and Receive note lines of `nic`, when it has them, into note lines 1
// and 2 of `info` and marks the notes as set.
void ApplyNoteLines(const NicResult& nic, core::GraphInfo& info);

}  // namespace criteria
