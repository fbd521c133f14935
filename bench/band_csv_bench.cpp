// Reading CSV band data: a wide file of 1,000 rows of 30 thirds, and the same curves
// in the long form (30,000 records), as a meter's export or the batch tool's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "input/band_csv.h"

namespace {

std::string WideCsv(int rows) {
  std::string text = "file,index,weighting,date,time,note";
  for (int i = 4; i < input::kCsvBandCount; ++i) text += "," + std::string(input::csvBandNames[i]);
  text += "\r\n";
  char level[16];
  for (int row = 0; row < rows; ++row) {
    text += "ROOM.MBK," + std::to_string(row) + ",Flat,08/15/94,13:05:09,\"Position " +
            std::to_string(row) + ", east\"";
    for (int band = 0; band < 30; ++band) {
      std::snprintf(level, sizeof level, ",%.1f", 70.0 - band + (row % 7) * 0.3);
      text += level;
    }
    text += "\r\n";
  }
  return text;
}

std::string LongCsv(int rows) {
  std::string text = "file,index,band_hz,level_db,weighting,date,time\r\n";
  char record[96];
  for (int row = 0; row < rows; ++row)
    for (int band = 0; band < 30; ++band) {
      std::snprintf(record, sizeof record, "ROOM.MBK,%d,%s,%.1f,Flat,08/15/94,13:05:09\r\n", row,
                    std::string(input::csvBandNames[band + 4]).c_str(), 70.0 - band);
      text += record;
    }
  return text;
}

void Read(benchmark::State& state, const std::string& text, int rows) {
  for (auto _ : state) {
    auto read = input::ReadBandCsv(text);
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * rows);  // curves
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ReadWideCsv(benchmark::State& state) {
  Read(state, WideCsv(1000), 1000);
}
BENCHMARK(BM_ReadWideCsv)->Unit(benchmark::kMillisecond);

void BM_ReadLongCsv(benchmark::State& state) {
  Read(state, LongCsv(1000), 1000);
}
BENCHMARK(BM_ReadLongCsv)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A meter's logged spectra: a preamble, then a row a second of the time, two overall
// levels and the 34 thirds 10 Hz to 20 kHz of one quantity (37 columns).
std::string LoggedSpectra(int rows) {
  std::string text =
      "Logged spectra\r\nDevice: SLM 1\r\nSerial: 12345\r\nCalibrated: 2024-02-28\r\n\r\n"
      "Date & time,LAeq,LAFmax";
  for (int i = 0; i < input::kCsvBandCount; ++i)
    text += ",LZeq " + std::string(input::csvBandNames[i]) + "Hz";
  text += "\r\n";
  char field[64];
  for (int row = 0; row < rows; ++row) {
    std::snprintf(field, sizeof field, "2024-03-01 %02d:%02d:%02d,%.1f,%.1f", 8 + row / 3600,
                  row / 60 % 60, row % 60, 55 + (row % 7) * 0.1, 65 + (row % 5) * 0.1);
    text += field;
    for (int band = 0; band < input::kCsvBandCount; ++band) {
      std::snprintf(field, sizeof field, ",%.1f", 60 - band * 0.5 + (row % 11) * 0.1);
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

// Counts the curves as they come, as a command that streams them does before its work.
class Count final : public input::CsvSink {
 public:
  bool curve(input::CsvCurve&& curve) override {
    benchmark::DoNotOptimize(curve.slot.levels[17]);
    ++curves;
    return true;
  }
  bool badRow(input::CsvBadRow&&) override { return true; }
  int curves = 0;
};

// The 100,000 rows of bench/meter_csv_bench.sh, read as info, rate and export read them.
void BM_ReadLoggedSpectra(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  static const std::string text = LoggedSpectra(rows);  // made once for every run
  for (auto _ : state) {
    Count count;
    auto table = input::ReadBandCsv(text, {}, count);
    benchmark::DoNotOptimize(table);
    if (count.curves != rows) state.SkipWithError("rows lost");
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadLoggedSpectra)->Arg(100000)->Unit(benchmark::kMillisecond);

// The text in pieces of 1 MiB, as the commands read a file (held in memory here, so
// that the figure is the reading's alone).
class Pieces final : public input::CsvMore {
 public:
  explicit Pieces(std::string_view text) : text_(text) {}
  bool append(std::string& buffer) override {
    if (text_.empty()) return false;
    const size_t n = std::min(text_.size(), size_t{1} << 20);
    buffer.append(text_.substr(0, n));
    text_.remove_prefix(n);
    return true;
  }

 private:
  std::string_view text_;
};

// The same rows read piece by piece, as info, rate and export stream a file.
void BM_ReadLoggedSpectraInPieces(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  static const std::string text = LoggedSpectra(rows);
  for (auto _ : state) {
    Count count;
    Pieces pieces(text);
    auto table = input::ReadBandCsv(pieces, {}, count);
    benchmark::DoNotOptimize(table);
    if (count.curves != rows) state.SkipWithError("rows lost");
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadLoggedSpectraInPieces)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
