#pragma once
// Graph files: complete graphs with their annotations and labels.

#include "shell/program_state.h"

namespace graphfile {

void SavePlot(shell::ProgramState& state);
void GetPlot(shell::ProgramState& state);

}  // namespace graphfile
