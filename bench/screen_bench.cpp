// One screen's worth of drawing: a cleared screen, every text cell written and 100
// full-width dotted lines, as a graph page with its tables would draw.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/font.h"
#include "ui/screen.h"

namespace {

void BM_ScreenClearTextAndLines(benchmark::State& state) {
  ui::Font font;
  ui::Screen screen(&font);
  std::string row(ui::kScreenColumns, 'x');
  for (int i = 0; i < ui::kScreenColumns; ++i) row[i] = static_cast<char>('A' + i % 26);
  for (auto _ : state) {
    screen.clear();
    for (int r = 1; r <= ui::kScreenRows; ++r) screen.drawText(1, r, row);  // 2,000 cells
    for (int i = 0; i < 100; ++i) {
      double y = 2 * i;
      screen.drawLine({0, y}, {ui::kScreenWidth - 1, y}, 1, 0x8888);
    }
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenClearTextAndLines)->Unit(benchmark::kMicrosecond);

}  // namespace
