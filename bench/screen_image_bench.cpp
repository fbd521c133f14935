// What a trace or a shot costs at a wait for input: the window backend checks the
// trace every ~20 ms, so an unchanged screen must cost next to nothing, and a shot
// (PNG and text dump) must stay well under a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "encode/screen_image.h"
#include "platform/image_files.h"
#include "platform/trace.h"
#include "ui/font.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;

void FillScreen(ui::Screen& screen) {
  std::string row(ui::kScreenColumns, ' ');
  for (int i = 0; i < ui::kScreenColumns; ++i) row[i] = static_cast<char>(0xB0 + i % 48);
  for (int r = 1; r <= ui::kScreenRows; ++r) screen.drawText(1, r, row);
}

fs::path BenchFolder() {
  fs::path dir = fs::temp_directory_path() / ("rk77-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

void BM_ScreenShotPngAndText(benchmark::State& state) {
  ui::Font font;
  ui::Screen screen(&font);
  FillScreen(screen);
  fs::path dir = BenchFolder();
  for (auto _ : state) {
    if (base::Status written = platform::WriteScreenShot(screen, dir.string(), "shot"); !written)
      state.SkipWithError(written.message().c_str());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ScreenShotPngAndText)->Unit(benchmark::kMillisecond);

// A screen rewritten with the same contents: the trace compares and writes nothing.
void BM_TraceUnchangedScreen(benchmark::State& state) {
  ui::Font font;
  ui::Screen screen(&font);
  FillScreen(screen);
  fs::path dir = BenchFolder();
  platform::ScreenTrace trace(dir.string());
  trace.atWait(screen);
  for (auto _ : state) {
    screen.drawText(1, 1, "\xB0");
    trace.atWait(screen);
  }
  if (trace.written() != 1) state.SkipWithError("the trace wrote an unchanged screen");
  fs::remove_all(dir);
}
BENCHMARK(BM_TraceUnchangedScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
