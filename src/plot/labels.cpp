#include "plot/labels.h"

#include <algorithm>

#include "ui/toolkit.h"

namespace plot {

void DrawLabels(core::ProgramState& state, int count) {
  // The count may come from a graph file: never read past the table.
  count = std::clamp(count, 0, core::kMaxLabels);
  ui::Screen& screen = state.kit.screen();
  for (int i = 1; i <= count; ++i) {
    const core::Label& label = state.labels[i];
    screen.drawText(label.labelColumn, label.labelRow, label.labelText);
  }
}

}  // namespace plot
