#pragma once
// Tables on screen and printer, plot printing and the spreadsheet export.

#include "curves/curve_model.h"
#include "shell/program_state.h"

namespace reports {

void ShowCurveTable(shell::ProgramState& state, const curves::CurveSlot& slot);
void ShowNicTable(shell::ProgramState& state);
void PrintCurveTable(shell::ProgramState& state, const curves::CurveSlot& slot);
void PrintNicTable(shell::ProgramState& state);
void PrintBlankLines(shell::ProgramState& state, int count);
void PrintPlot(shell::ProgramState& state);
void TranslateToLotus(shell::ProgramState& state);

}  // namespace reports
