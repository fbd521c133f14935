#pragma once
// One curve in the plot rectangle: a polyline with a marker at every band with a value.

#include <vector>

#include "core/curve_model.h"
#include "core/program_state.h"

namespace plot {

inline constexpr int kFirstCurveStyle = 0;   // square markers
inline constexpr int kSecondCurveStyle = 2;  // circle markers

// The bands drawn for a graph mode and band mode, in order.
std::vector<int> BandsToVisit(int mode, int16_t octaveData);

// A band is empty when its level rounds (halves to even) to 0, unless negativeDifference.
bool IsEmptyBand(float level, bool negativeDifference);

// Draws in the logical window that DrawAxes set; resets negativeDifference.
void DrawCurve(core::ProgramState& state, int mode, const core::MemoryHeader& header,
               const core::BandLevels& levels, int curveStyle, int colour);

}  // namespace plot
