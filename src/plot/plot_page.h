#pragma once
// The graph page: plot rectangle, grid, scales, curves, title block and labels.

#include <cstdint>

#include "core/curve_model.h"
#include "core/program_state.h"

namespace plot {

// Pixels of the plot rectangle (bottom 124 in NIC mode).
inline constexpr int kPlotLeft = 143;
inline constexpr int kPlotRight = 639;
inline constexpr int kPlotTop = 4;
inline constexpr int kPlotBottom = 164;
inline constexpr int kPlotBottomNic = 124;

// Redraws the page from the curve slots (NIC mode: computes the NIC result first and
// draws it as the first curve).
void RedrawGraph(core::ProgramState& state);

// Draws the whole page for `info` with `first` and `second` as the two curves.
void DrawPlotPage(core::ProgramState& state, core::GraphInfo& info, core::CurveSlot& first,
                  const core::CurveSlot& second);

// Frame, grid, dB scale and both scales' labels; sets scaleTop, scaleStep and the
// logical window in which curves are drawn.
void DrawAxes(core::ProgramState& state, int mode, float maxLevel, int16_t octaveData);

// The dB value at the top of the Normal graph.
int NormalScaleTop(float maxLevel, bool negativeDifference);

}  // namespace plot
