// Graph files written and read (the bytes, and a save through the disk), and the
// spreadsheet translation of a 20-memory bank.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "curves/memory_record.h"
#include "graphfile/graph_file_format.h"
#include "platform/dos_files.h"
#include "reports/lotus_export.h"
#include "support/program_rig.h"
#include "support/room_curve.h"
#include "ui/keys.h"

namespace {

// A criteria graph with two curves, comments and all ten labels at their longest.
graphfile::GraphFileContents FullGraph() {
  graphfile::GraphFileContents g;
  g.graphInfo.graphId = "ROOM13";
  g.graphInfo.graphMode = core::kModeNc;
  g.graphInfo.labelCount = core::kMaxLabels;
  g.graphInfo.notes[0] = "Office, north wall";
  g.firstCurve = testing_support::RoomCurve(40.0f, 64.0f);
  g.secondCurve = testing_support::RoomCurve(30.0f, 54.0f);
  for (int i = 1; i <= core::kMaxLabels; ++i) {
    g.labels[static_cast<size_t>(i)] = {" " + std::string(60, static_cast<char>('a' + i)) + " ",
                                        static_cast<int16_t>(10 + i), static_cast<int16_t>(i)};
  }
  return g;
}

void BM_WriteGraphFile(benchmark::State& state) {
  const graphfile::GraphFileContents g = FullGraph();
  for (auto _ : state) benchmark::DoNotOptimize(graphfile::WriteGraphFile(g));
}
BENCHMARK(BM_WriteGraphFile);

void BM_ReadGraphFile(benchmark::State& state) {
  const std::vector<uint8_t> bytes = graphfile::WriteGraphFile(FullGraph());
  for (auto _ : state) benchmark::DoNotOptimize(graphfile::ReadGraphFile(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadGraphFile);

// What Save Plot does after the questions: the bytes, then a temporary file synced to
// the disk and renamed over the old one.
void BM_SaveGraphFileToDisk(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rk77-bench-grf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "ROOM13.GRF").string();
  const graphfile::GraphFileContents g = FullGraph();
  for (auto _ : state) {
    std::vector<uint8_t> bytes = graphfile::WriteGraphFile(g);
    base::Status written = platform::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) state.SkipWithError(written.message().c_str());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveGraphFileToDisk)->Unit(benchmark::kMicrosecond);

// The whole Translate data to LOTUS command on a bank of 20 active memories: the file
// chooser, 20 memory reads, the lines and the written file.
void BM_TranslateBank(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rk77-bench-prn-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream bank(dir / "SITE.MBK", std::ios::binary);
    for (int m = 0; m < curves::kBankMemoryCount; ++m) {
      curves::MemoryRecord r;
      r.dateBcd = {0x94, 0x09, 0x14, 0x10, 0x20, static_cast<uint8_t>(m)};
      r.note = "Site survey position " + std::to_string(m) + std::string(18, ' ');
      for (int band = 0; band < core::kBandCount; ++band) {
        r.measurement.bandWords[static_cast<size_t>(band)] = static_cast<int16_t>(-10 * band - m);
      }
      r.measurement.overallWord = curves::kOverallLevelOffset + 650;
      r.measurement.statusByte = 0x40 | 0x10;
      r.measurement.rangeByte = 7;
      auto bytes = curves::WriteMemoryRecord(r);
      bank.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
  }
  core::testing::TestProgram p;
  p.state.parameters.dataDirectory = dir.string() + "/";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(dir / "SITE.PRN");
    p.backend.key(ui::kKeyEnter);  // the one file in the chooser
    state.ResumeTiming();
    reports::TranslateToLotus(p.state);
  }
  if (!std::filesystem::exists(dir / "SITE.PRN")) state.SkipWithError("no SITE.PRN written");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TranslateBank)->Unit(benchmark::kMicrosecond);

}  // namespace
