#pragma once
// Plot printing (the tables are in reports/tables.h).

#include "core/curve_model.h"
#include "core/program_state.h"

namespace reports {

void PrintPlot(core::ProgramState& state);

}  // namespace reports
