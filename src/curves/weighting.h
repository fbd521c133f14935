#pragma once
// A- and C-weighting of band levels.

#include <array>

#include "core/curve_model.h"

namespace curves {

// Corrections in dB for bands 1..30 (element 0 unused).
extern const std::array<float, core::kBandCount + 1> aWeightingTable;
extern const std::array<float, core::kBandCount + 1> cWeightingTable;

// Convert the levels of an active slot in place from its filterWeighting.
void ApplyAWeighting(core::CurveSlot& slot);
void ApplyCWeighting(core::CurveSlot& slot);
void RemoveWeighting(core::CurveSlot& slot);

}  // namespace curves
