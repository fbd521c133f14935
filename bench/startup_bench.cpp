// Start-up to the first menu-bar poll: font loading, start-up steps, the menu bar.

#include <benchmark/benchmark.h>

#include <variant>

#include "shell/commands.h"
#include "ui/console.h"
#include "ui/font.h"
#include "ui/toolkit.h"

namespace {

// Ends the run the first time the program waits for input.
class StopAtFirstWait : public ui::Backend {
 public:
  void waitForInput(ui::Console&, std::optional<std::chrono::milliseconds>) override {
    throw ui::EndOfRun{3, false};
  }
  void setPointerVisible(bool) override {}
  void warpPointer(int, int) override {}
};

void BM_StartUpToFirstMenuPoll(benchmark::State& run) {
  for (auto _ : run) {
    auto loaded = ui::LoadPsfFont("/usr/share/consolefonts/Uni2-VGA8.psf.gz");
    if (!loaded) {
      run.SkipWithError("font not installed");
      return;
    }
    ui::Font font = loaded.value();
    ui::Screen screen(&font);
    ui::Console console(screen);
    StopAtFirstWait backend;
    console.setBackend(&backend);
    ui::Toolkit kit(console);
    core::ProgramState state(kit);
    try {
      shell::RunMainProgram(state);
    } catch (const ui::EndOfRun&) {
    }
    benchmark::DoNotOptimize(screen.version());
  }
}
BENCHMARK(BM_StartUpToFirstMenuPoll)->Unit(benchmark::kMillisecond);

}  // namespace
