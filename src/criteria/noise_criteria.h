#pragma once
// The NC, PNC and NR rating curves: drawing the reference family on the plot page and
// rating a curve against it.

#include <string>

#include "core/curve_model.h"
#include "core/program_state.h"

namespace criteria {

// Draws the reference curves of `mode` (1 PNC, 2 NC, 3 NR, 4 the NIC contour) into the
// plot rectangle and sets scaleTop, scaleStep and the dB window. Returns false when it
// drew nothing and set nothing, so that the caller chooses the Normal scale.
bool DrawCriteria(core::ProgramState& state, int mode, float maxLevel);

// The rating of `levels` in the family of `mode` (1 PNC, 2 NC, 3 NR), such as "NC-35".
std::string RateCriteria(int mode, const core::BandLevels& levels);

}  // namespace criteria
