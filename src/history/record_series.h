#pragma once
// A record file as a time series: its frames decoded once, the statistics of frames A
// to B (Leq, Lmax, Lmin, L10, L50, L90) for the overall level or one band, and the
// average spectra of the stretch (the Leq and the L90 of each band) as curves.
//
// The frames hold their levels as the analyzer's curves do (a band spectrum); the
// statistics count them in tenths of a dB, the analyzer's own resolution, so that the
// percentile levels are levels that frames really had and the statistics of a long
// file come from one histogram a quantity instead of a sort.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/band_spectrum.h"
#include "core/curve_model.h"
#include "core/outcome.h"
#include "curves/memory_record.h"

namespace history {

// A result or the reason there is none, in words for the user (without the file's
// name: the caller puts it in front).
using core::Outcome;

// A trace's frame without a level, in tenths of a dB.
inline constexpr int32_t kNoLevel = std::numeric_limits<int32_t>::min();

struct SeriesFrame {
  bool active = false;
  // The frame's recorded overall level in dB; NaN for an inactive frame.
  float overall = std::numeric_limits<float>::quiet_NaN();
  // Its 30 bands 25 Hz to 20 kHz at their thirds, as the curve of the frame holds them
  // (every band its words give, also between an octave frame's octaves).
  core::BandSpectrum bands;

  // The level of the overall (band 0) or of band 1 to 30; NaN for none.
  float level(int band) const { return band == 0 ? overall : bands.at(core::ThirdOfBand(band)); }
};

// A frame's level in tenths of a dB as its decimal reads (levels of record files are
// whole tenths); kNoLevel for none.
int32_t TenthsOfLevel(float level);

struct RecordSeries {
  int frameCount = 0;  // what the header counts
  size_t fileSize = 0;
  std::vector<curves::FrameRecord> records;  // frames 1 .. the last the file holds whole
  std::vector<SeriesFrame> frames;           // the same frames, decoded

  int framesHeld() const { return static_cast<int>(frames.size()); }
};

// The record file of `bytes`: refused when shorter than its header or when the header
// counts no usable frames (0, or a count over 32767). Frames the header counts but the
// file does not hold are left out; a range that needs them is refused.
Outcome<RecordSeries> ReadRecordSeries(std::span<const uint8_t> bytes);

// Frames first to last, both included, counted from 1.
struct FrameRange {
  int first = 1;
  int last = 1;
  bool operator==(const FrameRange&) const = default;
};

// "A-B" (digits, a minus, digits); nullopt for anything else.
std::optional<FrameRange> ParseFrameRange(std::string_view text);

// "A-B" as a name or a note writes it.
std::string RangeText(FrameRange range);

// All frames the header counts.
FrameRange WholeSeries(const RecordSeries& series);

// Done when `range` can be used with `series`; else why not (reversed, outside the
// file, frames the file does not hold).
core::Status UsableRange(const RecordSeries& series, FrameRange range);

// The band index (1 to 30) of a nominal centre frequency in Hz ("1000", "31.5", "1k",
// "12.5k"); nullopt when no band has that centre.
std::optional<int> BandOfFrequency(std::string_view hz);

struct LevelStatistics {
  double leq = 0;  // energy mean
  double lmax = 0, lmin = 0;
  double l10 = 0, l50 = 0, l90 = 0;  // exceeded by at most 10, 50, 90 % of the frames
  int frames = 0;                    // frames whose level counted
  int inactive = 0;                  // inactive frames of the range, skipped
  int empty = 0;                     // active frames without a level in the band, skipped
};

// The statistics of frames `range` for the overall level (band 0) or band 1 to 30.
// Refused when the range cannot be used, when every frame of it is inactive, or when
// no frame holds a level in the band.
Outcome<LevelStatistics> Statistics(const RecordSeries& series, FrameRange range, int band);

// The level exceeded by at most `percent` % of `sortedTenths` (ascending, not empty):
// the nearest-rank rule, the level of rank ceil((100 - percent) / 100 x n).
int32_t ExceededLevel(std::span<const int32_t> sortedTenths, int percent);

struct AverageSpectra {
  core::CurveSlot leq;  // note "Leq of frames A-B"
  core::CurveSlot l90;  // note "L90 of frames A-B"
  LevelStatistics overall;
};

// The Leq and the L90 of every band over frames `range`, as curves: the header comes
// from the first active frame of the range (weightings, response, band mode) with
// `fileName`, memoryNumber A (so the graph id is formed as for a frame), the overall
// level's Leq (or L90) as the SPL, and maxLevel as a frame's. A band without a level
// in any frame stays without a value. Refused as Statistics refuses.
Outcome<AverageSpectra> AverageSpectraOf(const RecordSeries& series, FrameRange range,
                                         std::string_view fileName);

}  // namespace history
