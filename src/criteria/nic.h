#pragma once
// The Noise Isolation Class of a partition from a send-room and a receive-room curve.

#include "core/program_state.h"

namespace criteria {

// Fills resultCurve from firstCurve and secondCurve.
void ComputeNic(core::ProgramState& state);

}  // namespace criteria
