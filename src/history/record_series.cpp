#include "history/record_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/tenths.h"
#include "curves/analyzer_files.h"
#include "ui/text.h"

namespace history {
namespace {

using curves::kFrameRecordSize;

// The levels of the counted frames in ascending order. Frame levels lie within a few
// hundred tenths of each other, so a counting sort over their span is linear; a
// damaged file with levels far apart falls back to an ordinary sort.
void SortTenths(std::vector<int32_t>& values, std::vector<uint32_t>& counts) {
  if (values.size() < 2) return;
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  const int64_t lowest = *low;
  const int64_t span = static_cast<int64_t>(*high) - lowest + 1;
  if (span > (int64_t{1} << 17) || span > 8 * static_cast<int64_t>(values.size()) + 4096) {
    std::sort(values.begin(), values.end());
    return;
  }
  counts.assign(static_cast<size_t>(span), 0);
  for (int32_t v : values) ++counts[static_cast<size_t>(v - lowest)];
  size_t out = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    for (uint32_t c = counts[k]; c > 0; --c) values[out++] = static_cast<int32_t>(lowest + k);
  }
}

// The energy mean of ascending levels in dB, summed relative to the loudest so that no
// level of a damaged file overflows; one power a distinct level.
double EnergyMean(std::span<const int32_t> sorted) {
  const int32_t loudest = sorted.back();
  double energy = 0;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    energy += static_cast<double>(j - i) * std::pow(10.0, (sorted[i] - loudest) / 100.0);
    i = j;
  }
  return loudest / 10.0 + 10.0 * std::log10(energy / static_cast<double>(sorted.size()));
}

LevelStatistics StatisticsOf(std::span<const int32_t> sorted) {
  LevelStatistics s;
  s.frames = static_cast<int>(sorted.size());
  s.leq = EnergyMean(sorted);
  s.lmin = sorted.front() / 10.0;
  s.lmax = sorted.back() / 10.0;
  s.l10 = ExceededLevel(sorted, 10) / 10.0;
  s.l50 = ExceededLevel(sorted, 50) / 10.0;
  s.l90 = ExceededLevel(sorted, 90) / 10.0;
  return s;
}

std::string BandName(int band) {
  return std::string(core::bandFrequencies[static_cast<size_t>(band)]) + " Hz";
}

// The levels of one quantity over the range; counts the inactive and the empty frames.
struct Collected {
  std::vector<int32_t> values;
  int inactive = 0;
  int empty = 0;
};

Collected Collect(const RecordSeries& series, FrameRange range, int band) {
  Collected c;
  c.values.reserve(static_cast<size_t>(range.last - range.first + 1));
  for (int frame = range.first; frame <= range.last; ++frame) {
    const SeriesFrame& f = series.frames[static_cast<size_t>(frame - 1)];
    if (!f.active) {
      ++c.inactive;
      continue;
    }
    const int32_t level = TenthsOfLevel(f.level(band));
    if (level == kNoLevel) {
      ++c.empty;
      continue;
    }
    c.values.push_back(level);
  }
  return c;
}

std::string AllInactive(FrameRange range) {
  return range.first == range.last
             ? "frame " + std::to_string(range.first) + " is not active (holds no measurement)"
             : "frames " + RangeText(range) + " are all inactive (hold no measurement)";
}

}  // namespace

Outcome<RecordSeries> ReadRecordSeries(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFrameRecordSize)
    return core::Failure{"damaged: " + std::to_string(bytes.size()) +
                         " bytes, shorter than the header of a record file (64)"};
  const int16_t count = *curves::FrameCountOfRecordFile(bytes);
  if (count <= 0)
    return core::Failure{count == 0 ? "invalid record file: it contains zero frames"
                                    : "invalid record file: frame count " +
                                          std::to_string(static_cast<uint16_t>(count))};
  RecordSeries series;
  series.frameCount = count;
  series.fileSize = bytes.size();
  const size_t held = std::min(static_cast<size_t>(count), bytes.size() / kFrameRecordSize - 1);
  series.records.reserve(held);
  series.frames.resize(held);
  core::CurveSlot decoded;
  for (size_t k = 0; k < held; ++k) {
    curves::FrameRecord record = *curves::FrameOfRecordFile(bytes, static_cast<int>(k) + 1);
    series.records.push_back(record);
    SeriesFrame& frame = series.frames[k];
    frame.active = curves::ApplyMeasurement(record, decoded).active;
    if (!frame.active) continue;
    frame.overall = decoded.header.splLevel;
    frame.bands = core::SpectrumOfLevels(decoded.levels);
    if (decoded.header.octaveData != 0) frame.bands.width = core::BandWidth::kOctave;
  }
  return series;
}

int32_t TenthsOfLevel(float level) {
  return level == level ? core::TenthsOf(level) : kNoLevel;
}

std::optional<FrameRange> ParseFrameRange(std::string_view text) {
  size_t minus = text.find('-');
  if (minus == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (digits.front() == '+' || digits.front() == '-') return std::nullopt;
    return value;
  };
  auto first = number(text.substr(0, minus));
  auto last = number(text.substr(minus + 1));
  if (!first || !last) return std::nullopt;
  return FrameRange{*first, *last};
}

std::string RangeText(FrameRange range) {
  return std::to_string(range.first) + "-" + std::to_string(range.last);
}

FrameRange WholeSeries(const RecordSeries& series) {
  return {1, series.frameCount};
}

core::Status UsableRange(const RecordSeries& series, FrameRange range) {
  const std::string frames = "frames " + RangeText(range);
  // A first frame past the end (--from 31 of 30 frames, the last taken as 30) is
  // outside the file rather than reversed.
  if (range.first < 1 || range.last > series.frameCount || range.first > series.frameCount)
    return core::Failure{frames + " are outside the file, which has frames 1 to " +
                         std::to_string(series.frameCount)};
  if (range.first > range.last)
    return core::Failure{frames + " are reversed: the first frame must not come after the last"};
  if (range.last > series.framesHeld())
    return core::Failure{"the header counts " + std::to_string(series.frameCount) +
                         " frames but the file holds " + std::to_string(series.framesHeld()) +
                         " whole (it ends at byte " + std::to_string(series.fileSize) + ")"};
  return core::Succeeded();
}

std::optional<int> BandOfFrequency(std::string_view hz) {
  const std::optional<int> third = core::ThirdOfName(hz);
  const int band = third ? *third - core::ThirdOfBand(0) : 0;
  if (band < 1 || band > core::kBandCount) return std::nullopt;
  return band;
}

int32_t ExceededLevel(std::span<const int32_t> sortedTenths, int percent) {
  const int64_t n = static_cast<int64_t>(sortedTenths.size());
  int64_t rank = ((100 - percent) * n + 99) / 100;
  rank = std::clamp<int64_t>(rank, 1, n);
  return sortedTenths[static_cast<size_t>(rank - 1)];
}

Outcome<LevelStatistics> Statistics(const RecordSeries& series, FrameRange range, int band) {
  if (core::Status usable = UsableRange(series, range); !usable)
    return core::Failure{usable.message()};
  Collected c = Collect(series, range, band);
  if (c.values.empty())
    return core::Failure{c.empty == 0 ? AllInactive(range)
                                      : "the " + BandName(band) +
                                            " band holds no level in frames " + RangeText(range)};
  std::vector<uint32_t> counts;
  SortTenths(c.values, counts);
  LevelStatistics s = StatisticsOf(c.values);
  s.inactive = c.inactive;
  s.empty = c.empty;
  return s;
}

Outcome<AverageSpectra> AverageSpectraOf(const RecordSeries& series, FrameRange range,
                                         std::string_view fileName) {
  Outcome<LevelStatistics> overall = Statistics(series, range, 0);
  if (!overall.ok()) return core::Failure{overall.message()};
  AverageSpectra spectra;
  spectra.overall = overall.value();

  // The settings of the first active frame of the range.
  core::CurveSlot base;
  for (int frame = range.first; frame <= range.last; ++frame) {
    if (series.frames[static_cast<size_t>(frame - 1)].active) {
      curves::ApplyMeasurement(series.records[static_cast<size_t>(frame - 1)], base);
      break;
    }
  }
  base.header.fileName = fileName;
  base.header.memoryNumber = static_cast<int16_t>(range.first);
  base.header.captured = "";
  base.header.dataTag = "";
  spectra.leq = base;
  spectra.l90 = base;
  spectra.leq.header.note = "Leq of frames " + RangeText(range);
  spectra.l90.header.note = "L90 of frames " + RangeText(range);
  spectra.leq.header.splLevel = static_cast<float>(spectra.overall.leq);
  spectra.l90.header.splLevel = static_cast<float>(spectra.overall.l90);
  core::BandSpectrum leq, l90;  // a band without a level in any frame has none
  std::vector<uint32_t> counts;
  for (int band = 1; band <= core::kBandCount; ++band) {
    Collected c = Collect(series, range, band);
    if (c.values.empty()) continue;
    SortTenths(c.values, counts);
    const size_t third = static_cast<size_t>(core::ThirdOfBand(band));
    leq.level[third] = static_cast<float>(EnergyMean(c.values));
    l90.level[third] = static_cast<float>(ExceededLevel(c.values, 90) / 10.0);
  }
  spectra.leq.levels = core::BandLevelsOf(leq);
  spectra.l90.levels = core::BandLevelsOf(l90);
  // maxLevel as a frame's: from -1.0, raised by every band, one without a value too.
  for (core::CurveSlot* slot : {&spectra.leq, &spectra.l90}) {
    slot->header.maxLevel = -1.0f;
    for (int band = 1; band <= core::kBandCount; ++band)
      slot->header.maxLevel =
          std::max(slot->header.maxLevel, slot->levels[static_cast<size_t>(band)]);
  }
  return spectra;
}

}  // namespace history
