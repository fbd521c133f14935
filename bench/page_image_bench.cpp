// What one page picture of rk77-batch render costs once the page is drawn: the PNG at
// 640 x 480 and at the default 3200 x 2400, and the PDF page, each encoder kept from
// page to page as a worker keeps it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/program_state.h"
#include "encode/page_image.h"
#include "encode/screen_pdf.h"
#include "platform/options.h"
#include "plot/plot_page.h"
#include "support/room_curve.h"
#include "ui/console.h"
#include "ui/font.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

// A graph page of two curves, as rk77-batch draws it.
const ui::Screen& GraphScreen() {
  // The console font rk77-batch uses; without it every character is a stand-in box.
  static ui::Font font = [] {
    auto loaded = ui::LoadPsfFont(platform::kDefaultFont);
    return loaded ? loaded.value() : ui::Font();
  }();
  static ui::Screen screen(&font);
  static bool drawn = false;
  if (!drawn) {
    ui::Console console(screen);
    ui::Toolkit kit(console);
    core::ProgramState state(kit);
    state.firstCurve = testing_support::RoomCurve(45.0f, 78.0f);
    state.secondCurve = testing_support::RoomCurve(35.0f, 78.0f);
    plot::RedrawGraph(state);
    drawn = true;
  }
  return screen;
}

void BM_PagePng(benchmark::State& bench) {
  const ui::Screen& screen = GraphScreen();
  const int width = static_cast<int>(bench.range(0));
  encode::PagePngEncoder encoder;
  std::vector<uint8_t> png;
  for (auto _ : bench) {
    if (base::Status encoded = encoder.encode(screen, width, {}, png); !encoded)
      bench.SkipWithError(encoded.message().c_str());
    benchmark::DoNotOptimize(png.data());
  }
  bench.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PagePng)->Arg(640)->Arg(3200)->Unit(benchmark::kMicrosecond);

// The PDF page of rk77-batch render --format pdf at the default width.
void BM_PagePdf(benchmark::State& bench) {
  const ui::Screen& screen = GraphScreen();
  std::string pdf;
  for (auto _ : bench) {
    if (base::Status made =
            encode::MakeScreenPdf(screen, 3200 * 72.0 / 300, 2400 * 72.0 / 300, false, pdf);
        !made)
      bench.SkipWithError(made.message().c_str());
    benchmark::DoNotOptimize(pdf.data());
  }
  bench.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PagePdf)->Unit(benchmark::kMicrosecond);

}  // namespace
