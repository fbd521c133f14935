#pragma once
// Add Label and Delete Label.

#include "shell/program_state.h"

namespace plot {

void AddLabel(shell::ProgramState& state);
void DeleteLabel(shell::ProgramState& state);

}  // namespace plot
