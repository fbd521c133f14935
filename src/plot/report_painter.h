#pragma once
// The report figure: the page's layout drawn as vectors on white, for paper and
// screens of any size. It draws the same points as the screen painter; the figure's
// layout decides the frame, the styles and the placing of the texts.

#include <string>

#include "core/figure_writer.h"
#include "plot/figure_layout.h"

namespace plot {

// The figure laid out with the pen's measures and drawn over 0 .. size.
void PaintReport(const PageLayout& page, encode::Pen& pen, FigureSize size);

// The figure as a file's bytes: a PNG `width` pixels wide, or a PDF or SVG page of
// width / 2 points; 4:3 in each case.
core::Outcome<std::string> MakeReportFigure(const PageLayout& page, core::FigureFormat format,
                                            int width);

}  // namespace plot
