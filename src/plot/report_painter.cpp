#include "plot/report_painter.h"

namespace plot {

void PaintReport(const PageLayout& page, encode::Pen& pen, FigureSize size) {
  PaintBandGraph(LayOutBandGraph(page, size, MeasureWith(pen)), pen);
}

core::Outcome<std::string> MakeReportFigure(const PageLayout& page, core::FigureFormat format,
                                            int width) {
  return core::WriteFigure(format, width, [&](encode::Pen& pen, double w, double h) {
    PaintReport(page, pen, {w, h});
  });
}

}  // namespace plot
