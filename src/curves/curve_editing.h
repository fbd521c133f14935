#pragma once
// Curves typed or corrected by hand, and one curve minus the other.

#include "curves/curve_model.h"
#include "shell/program_state.h"

namespace curves {

// 1 when the edited levels were accepted, 0 otherwise.
int EditCurve(shell::ProgramState& state, CurveSlot& slot, GraphInfo& info);
// "Create Curve Options": 1 replace the first curve, 2 create the second, 0 cancel.
int AskCreateTarget(shell::ProgramState& state);
// Enters a curve by hand into target 1 (first curve) or 2 (second curve).
void CreateCurve(shell::ProgramState& state, int target, bool octaveData);
// "Select desired operation": fills resultCurve and sets selectionOk.
void SubtractCurves(shell::ProgramState& state);

}  // namespace curves
