#pragma once
// Curves typed or corrected by hand, and one curve minus the other.

#include "core/curve_model.h"
#include "core/program_state.h"

namespace curves {

// "Select a Curve to Edit/Modify": 1 first curve, 2 second curve, 0 cancelled.
int AskCurveToModify(core::ProgramState& state);

// The entry forms on a slot: 1 when "Accept data and Exit" was chosen (the slot's
// levels are then the form's), 0 after "Ignore input and Exit" or Esc (unchanged).
int EnterThirdOctaveCurve(core::ProgramState& state, core::CurveSlot& slot);
int EnterOctaveCurve(core::ProgramState& state, core::CurveSlot& slot);

// The form that matches the slot's octaveData, on its present levels; when accepted,
// maxLevel in whole dB and titleLinesSet -1. 1 accepted, 0 not.
int EditCurve(core::ProgramState& state, core::CurveSlot& slot, core::GraphInfo& info);
// "Create Curve Options": 1 replace the first curve, 2 create the second, 0 cancel.
int AskCreateTarget(core::ProgramState& state);
// Create 1/3 Curve (octaveData false) or Create Oct Curve into target 1 (first curve)
// or 2 (second curve); true when the form was accepted and the graph is to be shown.
bool CreateCurve(core::ProgramState& state, int target, bool octaveData);
// "Select desired operation": fills resultCurve with curve 1 - 2 or 2 - 1 and sets
// selectionOk (-1 done, 0 cancelled).
void SubtractCurves(core::ProgramState& state);

}  // namespace curves
