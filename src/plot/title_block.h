#pragma once
// The title block and notes of the graph page, and the comments form.

#include "curves/curve_model.h"
#include "shell/program_state.h"

namespace plot {

// Fills the generated fields of `info` from a curve's header and the parameters.
void RefreshAnnotations(const curves::MemoryHeader& header, curves::GraphInfo& info,
                        const shell::Parameters& parameters);

// Writes the title block and the notes onto the screen.
void DrawTitleBlock(ui::Screen& screen, const curves::GraphInfo& info);

// The "Graph Comments Input Screen".
void EditComments(shell::ProgramState& state, curves::GraphInfo& info,
                  const curves::MemoryHeader& header);

}  // namespace plot
