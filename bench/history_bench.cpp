// Record files as time series: a file of 32767 frames (the most the format counts)
// read once, decoded, its statistics and per-band spectra, and the Time History page
// drawn again for a moved cursor.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curves/memory_record.h"
#include "history/record_series.h"
#include "history/time_history_page.h"
#include "platform/regular_file.h"
#include "ui/screen.h"

namespace {

constexpr int kFrames = 32767;

// A long recording: levels wander over some 30 dB, every 97th frame missed.
std::vector<uint8_t> LongRecordFile() {
  std::vector<uint8_t> bytes;
  auto append = [&](const auto& record) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  };
  append(curves::WriteRecordFileHeader(kFrames));
  uint32_t noise = 12345;
  for (int frame = 1; frame <= kFrames; ++frame) {
    curves::Measurement m;
    if (frame % 97 != 0) {
      noise = noise * 1103515245u + 12345u;
      int swing = static_cast<int>((noise >> 16) % 300);
      m.rangeByte = 6;
      m.statusByte = 0xD6;
      m.overallWord = static_cast<uint16_t>(curves::kOverallLevelOffset + 550 + swing);
      for (int band = 0; band < core::kBandCount; ++band)
        m.bandWords[static_cast<size_t>(band)] = static_cast<int16_t>(swing - 150 - 8 * band);
    }
    append(curves::WriteFrameRecord(m));
  }
  return bytes;
}

class LongFile {
 public:
  LongFile() {
    path_ = std::filesystem::temp_directory_path() /
            ("rk77-history-bench-" + std::to_string(getpid()) + ".REC");
    bytes_ = LongRecordFile();
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes_.data()),
               static_cast<std::streamsize>(bytes_.size()));
  }
  ~LongFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::vector<uint8_t> bytes_;
};

const LongFile& File() {
  static LongFile file;
  return file;
}

std::string ReadOnce() {
  return platform::ReadRegularFile(File().path(), 4u << 20).value();
}

history::RecordSeries Decode(const std::string& bytes) {
  return history::ReadRecordSeries(
             std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
      .value();
}

// The yardstick: the file read once, as every command that takes it must.
void BM_HistoryReadFileOnce(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce());
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HistoryReadFileOnce)->Unit(benchmark::kMillisecond);

// Read and decode every frame into levels.
void BM_HistoryReadAndDecode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decode(ReadOnce()));
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HistoryReadAndDecode)->Unit(benchmark::kMillisecond);

// What `history --band` and Average Frames do: read, decode, the overall level's
// and one band's statistics, and the Leq and L90 spectra of all 30 bands.
void BM_HistoryStatisticsAndSpectra(benchmark::State& state) {
  for (auto _ : state) {
    history::RecordSeries series = Decode(ReadOnce());
    const history::FrameRange all = history::WholeSeries(series);
    benchmark::DoNotOptimize(history::Statistics(series, all, 0));
    benchmark::DoNotOptimize(history::Statistics(series, all, 17));
    benchmark::DoNotOptimize(history::AverageSpectraOf(series, all, "LONG.REC"));
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HistoryStatisticsAndSpectra)->Unit(benchmark::kMillisecond);

// The same figures from a series already decoded.
void BM_HistoryStatisticsOnly(benchmark::State& state) {
  history::RecordSeries series = Decode(ReadOnce());
  const history::FrameRange all = history::WholeSeries(series);
  for (auto _ : state) {
    benchmark::DoNotOptimize(history::Statistics(series, all, 0));
    benchmark::DoNotOptimize(history::AverageSpectraOf(series, all, "LONG.REC"));
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HistoryStatisticsOnly)->Unit(benchmark::kMillisecond);

// The page laid out once for the file (on opening it).
void BM_TimeHistoryLayout(benchmark::State& state) {
  history::RecordSeries series = Decode(ReadOnce());
  const history::FrameRange all = history::WholeSeries(series);
  history::LevelStatistics statistics = history::Statistics(series, all, 0).value();
  for (auto _ : state)
    benchmark::DoNotOptimize(history::LayOutTimeHistory(series, all, 0, statistics, "LONG.REC"));
}
BENCHMARK(BM_TimeHistoryLayout)->Unit(benchmark::kMicrosecond);

// The page drawn again after a cursor key, over all 32767 frames.
void BM_TimeHistoryRedraw(benchmark::State& state) {
  history::RecordSeries series = Decode(ReadOnce());
  const history::FrameRange all = history::WholeSeries(series);
  history::LevelStatistics statistics = history::Statistics(series, all, 0).value();
  history::TimeHistoryLayout page =
      history::LayOutTimeHistory(series, all, 0, statistics, "LONG.REC");
  ui::Screen screen;
  int cursor = 1;
  for (auto _ : state) {
    cursor = cursor % kFrames + 1;
    history::PaintTimeHistory(page, cursor, screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TimeHistoryRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
