#pragma once
// The graph page on the 640 x 200 screen, drawn from its layout.

#include "core/screen_plot.h"
#include "plot/page_layout.h"
#include "ui/screen.h"

namespace plot {

// Pixels of the plot rectangle (bottom 124 in NIC mode).
using core::kPlotBottom;
using core::kPlotBottomNic;
using core::kPlotLeft;
using core::kPlotRight;
using core::kPlotTop;

// Clears the screen and draws the whole page.
void PaintScreen(const PageLayout& page, ui::Screen& screen);

}  // namespace plot
