// What Print Plot costs before the print server takes over: the graph page as the
// one-page PDF that goes to the printer.
#include <benchmark/benchmark.h>

#include <string>

#include "core/program_state.h"
#include "encode/screen_pdf.h"
#include "plot/plot_page.h"
#include "support/room_curve.h"
#include "ui/console.h"
#include "ui/font.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

void BM_PlotPdf(benchmark::State& bench) {
  ui::Font font;  // every character a stand-in box: text costs as much as real glyphs
  ui::Screen screen(&font);
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  state.firstCurve = testing_support::RoomCurve(45.0f, 78.0f);
  state.secondCurve = testing_support::RoomCurve(35.0f, 78.0f);
  plot::RedrawGraph(state);
  std::string pdf;
  for (auto _ : bench) {
    if (base::Status made =
            encode::MakeScreenPdf(screen, encode::kA4LongPt, encode::kA4LongPt * 3 / 4, true, pdf);
        !made)
      bench.SkipWithError(made.message().c_str());
    benchmark::DoNotOptimize(pdf.data());
  }
  bench.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PlotPdf)->Unit(benchmark::kMillisecond);

}  // namespace
