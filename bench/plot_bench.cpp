// The graph page is redrawn whole for every change: frame, grid, two curves, the
// scales, the title block and the labels.
#include <benchmark/benchmark.h>

#include "core/program_state.h"
#include "plot/plot_page.h"
#include "support/room_curve.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

void BM_DrawPlotPage(benchmark::State& bench) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  state.parameters.companyName1 = "Acme Acoustics";
  state.parameters.companyName2 = "Lab 2";
  state.firstCurve = testing_support::RoomCurve(45.0f, 78.0f);
  state.secondCurve = testing_support::RoomCurve(35.0f, 78.0f);
  state.graphInfo.labelCount = 2;
  state.labels[1] = {" Fan noise ", 40, 8};
  state.labels[2] = {" Window ", 60, 14};
  for (auto _ : bench) {
    plot::RedrawGraph(state);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK(BM_DrawPlotPage)->Unit(benchmark::kMicrosecond);

}  // namespace
