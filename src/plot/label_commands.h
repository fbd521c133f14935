#pragma once
// Add Label and Delete Label.

#include "core/program_state.h"

namespace plot {

void AddLabel(core::ProgramState& state);
void DeleteLabel(core::ProgramState& state);

}  // namespace plot
