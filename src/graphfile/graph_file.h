#pragma once
// Graph files: complete graphs with their annotations and labels.

#include "core/program_state.h"

namespace graphfile {

void SavePlot(core::ProgramState& state);
void GetPlot(core::ProgramState& state);

}  // namespace graphfile
