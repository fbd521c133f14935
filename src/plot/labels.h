#pragma once
// The user's labels on the graph page.

#include "core/program_state.h"

namespace plot {

// Writes labels 1 .. count at their cells.
void DrawLabels(core::ProgramState& state, int count);

}  // namespace plot
