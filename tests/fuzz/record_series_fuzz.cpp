// A record file as a time series, on any bytes: the series, the statistics of a
// stretch named by the first bytes (the overall level and one band), the average
// spectra and the Time History page with its cursor. Whatever the bytes, the
// statistics are ordered (Lmin <= L90 <= L50 <= L10 <= Lmax, Leq between Lmin and
// Lmax) and the frames of the stretch are all accounted for.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "history/record_series.h"
#include "history/time_history_page.h"
#include "ui/screen.h"

namespace {

void CheckOrdered(const history::LevelStatistics& s, history::FrameRange range) {
  FUZZ_EXPECT(s.lmin <= s.l90 && s.l90 <= s.l50 && s.l50 <= s.l10 && s.l10 <= s.lmax);
  FUZZ_EXPECT(s.leq >= s.lmin - 1e-6 && s.leq <= s.lmax + 1e-6);
  FUZZ_EXPECT(s.frames > 0 && s.frames + s.inactive + s.empty == range.last - range.first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  history::Outcome<history::RecordSeries> read = history::ReadRecordSeries(bytes);
  if (!read.ok()) return 0;
  const history::RecordSeries& series = read.value();
  // The stretch and the band from bytes 2 to 6 of the header, which the file leaves
  // unused.
  auto at = [&](size_t i) { return i < size ? data[i] : uint8_t{0}; };
  history::FrameRange range{at(2) % (series.frameCount + 2), at(3) % (series.frameCount + 2)};
  const int band = at(4) % (core::kBandCount + 1);
  (void)history::UsableRange(series, range);
  for (int quantity : {0, band}) {
    history::Outcome<history::LevelStatistics> s = history::Statistics(series, range, quantity);
    if (s.ok()) CheckOrdered(s.value(), range);
  }
  history::Outcome<history::AverageSpectra> spectra =
      history::AverageSpectraOf(series, range, "FUZZ.REC");
  if (spectra.ok()) FUZZ_EXPECT(spectra.value().leq.isActive());

  history::Outcome<history::LevelStatistics> overall = history::Statistics(series, range, 0);
  if (overall.ok()) {
    history::TimeHistoryLayout page =
        history::LayOutTimeHistory(series, range, 0, overall.value(), "FUZZ.REC");
    ui::Screen screen;
    history::PaintTimeHistory(page, range.first + at(5) % page.frameCount(), screen);
  }
  return 0;
}
