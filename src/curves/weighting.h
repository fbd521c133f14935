#pragma once
// A- and C-weighting of band levels.

#include <array>

#include "curves/curve_model.h"
#include "shell/program_state.h"

namespace curves {

// Corrections in dB for bands 1..30 (element 0 unused).
extern const std::array<float, kBandCount + 1> aWeightingTable;
extern const std::array<float, kBandCount + 1> cWeightingTable;

// Convert the levels of an active slot in place from its filterWeighting.
void ApplyAWeighting(CurveSlot& slot);
void ApplyCWeighting(CurveSlot& slot);
void RemoveWeighting(CurveSlot& slot);

// "Select a Curve to Edit/Modify": 1 first curve, 2 second curve, 0 cancelled.
int AskCurveToModify(shell::ProgramState& state);

}  // namespace curves
