// The graph page is redrawn whole for every change: frame, grid, two curves, the
// scales, the title block and the labels. Timed as the window redraws it, as its two
// steps (layout, screen painter), and as the batch tool draws a page with no state.
#include <benchmark/benchmark.h>

#include <variant>

#include "batch/page_render.h"
#include "core/program_state.h"
#include "plot/plot_page.h"
#include "plot/report_painter.h"
#include "support/room_curve.h"
#include "ui/console.h"
#include "ui/font.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

void FillPage(core::ProgramState& state) {
  state.parameters.companyName1 = "Acme Acoustics";
  state.parameters.companyName2 = "Lab 2";
  state.firstCurve = testing_support::RoomCurve(45.0f, 78.0f);
  state.secondCurve = testing_support::RoomCurve(35.0f, 78.0f);
  state.graphInfo.labelCount = 2;
  state.labels[1] = {" Fan noise ", 40, 8};
  state.labels[2] = {" Window ", 60, 14};
}

void BM_DrawPlotPage(benchmark::State& bench) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  FillPage(state);
  for (auto _ : bench) {
    plot::RedrawGraph(state);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK(BM_DrawPlotPage)->Unit(benchmark::kMicrosecond);

void BM_LayOutPage(benchmark::State& bench) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  FillPage(state);
  plot::PageInput input = plot::PageInputOf(state);
  for (auto _ : bench) {
    plot::PageLayout page = plot::LayOutPage(input);
    benchmark::DoNotOptimize(page.curves.data());
  }
}
BENCHMARK(BM_LayOutPage)->Unit(benchmark::kMicrosecond);

void BM_PaintScreen(benchmark::State& bench) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  FillPage(state);
  const plot::PageLayout page = plot::LayOutPage(plot::PageInputOf(state));
  for (auto _ : bench) {
    plot::PaintScreen(page, screen);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

// The batch tool's page: a curve, a second curve and a label, in the console font.
void BM_BatchDrawPage(benchmark::State& bench) {
  auto loaded = ui::LoadPsfFont("/usr/share/consolefonts/Uni2-VGA8.psf.gz");
  const ui::Font font = loaded ? loaded.value() : ui::Font();
  batch::GraphPage page;
  page.first = testing_support::RoomCurve(45.0f, 78.0f);
  page.second = testing_support::RoomCurve(35.0f, 78.0f);
  page.info.labelCount = 1;
  page.labels[1] = {" Fan noise ", 40, 8};
  core::Parameters parameters;
  parameters.companyName1 = "Acme Acoustics";
  for (auto _ : bench) {
    const ui::Screen& screen = batch::DrawPage(page, parameters, font);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK(BM_BatchDrawPage)->Unit(benchmark::kMicrosecond);

// The report figure of the same page (two curves, NC family), as a 1600 x 1200 PNG and
// as a PDF; bench/report_bench.sh sets these beside matplotlib.
void ReportFigure(benchmark::State& bench, core::FigureFormat format) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  FillPage(state);
  state.graphInfo.graphMode = core::kModeNc;
  const plot::PageLayout page = plot::LayOutPage(plot::PageInputOf(state));
  size_t bytes = 0;
  for (auto _ : bench) {
    core::Outcome<std::string> figure = plot::MakeReportFigure(page, format, 1600);
    bytes = figure ? figure.value().size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}
void BM_ReportFigurePng(benchmark::State& bench) {
  ReportFigure(bench, core::FigureFormat::kPng);
}
void BM_ReportFigurePdf(benchmark::State& bench) {
  ReportFigure(bench, core::FigureFormat::kPdf);
}
BENCHMARK(BM_ReportFigurePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportFigurePdf)->Unit(benchmark::kMillisecond);

}  // namespace
