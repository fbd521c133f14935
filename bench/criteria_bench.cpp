// Rating a curve in each family and by each method of rate --method, one NIC fit, a
// criteria page redraw and the table lines of Show and Print Tabular.
#include <benchmark/benchmark.h>

#include "core/program_state.h"
#include "criteria/nic.h"
#include "criteria/noise_criteria.h"
#include "criteria/rating_methods.h"
#include "plot/plot_page.h"
#include "reports/tabular_data.h"
#include "support/room_curve.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

// A loud room rates near the top of each family, so most curves are tried.
void BM_RateCriteria(benchmark::State& bench) {
  const int mode = static_cast<int>(bench.range(0));
  core::CurveSlot room = testing_support::RoomCurve(60.0f, 84.0f);
  for (auto _ : bench) benchmark::DoNotOptimize(criteria::RateCriteria(mode, room.levels));
}
BENCHMARK(BM_RateCriteria)
    ->ArgName("mode")
    ->Arg(core::kModePnc)
    ->Arg(core::kModeNc)
    ->Arg(core::kModeNr);

// A partition of about 45 dB: the contour comes down 45 steps before it fits.
void BM_ComputeNic(benchmark::State& bench) {
  core::CurveSlot send = testing_support::RoomCurve(95.0f, 119.0f);
  core::CurveSlot receive = testing_support::RoomCurve(50.0f, 74.0f);
  for (auto _ : bench) benchmark::DoNotOptimize(criteria::ComputeNic(send, receive, 0));
}
BENCHMARK(BM_ComputeNic);

void BM_CriteriaPageRedraw(benchmark::State& bench) {
  ui::Screen screen;
  ui::Console console(screen);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  state.firstCurve = testing_support::RoomCurve(45.0f, 78.0f);
  state.secondCurve = testing_support::RoomCurve(5.0f, 38.0f);  // the NIC's receive room
  state.graphInfo.graphMode = static_cast<int16_t>(bench.range(0));
  for (auto _ : bench) {
    plot::RedrawGraph(state);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK(BM_CriteriaPageRedraw)
    ->ArgName("mode")
    ->Arg(core::kModePnc)
    ->Arg(core::kModeNc)
    ->Arg(core::kModeNr)
    ->Arg(core::kModeNic)
    ->Unit(benchmark::kMicrosecond);

// The band data the rating methods read, once a curve: weighting removed, bands placed.
void BM_SpectrumOfCurve(benchmark::State& bench) {
  core::CurveSlot room = testing_support::RoomCurve(45.0f, 78.0f);
  room.header.filterWeighting = "A-wt";
  for (auto _ : bench) benchmark::DoNotOptimize(criteria::SpectrumOfCurve(room));
}
BENCHMARK(BM_SpectrumOfCurve);

// Each method of rate --method on one curve, figures and their texts included; the
// insulation methods on a partition's difference.
void BM_RateMethod(benchmark::State& bench) {
  const auto methods = criteria::CurveMethods();
  const auto pair = criteria::DifferenceMethods();
  const size_t index = static_cast<size_t>(bench.range(0));
  const bool difference = index >= methods.size();
  const criteria::MethodInfo& method = difference ? pair[index - methods.size()] : methods[index];
  core::CurveSlot room = testing_support::RoomCurve(45.0f, 78.0f);
  criteria::BandSpectrum spectrum = criteria::SpectrumOfCurve(room);
  if (difference)
    spectrum = criteria::DifferenceOf(
        criteria::SpectrumOfCurve(testing_support::RoomCurve(95.0f, 119.0f)), spectrum);
  bench.SetLabel(std::string(method.name) + (difference ? " (nic)" : ""));
  for (auto _ : bench) benchmark::DoNotOptimize(criteria::RatingOf(method.method, room, spectrum));
}
BENCHMARK(BM_RateMethod)->DenseRange(0, 15);

void BM_TableLines(benchmark::State& bench) {
  core::CurveSlot room = testing_support::RoomCurve(45.0f, 78.0f);
  for (auto _ : bench) benchmark::DoNotOptimize(reports::CurveTableLines(room.header, room.levels));
}
BENCHMARK(BM_TableLines)->Unit(benchmark::kMicrosecond);

}  // namespace
