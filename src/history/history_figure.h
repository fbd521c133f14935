#pragma once
// The time history as a report figure: the level of every frame against frame number
// (or time) drawn as vectors with cairo on white, with Leq, L10 and L90 as horizontal
// lines labelled at their right ends and the statistics in the header.

#include <optional>
#include <string>

#include "core/figure_writer.h"
#include "history/time_history_page.h"

namespace history {

struct HistoryFigureSize {
  double width = 1600, height = 1200;
};

// Draws the figure of `page` with the pen over 0 .. size; with `interval` (seconds
// between frames) the axis counts time from the start instead of frames.
void PaintHistoryFigure(const TimeHistoryLayout& page, std::optional<double> interval,
                        encode::Pen& pen, HistoryFigureSize size);

// The figure as a file's bytes: a PNG `width` pixels wide, or a PDF or SVG page of
// width / 2 points; 4:3 in each case.
core::Outcome<std::string> MakeHistoryFigure(const TimeHistoryLayout& page,
                                             std::optional<double> interval,
                                             core::FigureFormat format, int width);

}  // namespace history
