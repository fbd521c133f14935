// The window's pictures: a present's copy of the screen into the window's texture
// (one pass over the pixels, against the former pixel-by-pixel shownPixel), and the
// figure view at 1920 x 1440: drawn afresh, and with only the band cursor moved.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl_backend.h"
#include "plot/figure_view.h"
#include "plot/page_layout.h"
#include "plot/screen_painter.h"
#include "plot/screen_readout.h"
#include "ui/screen.h"

namespace {

ui::Screen BusyScreen() {
  ui::Screen screen;
  for (int y = 0; y < ui::kScreenHeight; y += 3)
    screen.drawLine({0, static_cast<double>(y)}, {639, static_cast<double>(199 - y)}, 1);
  screen.setCursor({true, 40, 12, false});
  return screen;
}

// What a present did before: every pixel through Screen::shownPixel.
void BM_PresentCopyPixelByPixel(benchmark::State& run) {
  ui::Screen screen = BusyScreen();
  std::vector<uint32_t> texture(ui::kScreenWidth * ui::kScreenHeight);
  for (auto _ : run) {
    for (int y = 0; y < ui::kScreenHeight; ++y)
      for (int x = 0; x < ui::kScreenWidth; ++x)
        texture[y * ui::kScreenWidth + x] = screen.shownPixel(x, y) ? 0xFFC0C0C0u : 0xFF000000u;
    benchmark::DoNotOptimize(texture.data());
  }
}
BENCHMARK(BM_PresentCopyPixelByPixel)->Unit(benchmark::kMicrosecond);

void BM_PresentCopyStraight(benchmark::State& run) {
  ui::Screen screen = BusyScreen();
  std::vector<uint32_t> texture(ui::kScreenWidth * ui::kScreenHeight);
  for (auto _ : run) {
    platform::CopyScreenPixels(screen, texture.data(), ui::kScreenWidth * 4);
    benchmark::DoNotOptimize(texture.data());
  }
}
BENCHMARK(BM_PresentCopyStraight)->Unit(benchmark::kMicrosecond);

plot::PageLayout NcPage(int curves) {
  plot::PageInput input;
  input.mode = core::kModeNc;
  input.first.header.active = core::kTrue;
  input.first.header.fileName = "OFFICE.MEM";
  for (int band = 1; band <= core::kBandCount; ++band)
    input.first.levels[static_cast<size_t>(band)] = 60.0f - static_cast<float>(band);
  input.first.header.maxLevel = 59;
  plot::PageLayout page = plot::LayOutPage(input);
  for (int k = 1; k < curves; ++k) {
    core::CurveSlot slot = input.first;
    for (float& level : slot.levels) level += static_cast<float>(3 * k);
    plot::AddViewCurve(page, slot);
  }
  return page;
}

constexpr int kWidth = 1920, kHeight = 1440;

// A new figure each time: what a resize or a new page costs.
void BM_FigureViewDrawn(benchmark::State& run) {
  plot::PageLayout page = NcPage(static_cast<int>(run.range(0)));
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : run) {
    plot::FigureView(page, 17).paint(pixels.data(), kWidth, kHeight, kWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FigureViewDrawn)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The cursor moved a band: the kept figure, the cursor and the read-out.
void BM_FigureViewCursorMoved(benchmark::State& run) {
  plot::PageLayout page = NcPage(static_cast<int>(run.range(0)));
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  auto figure = std::make_shared<plot::FigureView>(page, 17);
  figure->paint(pixels.data(), kWidth, kHeight, kWidth * 4);
  int band = 1;
  for (auto _ : run) {
    band = band % core::kBandCount + 1;
    figure = figure->withBand(band);
    figure->paint(pixels.data(), kWidth, kHeight, kWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FigureViewCursorMoved)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The pointer moved a band on the screen look: the page given back, the mark and the
// read-out drawn, and the screen copied for the present.
void BM_ScreenCursorMoved(benchmark::State& run) {
  plot::PageLayout page = NcPage(1);
  ui::Screen screen;
  plot::PaintScreen(page, screen);
  plot::ScreenCursor cursor(screen);
  std::vector<uint32_t> pixels(static_cast<size_t>(ui::kScreenWidth) * ui::kScreenHeight);
  int band = 1;
  for (auto _ : run) {
    band = band % core::kBandCount + 1;
    cursor.show(page, band);
    platform::CopyScreenPixels(screen, pixels.data(), ui::kScreenWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ScreenCursorMoved)->Unit(benchmark::kMicrosecond);

}  // namespace
