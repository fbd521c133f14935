// The graph page is redrawn whole for every change: frame, grid, two curves, the
// scales, the title block and the labels.
#include <benchmark/benchmark.h>

#include "plot/plot_page.h"
#include "shell/program_state.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

curves::CurveSlot BenchCurve(float offset) {
  curves::CurveSlot slot;
  curves::MemoryHeader& h = slot.header;
  h.fileName = "ROOM1.MEM";
  h.memoryNumber = 3;
  h.active = curves::kTrue;
  h.maxLevel = 78.0f;
  h.note = "Office, north wall";
  h.splLevel = 85.25f;
  h.splWeighting = "A-wt";
  h.splResponse = "Fast";
  h.filterWeighting = "Flat";
  h.filterDecay = "Slow";
  h.captured = "12/31/93 23:59:58";
  for (int band = 1; band <= curves::kBandCount; ++band) {
    slot.levels[band] = offset + static_cast<float>((band * 7) % 11) * 3.0f;
  }
  return slot;
}

void BM_DrawPlotPage(benchmark::State& bench) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  shell::ProgramState state(kit);
  state.parameters.companyName1 = "Acme Acoustics";
  state.parameters.companyName2 = "Lab 2";
  state.firstCurve = BenchCurve(45.0f);
  state.secondCurve = BenchCurve(35.0f);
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
