// The CSV band data reader on any bytes: it refuses or reads, and what it reads holds
// together: rows in order, every level a finite level within bounds, the curve's bands
// the band set's, and each bad row named by a line of the text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "input/band_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = input::ReadBandCsv(text);
  if (auto* why = std::get_if<std::string>(&result)) {
    FUZZ_EXPECT(!why->empty());
    return 0;
  }
  const input::CsvBandData& read = std::get<input::CsvBandData>(result);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r'));
  int lastRow = 0;
  for (const input::CsvCurve& curve : read.curves) {
    FUZZ_EXPECT(curve.row > lastRow);
    lastRow = curve.row;
    FUZZ_EXPECT(curve.line >= 2 && curve.line <= lines);
    FUZZ_EXPECT(curve.slot.isActive());
    bool any = false;
    for (int i = 0; i < input::kCsvBandCount; ++i) {
      if (!curve.bands.has(i)) continue;
      float level = curve.bands.level[static_cast<size_t>(i)];
      FUZZ_EXPECT(std::isfinite(level) && level != 0 &&
                  std::fabs(level) <= input::kLargestCsvLevel);
      any = true;
    }
    FUZZ_EXPECT(any);
    for (int band = 1; band <= core::kBandCount; ++band) {
      float level = curve.slot.levels[static_cast<size_t>(band)];
      int index = band + input::kCsvIndexOfCurveBand1 - 1;
      FUZZ_EXPECT(level == 0 || level == curve.bands.level[static_cast<size_t>(index)]);
      FUZZ_EXPECT(level <= curve.slot.header.maxLevel);
    }
  }
  lastRow = 0;
  for (const input::CsvBadRow& bad : read.badRows) {
    FUZZ_EXPECT(bad.row > lastRow && !bad.reason.empty());
    lastRow = bad.row;
    FUZZ_EXPECT(bad.line >= 1 && bad.line <= lines);
  }
  return 0;
}
