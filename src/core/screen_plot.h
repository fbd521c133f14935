#pragma once
// Where the graph page's plot lies on the 640 x 200 screen, in pixels: the band graph,
// the criteria pages and the time history all draw in it (its bottom is higher in NIC
// mode, where the NIC table takes the rows below).

namespace core {

inline constexpr int kPlotLeft = 143;
inline constexpr int kPlotRight = 639;
inline constexpr int kPlotTop = 4;
inline constexpr int kPlotBottom = 164;
inline constexpr int kPlotBottomNic = 124;

}  // namespace core
