#pragma once
// The title block and notes of the graph page, and the comments form.

#include <vector>

#include "core/curve_model.h"
#include "core/program_state.h"
#include "plot/page_text.h"

namespace plot {

// Fills the generated fields of `info` from a curve's header and the parameters.
void RefreshAnnotations(const core::MemoryHeader& header, core::GraphInfo& info,
                        const core::Parameters& parameters);

// The title block, the rating line (when there is one) and the notes, in cells.
std::vector<PageText> TitleBlockTexts(const core::GraphInfo& info);

// The "Graph Comments Input Screen".
void EditComments(core::ProgramState& state, core::GraphInfo& info,
                  const core::MemoryHeader& header);

}  // namespace plot
