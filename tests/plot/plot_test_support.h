#pragma once
// The graph-page tests use the program rig.

#include <optional>

#include "core/screen_plot.h"
#include "support/program_rig.h"

namespace plot::testing {

using TestPage = core::testing::TestProgram;
using StepBackend = ui::testing::FakeBackend;
using core::testing::RowText;
using core::testing::ScreenText;

// The first lit pixel outside the plot rectangle of `mode` that is not in a cell
// holding text; nullopt when there is none.
inline std::optional<ui::Point> LitOutsideThePlot(const ui::Screen& screen, int mode) {
  const int bottom = mode == core::kModeNic ? core::kPlotBottomNic : core::kPlotBottom;
  for (int y = 0; y < ui::kScreenHeight; ++y) {
    for (int x = 0; x < ui::kScreenWidth; ++x) {
      bool inPlot =
          x >= core::kPlotLeft && x <= core::kPlotRight && y >= core::kPlotTop && y <= bottom;
      bool inText = screen.code(x / 8 + 1, y / 8 + 1) != ' ';
      if (!inPlot && !inText && screen.pixel(x, y)) return ui::Point{double(x), double(y)};
    }
  }
  return std::nullopt;
}

}  // namespace plot::testing
