/*
 * Reads a record file and reduces a stretch of its frames to one entry of levels, statistics and
 * timing. SeriesEntryOf takes the statistics from AverageSpectraOf but builds the list of levels
 * itself, over the same range. When the reading or the averaging fails, its message is passed on
 * and no entry is made.
 */
#include "batch/record_entry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "batch/curve_lines.h"
#include "batch/history_command.h"
#include "batch/name_text.h"
#include "core/file_kind.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {

bool IsRecordStretch(const InputName& input) {
  return !input.index && core::KindOfPath(input.path) == core::FileKind::kRecord;
}

core::Outcome<reports::RecordSeriesEntry> SeriesEntryOf(const InputName& input,
                                                        const SeriesTiming& timing) {
  core::Outcome<history::RecordSeries> read = ReadSeriesFile(input.path);
  if (!read.ok()) return core::Failure{read.message()};
  const history::RecordSeries& series = read.value();
  // A file without frames gives the range 1 to 1, not the backward 1 to 0.
  const history::FrameRange range =
      input.frames.value_or(history::FrameRange{1, std::max(1, series.framesHeld())});
  core::Outcome<history::AverageSpectra> spectra =
      history::AverageSpectraOf(series, range, ui::Trim(input.path));
  if (!spectra.ok()) return core::Failure{spectra.message()};
  const history::LevelStatistics& st = spectra.value().overall;

  reports::RecordSeriesEntry entry;
  entry.fileName = NameText(std::filesystem::path(input.path).filename().string());
  entry.first = range.first;
  entry.last = range.last;
  entry.levels.reserve(static_cast<size_t>(range.last - range.first + 1));
  for (int frame = range.first; frame <= range.last; ++frame) {
    // Frames count from 1 but the vector from 0, so the range must lie within the frames held.
    const history::SeriesFrame& f = series.frames[static_cast<size_t>(frame - 1)];
    const int32_t tenths = history::TenthsOfLevel(f.overall);
    // A frame without a level still gets its place, as NaN, so that entry i stays frame first + i.
    // 653 tenths become 65.3.
    entry.levels.push_back(f.active && tenths != history::kNoLevel
                               ? static_cast<float>(tenths / 10.0)
                               : std::numeric_limits<float>::quiet_NaN());
  }
  entry.statistics = {st.leq, st.lmax, st.lmin, st.l10, st.l50, st.l90, st.frames, st.inactive};
  const std::string_view weighting = spectra.value().leq.header.splWeighting.view();
  // A text that begins with neither A nor C, an empty one included, is given as Z.
  entry.weighting = weighting.starts_with("A") ? "A" : weighting.starts_with("C") ? "C" : "Z";
  entry.interval = timing.interval;
  entry.start = timing.start;
  entry.startDate = timing.startDate;
  return entry;
}

}  // namespace batch
