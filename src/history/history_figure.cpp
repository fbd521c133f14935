#include "history/history_figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format_number.h"

namespace history {
namespace {

using encode::Align;
using encode::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{0.82, 0.82, 0.82};
constexpr Rgb kTrace{0.05, 0.25, 0.65};

// One statistic drawn as a horizontal line.
struct LevelLine {
  const char* name;
  double level;
  Rgb colour;
  double dash;  // 0: solid
};

double Scale(HistoryFigureSize size) {
  return std::min(size.width / 1600, size.height / 1200);
}

std::string Decibels(double value) {
  return core::DecimalText(value, 1);
}

// Where frames and levels lie in the figure.
struct Mapping {
  double left, right, top, bottom;
  double first, last;  // frames at the left and right edges
  double dbBottom, dbTop;
  double x(double frame) const {
    if (last == first) return (left + right) / 2;
    return left + (frame - first) / (last - first) * (right - left);
  }
  double y(double db) const {
    double clamped = std::clamp(db, dbBottom - 1000, dbTop + 1000);
    return bottom - (clamped - dbBottom) / (dbTop - dbBottom) * (bottom - top);
  }
};

std::vector<HistoryText> Header(const TimeHistoryLayout& page, double s) {
  const LevelStatistics& st = page.statistics;
  const std::string what =
      page.band == 0 ? "overall level" : std::string(core::BandHertz(page.band)) + " Hz band";
  return {
      {{40 * s, 55 * s},
       "Time History  " + page.fileName + "  (" + what + ")",
       {26 * s, true},
       kBlack},
      {{40 * s, 92 * s},
       "Frames " + RangeText(page.range) + "     Leq " + Decibels(st.leq) + " dB     Lmax " +
           Decibels(st.lmax) + "     Lmin " + Decibels(st.lmin) + "     L10 " + Decibels(st.l10) +
           "     L50 " + Decibels(st.l50) + "     L90 " + Decibels(st.l90),
       {17 * s},
       kBlack},
      {{40 * s, 120 * s},
       std::to_string(st.frames) + " frames counted, " + std::to_string(st.inactive) +
           " inactive skipped" +
           (page.band != 0 ? ", " + std::to_string(st.empty) + " without a level" : ""),
       {17 * s},
       kBlack},
  };
}

void Draw(encode::Pen& pen, const HistoryText& text) {
  pen.colour(text.colour);
  pen.font(text.font);
  pen.text(text.at, text.text, text.align);
}

void Draw(encode::Pen& pen, const HistoryLine& line) {
  pen.colour(line.colour);
  pen.line(line.from, line.to, line.width, line.dash);
}

}  // namespace

HistoryFigure LayOutHistoryFigure(const TimeHistoryLayout& page, std::optional<double> interval,
                                  HistoryFigureSize size) {
  const double s = Scale(size);
  const Mapping m{130 * s,
                  size.width - 190 * s,
                  170 * s,
                  size.height - 150 * s,
                  static_cast<double>(page.range.first),
                  static_cast<double>(page.range.last),
                  page.scaleTop - 80.0,
                  static_cast<double>(page.scaleTop)};
  HistoryFigure figure;
  figure.size = size;
  figure.plot = {m.left, m.top, m.right, m.bottom};
  figure.header = Header(page, s);
  for (int db = static_cast<int>(m.dbBottom); db <= static_cast<int>(m.dbTop); db += 10) {
    figure.dbLines.push_back({{m.left, m.y(db)}, {m.right, m.y(db)}, kGrid, 1 * s});
    figure.dbNames.push_back(
        {{m.left - 12 * s, m.y(db) + 5 * s}, std::to_string(db), {15 * s}, kBlack, Align::kRight});
  }
  for (int frame : page.frameTicks) {
    figure.frameLines.push_back({{m.x(frame), m.top}, {m.x(frame), m.bottom}, kGrid, 1 * s});
    figure.frameNames.push_back(
        {{m.x(frame), m.bottom + 26 * s},
         interval ? core::ShortDecimalText((frame - 1) * *interval) : std::to_string(frame),
         {15 * s},
         kBlack,
         Align::kCentre});
  }
  figure.frameTitle = {{(m.left + m.right) / 2, m.bottom + 62 * s},
                       interval ? "Time from the start (s)" : "Frame",
                       {16 * s},
                       kBlack,
                       Align::kCentre};
  figure.levelTitle = {
      {55 * s, (m.top + m.bottom) / 2}, "Level (dB)", {16 * s}, kBlack, Align::kCentre};
  figure.frameWidth = 1.5 * s;

  figure.traceColour = kTrace;
  figure.traceWidth = 1.6 * s;
  std::vector<ui::Point> run;
  for (int frame = page.range.first; frame <= page.range.last; ++frame) {
    const int32_t level = page.levelOf(frame);
    if (level == kNoLevel) {
      if (!run.empty()) figure.trace.push_back(std::move(run));
      run.clear();
      continue;
    }
    const double px = m.x(frame), py = m.y(level / 10.0);
    run.push_back({px, py});
    if (run.size() == 1) run.push_back({px + 0.01, py});
  }
  if (!run.empty()) figure.trace.push_back(std::move(run));

  const LevelStatistics& st = page.statistics;
  const std::vector<LevelLine> lines = {{"L10", st.l10, {0.85, 0.45, 0.05}, 10},
                                        {"Leq", st.leq, {0.75, 0.05, 0.10}, 0},
                                        {"L90", st.l90, {0.10, 0.55, 0.20}, 10}};
  // Labels at the right ends, pushed apart where the levels lie close together.
  const double gap = 22 * s;
  std::vector<double> at;
  for (const LevelLine& l : lines) at.push_back(std::clamp(m.y(l.level), m.top, m.bottom));
  for (size_t k = 1; k < at.size(); ++k) at[k] = std::max(at[k], at[k - 1] + gap);
  for (size_t k = 0; k < lines.size(); ++k) {
    const LevelLine& l = lines[k];
    figure.levels.push_back(
        {{{m.left, m.y(l.level)},
          {m.right, m.y(l.level)},
          l.colour,
          2.2 * s,
          l.dash > 0 ? encode::Dash{l.dash * s, l.dash * s / 2} : encode::kSolid},
         {{m.right + 12 * s, at[k] + 6 * s},
          std::string(l.name) + " " + Decibels(l.level),
          {16 * s, true},
          l.colour}});
  }
  return figure;
}

void PaintHistoryFigure(const HistoryFigure& figure, encode::Pen& pen) {
  pen.save();
  pen.colour({1, 1, 1});
  pen.fill({0, 0, figure.size.width, figure.size.height});
  for (const HistoryText& text : figure.header) Draw(pen, text);
  for (size_t k = 0; k < figure.dbLines.size(); ++k) {
    Draw(pen, figure.dbLines[k]);
    if (k < figure.dbNames.size()) Draw(pen, figure.dbNames[k]);
  }
  for (size_t k = 0; k < figure.frameLines.size(); ++k) {
    Draw(pen, figure.frameLines[k]);
    if (k < figure.frameNames.size()) Draw(pen, figure.frameNames[k]);
  }
  Draw(pen, figure.frameTitle);
  pen.font(figure.levelTitle.font);
  pen.uprightText(figure.levelTitle.at, figure.levelTitle.text, figure.levelTitle.align);
  pen.colour(kBlack);
  pen.frame(figure.plot, figure.frameWidth);
  pen.clip(figure.plot);
  pen.colour(figure.traceColour);
  for (const std::vector<ui::Point>& run : figure.trace)
    pen.polyline(run, figure.traceWidth, encode::kSolid, true);
  pen.unclip();
  for (const HistoryLevel& level : figure.levels) {
    pen.clip(figure.plot);
    Draw(pen, level.line);
    pen.unclip();
    Draw(pen, level.label);
  }
  pen.restore();
}

core::Outcome<std::string> MakeHistoryFigure(const TimeHistoryLayout& page,
                                             std::optional<double> interval,
                                             core::FigureFormat format, int width) {
  return core::WriteFigure(format, width, [&](encode::Pen& pen, double w, double h) {
    PaintHistoryFigure(LayOutHistoryFigure(page, interval, {w, h}), pen);
  });
}

}  // namespace history
