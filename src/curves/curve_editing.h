#pragma once
// Curves typed or corrected by hand, and one curve minus the other.

#include "core/curve_model.h"
#include "core/program_state.h"

namespace curves {

// "Select a Curve to Edit/Modify": 1 first curve, 2 second curve, 0 cancelled.
int AskCurveToModify(core::ProgramState& state);

// 1 when the edited levels were accepted, 0 otherwise.
int EditCurve(core::ProgramState& state, core::CurveSlot& slot, core::GraphInfo& info);
// "Create Curve Options": 1 replace the first curve, 2 create the second, 0 cancel.
int AskCreateTarget(core::ProgramState& state);
// Enters a curve by hand into target 1 (first curve) or 2 (second curve).
void CreateCurve(core::ProgramState& state, int target, bool octaveData);
// "Select desired operation": fills resultCurve and sets selectionOk.
void SubtractCurves(core::ProgramState& state);

}  // namespace curves
