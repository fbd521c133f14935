// The cost of writing one output file whole, as the batch tool writes a page: through
// an unnamed temporary linked into place, against the named temporary and rename that
// file systems without unnamed files get (and that every page paid before).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/output_file.h"

namespace {

// Args: 1 unnamed temporary, 0 named; 1 an older file is replaced, 0 each file is new.
void BM_WriteOutputFile(benchmark::State& state) {
  const bool unnamed = state.range(0) != 0, replacing = state.range(1) != 0;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rk77-bench-out-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::AllowUnnamedTemporaries(unnamed);
  const std::string page(20000, 'x');  // about a 640 x 480 page picture
  size_t n = 0;
  for (auto _ : state) {
    std::string path =
        (dir / ("PAGE-" + std::to_string(replacing ? 0 : n++ % 1000) + ".png")).string();
    if (!replacing && n % 1000 == 0) {
      state.PauseTiming();
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      state.ResumeTiming();
    }
    if (base::Status written = platform::ReplaceFileContents(path, page); !written)
      state.SkipWithError(written.message().c_str());
  }
  platform::AllowUnnamedTemporaries(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteOutputFile)
    ->ArgNames({"unnamed", "replacing"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// The floor under every new page: the kernel's work to create, fill and close a new
// file under its final name (a crash can leave it half written, which is why the
// program never writes a page this way).
void BM_CreateFileInPlace(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rk77-bench-floor-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string page(20000, 'x');
  size_t n = 0;
  for (auto _ : state) {
    if (++n % 1000 == 0) {
      state.PauseTiming();
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      state.ResumeTiming();
    }
    std::string path = (dir / ("PAGE-" + std::to_string(n % 1000) + ".png")).string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()))
      state.SkipWithError("cannot write");
    if (fd >= 0) ::close(fd);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CreateFileInPlace)->Unit(benchmark::kMicrosecond);

}  // namespace
