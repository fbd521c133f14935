#pragma once
// The two print commands. They live apart from the pages and tables they print, so
// that a program which only draws them (rk77-batch) does not link the printing system.

#include "core/curve_model.h"
#include "core/program_state.h"

namespace reports {

void PrintPlot(core::ProgramState& state);

// Print Figure: the report figure of the graph shown (with the figure view's added
// curves while the view is on), as a vector PDF, to the print destination; a message
// box says where it went or why not.
void PrintFigure(core::ProgramState& state);

// Print Tabular: sends reports::TabularPrintLines to the printer as one job; a message
// box says where it went, or why the printer failed, and the command ends normally.
void PrintTabular(core::ProgramState& state);

}  // namespace reports
