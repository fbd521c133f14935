/*
 * Lays out the time-history page of a stretch of frames as values in page points, and gives the
 * titles, clock texts and axis steps that go with it. The page is built from the top down: the
 * level and time ranges are settled first, since the mappings to x and y, the ticks, the trace and
 * the statistics lines all depend on them. The horizontal axis takes one of three forms: clock
 * time when the interval and the start are known, seconds or minutes from frame 1 when just the
 * interval is, and frame numbers otherwise. Frames whose level is not finite count as gaps and
 * break the trace.
 */
#include "reports/series_page.h"

#include <algorithm>
#include <cmath>

#include "core/format_number.h"
#include "criteria/rating_methods.h"

namespace reports {
namespace {

using encode::Align;
using encode::Rgb;

constexpr double kSecondsADay = 86400;

std::string Seconds(double value) {
  return core::ShortDecimalText(value);
}

// Seconds from frame 1 of frame k.
double TimeOf(const RecordSeriesEntry& series, int frame) {
  // Frames count from 1, so frame 10 at 1 s a frame lies at 9 s. Without an interval the result is
  // merely a frame count less one, and the page puts frame numbers in its place.
  return (frame - 1) * series.interval.value_or(1);
}

// "10:00:10-10:00:20", "9-19 s" or empty: the times of the stretch's first and last
// frames.
std::string StretchTimes(const RecordSeriesEntry& series) {
  // A start time alone is not enough: without the interval no frame after the first can be placed
  // in time, so the text stays empty.
  if (!series.interval) return {};
  const double from = TimeOf(series, series.first), to = TimeOf(series, series.last);
  if (series.start) return ClockText(*series.start + from) + "-" + ClockText(*series.start + to);
  return Seconds(from) + "-" + Seconds(to) + " s";
}

// "11 s", "5 min 30 s", "2 h 5 min": the stretch's length, each frame counted whole.
std::string DurationText(double seconds) {
  if (seconds < 60) return Seconds(seconds) + " s";
  const long whole = std::lround(seconds);
  // Seconds are dropped once there are hours, so 7530 s reads "2 h 5 min" and 330 s reads "5 min
  // 30 s". Parts that are zero are left out.
  const long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  std::string text;
  if (h > 0) text = std::to_string(h) + " h";
  if (m > 0) text += (text.empty() ? "" : " ") + std::to_string(m) + " min";
  if (s > 0 && h == 0) text += (text.empty() ? "" : " ") + std::to_string(s) + " s";
  return text;
}

// The n-th label belongs to the n-th value, so the two lists must stay equally long.
struct Ticks {
  std::vector<double> values;  // axis units
  std::vector<std::string> labels;
  std::string axisName;
};

// Ticks at whole multiples of `step` from `from` to `to`; `offset` is added first (a
// clock time of frame 1), so clock ticks fall on round clock times.
std::vector<double> Multiples(double from, double to, double step, double offset) {
  std::vector<double> out;
  // The small allowance keeps a start that is a multiple but for rounding error from being pushed
  // on a whole step. With frame 1 at 10:00:01 (36001 s), from 9 and step 2: 36010 / 2 is 18005,
  // giving a first tick at 36010 - 36001 = 9, which is 10:00:10.
  const double first = std::ceil((from + offset) / step - 1e-9) * step - offset;
  for (double v = first; v <= to + 1e-9 * std::max(1.0, std::fabs(to)); v += step) out.push_back(v);
  return out;
}

Ticks TimeTicks(const RecordSeriesEntry& series, double from, double to) {
  Ticks ticks;
  if (!series.interval) {
    // Frame numbers: steps of 1, 2, 5, 10, 20, 50, ...
    double step = 1;
    // Takes the first step that divides the span into at most 8 parts; it ends because the scale
    // grows tenfold each round. Frames 10 to 20 span 10: step 1 gives 10 parts, step 2 gives 5, so
    // the step is 2.
    for (double scale = 1;; scale *= 10) {
      if ((to - from) / (scale) <= 8) {
        step = scale;
        break;
      }
      if ((to - from) / (2 * scale) <= 8) {
        step = 2 * scale;
        break;
      }
      if ((to - from) / (5 * scale) <= 8) {
        step = 5 * scale;
        break;
      }
    }
    ticks.values = Multiples(from, to, step, 0);
    for (double v : ticks.values) ticks.labels.push_back(std::to_string(std::lround(v)));
    ticks.axisName = "Frame";
    return ticks;
  }
  const double step = TimeStep(to - from);
  const bool minutes = step >= 60;
  if (series.start) {
    ticks.values = Multiples(from, to, step, *series.start);
    for (double v : ticks.values) {
      // Ticks are kept in seconds from frame 1, so the start is added back for the label; it was
      // the offset that put the ticks on round clock times.
      std::string clock = ClockText(*series.start + v);
      // Whole minutes need no seconds.
      if (minutes && clock.size() == 8) clock.resize(5);
      ticks.labels.push_back(clock);
    }
    ticks.axisName = "Clock time" + (series.startDate.empty() ? "" : " (" + series.startDate + ")");
    return ticks;
  }
  ticks.values = Multiples(from, to, step, 0);
  // Just the label is turned into minutes; the tick's value stays in seconds, as the x mapping
  // expects.
  for (double v : ticks.values) ticks.labels.push_back(Seconds(minutes ? v / 60 : v));
  ticks.axisName = minutes ? "Time from the start (min)" : "Time from the start (s)";
  return ticks;
}

// The statistics as lines: colour and dash of each.
struct LineLook {
  const char* suffix;
  double SeriesStatistics::*level;
  Rgb colour;
  double dash;  // 0: solid
  double width;
};

// The labels at the right edge are stacked in this order from the top down, and the page sets the
// third entry, Leq, in bold by its index. Reordering the list affects both.
constexpr LineLook kLines[] = {
    {"max", &SeriesStatistics::lmax, {0.45, 0.45, 0.45}, 2, 0.6},
    {"10", &SeriesStatistics::l10, {0.85, 0.45, 0.05}, 5, 1.0},
    {"eq", &SeriesStatistics::leq, {0.75, 0.05, 0.10}, 0, 1.4},
    {"50", &SeriesStatistics::l50, {0.55, 0.15, 0.60}, 5, 1.0},
    {"90", &SeriesStatistics::l90, {0.10, 0.55, 0.20}, 5, 1.0},
    {"min", &SeriesStatistics::lmin, {0.45, 0.45, 0.45}, 2, 0.6},
};

std::string LevelName(const RecordSeriesEntry& series, const char* suffix) {
  return "L" + series.weighting + suffix;
}

}  // namespace

std::string ClockText(double seconds) {
  double day = std::fmod(seconds, kSecondsADay);
  // fmod keeps the sign of its argument, so a time before midnight is moved into the day by adding
  // one.
  if (day < 0) day += kSecondsADay;
  // Rounding to tenths comes before the split into hours, minutes and seconds, so a carry reaches
  // them all. 86399.96 s rounds to 864000 tenths, or 86400 whole seconds, which the remainder
  // turns into "00:00:00" rather than "24:00:00".
  const double tenths = std::round(day * 10);
  const long whole = static_cast<long>(tenths / 10) % static_cast<long>(kSecondsADay);
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  std::string out = text;
  const long part = static_cast<long>(tenths) % 10;
  if (part != 0) out += "." + std::to_string(part);
  return out;
}

std::string LeqTitle(const RecordSeriesEntry& series) {
  std::string title = series.fileName + ", Leq of frames " + std::to_string(series.first) + "-" +
                      std::to_string(series.last);
  const std::string times = StretchTimes(series);
  return times.empty() ? title : title + ", " + times;
}

LevelScale LevelScaleOf(double lo, double hi) {
  // Stepping a further 10 outwards keeps a level on a whole ten off the edge: 40 to 70 gives 30 to
  // 80, and 42.3 to 67 gives 40 to 70. With lo no greater than hi the axis is thus never of zero
  // height, which the division in the y mapping needs.
  LevelScale scale{std::ceil(lo / 10) * 10 - 10, std::floor(hi / 10) * 10 + 10};
  if (!std::isfinite(scale.bottom) || !std::isfinite(scale.top)) return {0, 100};
  return scale;
}

double TimeStep(double span) {
  constexpr double kSteps[] = {0.1, 0.2, 0.5, 1,    2,    5,    10,    15,    30,    60,   120,
                               300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
  for (double step : kSteps)
    if (span / step <= 8) return step;
  // Past 8 days the step is in whole days: a span of 10 days gives 10 / 8 = 1.25, rounded up to 2
  // days.
  return std::ceil(span / 8 / kSecondsADay) * kSecondsADay;
}

HistoryPage PlanHistoryPage(const RecordSeriesEntry& series, const Paper& paper, double top) {
  HistoryPage page;
  const SeriesStatistics& st = series.statistics;
  // Both end frames count, so frames 10 to 20 are 11 frames and last 11 s at 1 s a frame, though
  // their times lie just 10 s apart.
  const int count = series.last - series.first + 1;
  page.unit = series.weighting == "A" ? "dB(A)" : series.weighting == "C" ? "dB(C)" : "dB";

  page.texts.push_back({{kMargin, top}, series.fileName + ", time history", {11, true}});
  std::string stretch = "Frames " + std::to_string(series.first) + "-" +
                        std::to_string(series.last) + " (" + std::to_string(st.frames) + " counted";
  if (st.inactive > 0) stretch += ", " + std::to_string(st.inactive) + " inactive skipped";
  stretch += ")";
  if (const std::string times = StretchTimes(series); !times.empty()) stretch += ", " + times;
  stretch += series.interval ? ", duration " + DurationText(count * *series.interval) + " (" +
                                   Seconds(*series.interval) + " s a frame)"
                             : "; the time between frames was not given (--interval)";
  page.texts.push_back(
      {{kMargin, top + 16}, stretch, {8}, Align::kLeft, paper.width - 2 * kMargin});

  // The plot: room on the left for the level labels and on the right for the lines'.
  SeriesFigure& figure = page.figure;
  figure.plot = {kMargin + 40, top + 40, paper.width - kMargin - 62, top + 40 + 340};
  const encode::Box& box = figure.plot;

  // The range begins with the statistics and is widened by the finite frame levels, so the Lmin
  // and Lmax lines fall inside the axis as well as the trace.
  double lo = st.lmin, hi = st.lmax;
  for (float level : series.levels)
    if (std::isfinite(level)) lo = std::min<double>(lo, level), hi = std::max<double>(hi, level);
  const LevelScale scale = LevelScaleOf(lo, hi);
  figure.dbBottom = scale.bottom;
  figure.dbTop = scale.top;
  auto y = [&](double db) {
    // Page y grows downwards, so a higher level gets a smaller y: scale.bottom lands on box.bottom
    // and scale.top on box.top.
    return box.bottom - (db - scale.bottom) / (scale.top - scale.bottom) * (box.bottom - box.top);
  };

  // Time runs over the frames' times; one frame alone stands in the middle.
  double from = TimeOf(series, series.first), to = TimeOf(series, series.last);
  // With no interval the axis runs in frame numbers. frameX below makes the same choice, and the
  // two must agree or the trace would miss its ticks.
  if (!series.interval) from = series.first, to = series.last;
  if (to <= from) {
    // Half a frame is added on either side, as a span of zero would divide by zero in the x
    // mapping.
    const double half = series.interval.value_or(1) / 2;
    from -= half;
    to += half;
  }
  figure.timeFirst = from;
  figure.timeLast = to;
  auto x = [&](double t) { return box.left + (t - from) / (to - from) * (box.right - box.left); };
  auto frameX = [&](int frame) {
    return x(series.interval ? TimeOf(series, frame) : static_cast<double>(frame));
  };

  // A short axis gets ticks every 5 dB: 40 to 70 has seven of them, where steps of 10 would leave
  // four.
  const double step = (scale.top - scale.bottom) <= 30 ? 5 : 10;
  for (double db = scale.bottom; db <= scale.top + 1e-9; db += step)
    figure.levelTicks.push_back({y(db), core::ShortDecimalText(db)});
  const Ticks ticks = TimeTicks(series, from, to);
  for (size_t k = 0; k < ticks.values.size(); ++k)
    figure.timeTicks.push_back({x(ticks.values[k]), ticks.labels[k]});
  figure.axisNames.push_back(
      {{(box.left + box.right) / 2, box.bottom + 30}, ticks.axisName, {8}, Align::kCentre});
  figure.axisNames.push_back({{box.left - 30, (box.top + box.bottom) / 2},
                              "Level, " + page.unit + " re 20 \u00b5Pa",
                              {8},
                              Align::kCentre});

  // The trace: a run of points a stretch of active frames; a lone frame between gaps
  // still shows as a dot.
  std::vector<ui::Point> run;
  for (int frame = series.first; frame <= series.last; ++frame) {
    // The levels are indexed from the stretch's first frame, not from frame 1, and need an entry
    // for each frame up to the last.
    const float level = series.levels[static_cast<size_t>(frame - series.first)];
    if (!std::isfinite(level)) {
      if (!run.empty()) figure.runs.push_back(std::move(run));
      // A vector that has been moved from holds no promised contents, so it is cleared before the
      // next run uses it.
      run.clear();
      continue;
    }
    run.push_back({frameX(frame), y(level)});
    // The first point of a run is doubled 0.01 points to the right, so even a single frame makes a
    // line with some length to draw.
    if (run.size() == 1) run.push_back({run.back().x + 0.01, run.back().y});
  }
  // The loop stores a run when it meets a gap; one that reaches the last frame is stored here.
  if (!run.empty()) figure.runs.push_back(std::move(run));

  // The statistics as lines, labelled at their right ends, the labels pushed apart
  // where levels lie close together (from the top down, then back up from the bottom).
  constexpr double kLabelGap = 9;
  std::vector<double> at;
  for (const LineLook& look : kLines) at.push_back(y(st.*look.level));
  for (size_t k = 1; k < at.size(); ++k) at[k] = std::max(at[k], at[k - 1] + kLabelGap);
  // The last label may sit at most 4 points below the plot, and the pass after this lifts the
  // others to keep the gap. With the bottom at 460 and lines at 450, 452, 455, 456, 457 and 458,
  // the first pass gives 450 to 495 in nines; the last is then held at 464 and the rest move up to
  // 455, 446, 437, 428 and 419.
  at.back() = std::min(at.back(), box.bottom + 4);
  for (size_t k = at.size() - 1; k > 0; --k) at[k - 1] = std::min(at[k - 1], at[k] - kLabelGap);
  for (size_t k = 0; k < std::size(kLines); ++k) {
    const LineLook& look = kLines[k];
    const double level = st.*look.level;
    const std::string name = LevelName(series, look.suffix);
    // The line stays at its true level and just the label uses the shifted place, with 3 points
    // added because text is placed by its baseline.
    figure.lines.push_back({name,
                            y(level),
                            look.colour,
                            look.dash > 0 ? encode::Dash{look.dash, look.dash} : encode::kSolid,
                            look.width,
                            {{box.right + 6, at[k] + 3},
                             name + " " + criteria::DecibelText(level),
                             {7, k == 2},
                             Align::kLeft,
                             kMargin + 58}});
  }

  // The statistics table under the figure.
  page.table.left = kMargin;
  page.table.size = 8;
  page.table.columns = {{"Statistic", 60}, {"Level " + page.unit, 70, Align::kRight}};
  page.table.headingY = box.bottom + 62;
  const std::pair<const char*, double> rows[] = {{"eq", st.leq},   {"10", st.l10},
                                                 {"50", st.l50},   {"90", st.l90},
                                                 {"max", st.lmax}, {"min", st.lmin}};
  double rowY = page.table.headingY;
  for (const auto& [suffix, level] : rows) {
    rowY += 11;
    page.rows.push_back({LevelName(series, suffix), level});
    // The table row carries its place alone; name and level are in page.rows at the same index, so
    // both lists must be filled together.
    page.table.rows.emplace_back().y = rowY;
  }
  // What the levels are, beside the table.
  const std::string notes[] = {"Levels: each frame's recorded overall level.",
                               LevelName(series, "10") + ", " + LevelName(series, "50") + ", " +
                                   LevelName(series, "90") +
                                   ": exceeded by at most 10, 50, 90 % of the frames",
                               "(nearest rank: a level some frame had).",
                               "The Leq spectrum of the stretch is on the next page."};
  // The notes start from the table's heading and step by 11 as its rows do, so they line up; 170
  // points in, they clear the two columns, which are 130 wide together.
  double noteY = page.table.headingY;
  for (const std::string& note : notes) {
    noteY += 11;
    page.texts.push_back(
        {{kMargin + 170, noteY}, note, {7.5}, Align::kLeft, paper.width - 2 * kMargin - 170});
  }
  return page;
}

}  // namespace reports
