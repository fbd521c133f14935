#pragma once
// The time history as a report figure: the level of every frame against frame number
// (or time) drawn as vectors with cairo on white, with Leq, L10 and L90 as horizontal
// lines labelled at their right ends and the statistics in the header.

#include <optional>
#include <string>
#include <vector>

#include "core/figure_writer.h"
#include "history/time_history_page.h"

namespace history {

struct HistoryFigureSize {
  double width = 1600, height = 1200;
};

// A text of the figure at its baseline point, in drawing units.
struct HistoryText {
  ui::Point at;
  std::string text;
  encode::Font font;
  encode::Rgb colour;
  encode::Align align = encode::Align::kLeft;
};

// A straight line of the figure in drawing units.
struct HistoryLine {
  ui::Point from, to;
  encode::Rgb colour;
  double width = 1;
  encode::Dash dash = encode::kSolid;
};

// A statistic as a line across the plot (clipped to it) and its label at the right,
// pushed apart from its neighbours where the levels lie close.
struct HistoryLevel {
  HistoryLine line;
  HistoryText label;  // "L10 72.4"
};

// The figure decided as values: every place in drawing units, every text final.
struct HistoryFigure {
  HistoryFigureSize size;
  encode::Box plot;
  std::vector<HistoryText> header;  // title, statistics, counts
  std::vector<HistoryLine> dbLines;
  std::vector<HistoryText> dbNames;  // one a line, right of nothing, left of the plot
  std::vector<HistoryLine> frameLines;
  std::vector<HistoryText> frameNames;
  HistoryText frameTitle;  // "Frame", or "Time from the start (s)"
  HistoryText levelTitle;  // "Level (dB)", drawn upright
  double frameWidth = 1.5;
  // The level trace: a run of points a stretch of frames with levels; a lone frame's
  // run is a dot, two points a hundredth apart.
  std::vector<std::vector<ui::Point>> trace;
  encode::Rgb traceColour;
  double traceWidth = 1.6;
  std::vector<HistoryLevel> levels;  // L10, Leq, L90
};

// The figure of `page` over 0 .. size; with `interval` (seconds between frames) the
// axis counts time from the start instead of frames.
HistoryFigure LayOutHistoryFigure(const TimeHistoryLayout& page, std::optional<double> interval,
                                  HistoryFigureSize size);

// Draws the figure with the pen: a white ground, then every item.
void PaintHistoryFigure(const HistoryFigure& figure, encode::Pen& pen);

// The figure as a file's bytes: a PNG `width` pixels wide, or a PDF or SVG page of
// width / 2 points; 4:3 in each case.
core::Outcome<std::string> MakeHistoryFigure(const TimeHistoryLayout& page,
                                             std::optional<double> interval,
                                             core::FigureFormat format, int width);

}  // namespace history
