#pragma once
// Tables on screen and printer, plot printing and the spreadsheet export.

#include "core/curve_model.h"
#include "core/program_state.h"

namespace reports {

void ShowCurveTable(core::ProgramState& state, const core::CurveSlot& slot);
void ShowNicTable(core::ProgramState& state);
void PrintCurveTable(core::ProgramState& state, const core::CurveSlot& slot);
void PrintNicTable(core::ProgramState& state);
void PrintBlankLines(core::ProgramState& state, int count);
void PrintPlot(core::ProgramState& state);

}  // namespace reports
