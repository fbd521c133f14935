#include "history/record_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curves/memory_record.h"
#include "history/history_figure.h"
#include "history/time_history_page.h"

namespace history {
namespace {

// A frame of the test files: the overall level, and every band at `band` dB unless
// `bands` says otherwise; nullopt makes an inactive frame.
struct FrameSpec {
  std::optional<double> overall;
  double band = 60.0;
  std::vector<std::pair<int, double>> bands;  // band index, dB (-999 for no value)
};
FrameSpec F(double overall, double band = 60.0, std::vector<std::pair<int, double>> bands = {}) {
  return FrameSpec{overall, band, std::move(bands)};
}
FrameSpec Off() {
  return FrameSpec{std::nullopt, 0, {}};
}

constexpr int kRangeStep = 5;  // range base 50 dB

std::vector<uint8_t> RecordFile(const std::vector<FrameSpec>& frames,
                                std::optional<int> headerCount = std::nullopt,
                                uint8_t status = 0x50) {
  std::vector<uint8_t> bytes;
  auto append = [&](const auto& record) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  };
  append(curves::WriteRecordFileHeader(
      static_cast<int16_t>(headerCount.value_or(static_cast<int>(frames.size())))));
  for (const FrameSpec& f : frames) {
    curves::Measurement m;
    if (f.overall) {
      m.rangeByte = kRangeStep;
      m.statusByte = status;
      m.overallWord = static_cast<uint16_t>(curves::kOverallLevelOffset +
                                            static_cast<int>(std::lround(*f.overall * 10)));
      for (int band = 1; band <= core::kBandCount; ++band) {
        double level = f.band;
        for (auto [b, l] : f.bands)
          if (b == band) level = l;
        long word = level < -900 ? -500 : std::lround((level - 10.0 * kRangeStep) * 10.0);
        m.bandWords[static_cast<size_t>(band - 1)] = static_cast<int16_t>(word);
      }
    }
    append(curves::WriteFrameRecord(m));
  }
  return bytes;
}

RecordSeries Series(const std::vector<FrameSpec>& frames,
                    std::optional<int> headerCount = std::nullopt) {
  Outcome<RecordSeries> series = ReadRecordSeries(RecordFile(frames, headerCount));
  EXPECT_TRUE(series.ok()) << series.message();
  return series.ok() ? series.value() : RecordSeries{};
}

std::vector<FrameSpec> Overall(std::vector<std::optional<double>> levels) {
  std::vector<FrameSpec> frames;
  for (auto level : levels) frames.push_back(level ? F(*level) : Off());
  return frames;
}

TEST(HistoryStatistics, HandComputedCases) {
  struct Case {
    const char* what;
    std::vector<std::optional<double>> levels;  // nullopt: inactive frame
    double leq, lmax, lmin, l10, l50, l90;
    int frames, inactive;
  };
  // Leq = 10 lg(mean of 10^(L/10)), worked by hand:
  //   9 x 50 and 1 x 80: 10 lg((9e5 + 1e8) / 10) = 10 lg 1.009e7 = 70.039
  //   60 and 70: 10 lg((1e6 + 1e7) / 2) = 10 lg 5.5e6 = 67.404
  const Case cases[] = {
      {"constant", {60, 60, 60, 60, 60}, 60, 60, 60, 60, 60, 60, 5, 0},
      {"single frame", {72.3}, 72.3, 72.3, 72.3, 72.3, 72.3, 72.3, 1, 0},
      {"one loud frame",
       {50, 50, 50, 50, 80, 50, 50, 50, 50, 50},
       70.039,
       80,
       50,
       50,
       50,
       50,
       10,
       0},
      {"inactive frames", {std::nullopt, 60, std::nullopt, 70}, 67.404, 70, 60, 70, 60, 60, 2, 2},
  };
  for (const Case& c : cases) {
    RecordSeries series = Series(Overall(c.levels));
    Outcome<LevelStatistics> s = Statistics(series, WholeSeries(series), 0);
    ASSERT_TRUE(s.ok()) << c.what << ": " << s.message();
    EXPECT_NEAR(s.value().leq, c.leq, 0.001) << c.what;
    EXPECT_DOUBLE_EQ(s.value().lmax, c.lmax) << c.what;
    EXPECT_DOUBLE_EQ(s.value().lmin, c.lmin) << c.what;
    EXPECT_DOUBLE_EQ(s.value().l10, c.l10) << c.what;
    EXPECT_DOUBLE_EQ(s.value().l50, c.l50) << c.what;
    EXPECT_DOUBLE_EQ(s.value().l90, c.l90) << c.what;
    EXPECT_EQ(s.value().frames, c.frames) << c.what;
    EXPECT_EQ(s.value().inactive, c.inactive) << c.what;
  }
}

TEST(HistoryStatistics, PercentileEdgesByNearestRank) {
  // Levels 51, 52, ... 50 + n dB in falling order. LN is the lowest level that at most
  // N % of the frames exceed: n = 10 gives L10 59 (one frame of ten above it), n = 11
  // gives L90 52 (nine of eleven above it, 82 %; 51 would have ten above, 91 %).
  struct Case {
    int n;
    double l10, l50, l90;
  };
  const Case cases[] = {{1, 51, 51, 51}, {2, 52, 51, 51}, {10, 59, 55, 51}, {11, 60, 56, 52}};
  for (const Case& c : cases) {
    std::vector<std::optional<double>> levels;
    for (int k = c.n; k >= 1; --k) levels.push_back(50.0 + k);
    RecordSeries series = Series(Overall(levels));
    Outcome<LevelStatistics> s = Statistics(series, WholeSeries(series), 0);
    ASSERT_TRUE(s.ok()) << c.n;
    EXPECT_DOUBLE_EQ(s.value().l10, c.l10) << c.n << " frames";
    EXPECT_DOUBLE_EQ(s.value().l50, c.l50) << c.n << " frames";
    EXPECT_DOUBLE_EQ(s.value().l90, c.l90) << c.n << " frames";
  }
}

TEST(HistoryStatistics, ABandSkipsFramesWithoutALevelThere) {
  // Band 17 (1 kHz): 60 dB, no value, 66 dB; every other band 55 dB. An inactive
  // frame between them.
  RecordSeries series = Series(
      {F(70, 55, {{17, 60}}), F(71, 55, {{17, -999}}), Off(), F(72, 55, {{17, 66}, {3, -999}})});
  Outcome<LevelStatistics> s = Statistics(series, {1, 4}, 17);
  ASSERT_TRUE(s.ok()) << s.message();
  // 10 lg((1e6 + 10^6.6) / 2) = 63.963
  EXPECT_NEAR(s.value().leq, 63.963, 0.001);
  EXPECT_EQ(s.value().frames, 2);
  EXPECT_EQ(s.value().empty, 1);
  EXPECT_EQ(s.value().inactive, 1);
  EXPECT_DOUBLE_EQ(s.value().l90, 60);

  Outcome<AverageSpectra> spectra = AverageSpectraOf(series, {1, 4}, "TRAFFIC.REC");
  ASSERT_TRUE(spectra.ok()) << spectra.message();
  const core::CurveSlot& leq = spectra.value().leq;
  EXPECT_NEAR(leq.levels[17], 63.963, 0.001);
  EXPECT_NEAR(leq.levels[1], 55.0, 1e-4);
  EXPECT_NEAR(leq.levels[3], 55.0, 1e-4);  // two frames hold it
  EXPECT_NEAR(spectra.value().l90.levels[17], 60.0, 1e-4);
  // The overall level: 10 lg((1e7 + 10^7.1 + 10^7.2) / 3) = 10 lg 1.28127e7 = 71.076
  EXPECT_NEAR(leq.header.splLevel, 71.076, 0.001);
  EXPECT_NEAR(spectra.value().l90.header.splLevel, 70.0, 1e-4);
}

TEST(HistoryStatistics, AverageSpectrumIsACurveOfTheStretch) {
  RecordSeries series = Series({F(60, 50), Off(), F(62, 56, {{30, -999}}), F(64, 50), F(90, 90)});
  Outcome<AverageSpectra> spectra = AverageSpectraOf(series, {2, 3}, "TRAFFIC.REC");
  ASSERT_TRUE(spectra.ok()) << spectra.message();
  const core::CurveSlot& leq = spectra.value().leq;
  EXPECT_TRUE(leq.isActive());
  EXPECT_EQ(leq.header.note.trimmed(), "Leq of frames 2-3");
  EXPECT_EQ(spectra.value().l90.header.note.trimmed(), "L90 of frames 2-3");
  EXPECT_EQ(leq.header.fileName.trimmed(), "TRAFFIC.REC");
  EXPECT_EQ(leq.header.memoryNumber, 2);
  EXPECT_EQ(leq.header.octaveData, core::kFalse);  // status 0x50: 1/3-octave bands
  EXPECT_EQ(leq.header.filterWeighting.trimmed(), "Flat");
  EXPECT_EQ(leq.header.captured.trimmed(), "");
  EXPECT_NEAR(leq.levels[1], 56.0, 1e-4);
  EXPECT_EQ(leq.levels[30], 0.0f);  // no frame of the stretch holds a level there
  EXPECT_NEAR(leq.header.maxLevel, 56.0, 1e-4);
  EXPECT_NEAR(leq.header.splLevel, 62.0, 1e-4);
  EXPECT_EQ(spectra.value().overall.inactive, 1);
}

// The L90 spectrum, counted by hand: 20 frames whose 1 kHz band holds 41 to 60 dB in a
// shuffled order. 18 frames (90 %) lie above 42 dB, so its L90 is 42; the 125 Hz band
// holds 70 dB but 50 dB in two frames, and 18 frames lie above 50: L90 50. The frame
// at 55 dB in the 125 Hz band changes nothing.
TEST(HistoryStatistics, L90SpectrumByHandCount) {
  const int order[] = {7, 19, 3, 12, 1, 16, 9, 5, 14, 20, 2, 11, 18, 6, 13, 4, 17, 8, 15, 10};
  std::vector<FrameSpec> frames;
  for (int k = 0; k < 20; ++k) {
    const double band125 = k == 4 || k == 11 ? 50 : k == 8 ? 55 : 70;
    frames.push_back(F(70, 60, {{17, 40.0 + order[k]}, {8, band125}}));
  }
  Outcome<AverageSpectra> spectra = AverageSpectraOf(Series(frames), {1, 20}, "L90.REC");
  ASSERT_TRUE(spectra.ok()) << spectra.message();
  EXPECT_NEAR(spectra.value().l90.levels[17], 42.0, 1e-4);
  EXPECT_NEAR(spectra.value().l90.levels[8], 50.0, 1e-4);
  EXPECT_NEAR(spectra.value().l90.levels[1], 60.0, 1e-4);
}

// The time-history figure as values, at its design size of 1600 x 1200: the plot 130
// in from the left, 190 from the right, 170 from the top and 150 from the bottom, so
// frames 1 to 5 run over x 130 .. 1410 and the 80 dB window over y 1050 .. 170.
TEST(HistoryFigure, LaidOutInFramesAndDecibels) {
  RecordSeries series = Series(Overall({60, 62, std::nullopt, 64, 66}));
  Outcome<LevelStatistics> statistics = Statistics(series, {1, 5}, 0);
  ASSERT_TRUE(statistics.ok()) << statistics.message();
  const TimeHistoryLayout page = LayOutTimeHistory(series, {1, 5}, 0, statistics.value(), "T.REC");
  const HistoryFigure figure = LayOutHistoryFigure(page, std::nullopt, {1600, 1200});
  EXPECT_EQ(figure.plot, (encode::Box{130, 170, 1410, 1050}));
  const double bottomDb = page.scaleTop - 80.0;
  auto y = [&](double db) { return 1050 - (db - bottomDb) * 880 / 80; };
  // Two runs of the trace, either side of the inactive frame 3.
  ASSERT_EQ(figure.trace.size(), 2u);
  ASSERT_EQ(figure.trace[0].size(), 3u);  // frame 1, its dot's second point, frame 2
  EXPECT_NEAR(figure.trace[0][0].x, 130, 1e-9);
  EXPECT_NEAR(figure.trace[0][0].y, y(60), 1e-9);
  EXPECT_NEAR(figure.trace[0][2].x, 450, 1e-9);
  EXPECT_NEAR(figure.trace[1].back().x, 1410, 1e-9);
  EXPECT_NEAR(figure.trace[1].back().y, y(66), 1e-9);
  // A line and a name every 10 dB, the names right-aligned 12 units left of the plot.
  ASSERT_EQ(figure.dbNames.size(), 9u);
  EXPECT_EQ(figure.dbNames[0].text, std::to_string(static_cast<int>(bottomDb)));
  EXPECT_NEAR(figure.dbNames[0].at.x, 118, 1e-9);
  EXPECT_EQ(figure.dbNames[0].align, encode::Align::kRight);
  EXPECT_EQ(figure.frameTitle.text, "Frame");
  EXPECT_EQ(LayOutHistoryFigure(page, 0.5, {1600, 1200}).frameTitle.text,
            "Time from the start (s)");
  // L10, Leq and L90 across the plot; L10 and L90 dashed 10 on, 5 off.
  ASSERT_EQ(figure.levels.size(), 3u);
  EXPECT_EQ(figure.levels[0].label.text.substr(0, 4), "L10 ");
  EXPECT_EQ(figure.levels[0].line.dash, (encode::Dash{10, 5}));
  EXPECT_EQ(figure.levels[1].line.dash, encode::kSolid);
  EXPECT_NEAR(figure.levels[1].line.from.y, y(statistics.value().leq), 1e-9);
  EXPECT_EQ(figure.header[0].text, "Time History  T.REC  (overall level)");
}

TEST(HistoryStatistics, RefusalsSayWhy) {
  RecordSeries series = Series(Overall({60, std::nullopt, std::nullopt, 61}));
  struct Case {
    FrameRange range;
    int band;
    std::string problem;
  };
  const Case cases[] = {
      {{3, 2}, 0, "frames 3-2 are reversed: the first frame must not come after the last"},
      {{0, 2}, 0, "frames 0-2 are outside the file, which has frames 1 to 4"},
      {{2, 5}, 0, "frames 2-5 are outside the file, which has frames 1 to 4"},
      {{5, 4}, 0, "frames 5-4 are outside the file, which has frames 1 to 4"},
      {{2, 3}, 0, "frames 2-3 are all inactive (hold no measurement)"},
      {{2, 2}, 0, "frame 2 is not active (holds no measurement)"},
  };
  for (const Case& c : cases) {
    Outcome<LevelStatistics> s = Statistics(series, c.range, c.band);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.message(), c.problem);
    EXPECT_EQ(AverageSpectraOf(series, c.range, "X.REC").message(), c.problem);
  }

  // A band without a level in any frame (octave data has none at 40 Hz).
  RecordSeries octave = Series({F(60, 50, {{3, -999}}), F(61, 50, {{3, -999}})});
  EXPECT_EQ(Statistics(octave, {1, 2}, 3).message(), "the 40 Hz band holds no level in frames 1-2");

  // The header counts more frames than the file holds.
  RecordSeries cut = Series(Overall({60, 61, 62}), 5);
  EXPECT_EQ(cut.framesHeld(), 3);
  EXPECT_TRUE(Statistics(cut, {1, 3}, 0).ok());
  EXPECT_EQ(Statistics(cut, WholeSeries(cut), 0).message(),
            "the header counts 5 frames but the file holds 3 whole (it ends at byte 256)");
}

TEST(HistoryStatistics, FilesThatAreNoSeries) {
  EXPECT_EQ(ReadRecordSeries(std::vector<uint8_t>(10)).message(),
            "damaged: 10 bytes, shorter than the header of a record file (64)");
  EXPECT_EQ(ReadRecordSeries(RecordFile({}, 0)).message(),
            "invalid record file: it contains zero frames");
  EXPECT_EQ(ReadRecordSeries(RecordFile({}, -2)).message(),
            "invalid record file: frame count 65534");
}

TEST(HistoryNames, FrameRangesAndBands) {
  EXPECT_EQ(ParseFrameRange("3-17"), (FrameRange{3, 17}));
  EXPECT_EQ(ParseFrameRange("9-3"), (FrameRange{9, 3}));  // parsed; refused when used
  for (const char* bad : {"3", "3-", "-3", "a-b", "3--5", "+3-5", "3-5x", "1234567-2", ""})
    EXPECT_FALSE(ParseFrameRange(bad)) << bad;
  EXPECT_EQ(RangeText({3, 17}), "3-17");

  struct Case {
    const char* hz;
    std::optional<int> band;
  };
  const Case cases[] = {
      {"25", 1},          {"31.5", 2},           {"1000", 17},         {"1k", 17},
      {"12.5k", 28},      {"12500", 28},         {"20000", 30},        {"123", std::nullopt},
      {"", std::nullopt}, {"1kk", std::nullopt}, {"abc", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(BandOfFrequency(c.hz), c.band) << c.hz;
}

}  // namespace
}  // namespace history
