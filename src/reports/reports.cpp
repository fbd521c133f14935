#include "reports/reports.h"

#include "core/shared_screens.h"
#include "platform/printer.h"
#include "plot/figure_view.h"
#include "plot/plot_page.h"
#include "plot/report_painter.h"
#include "reports/tabular_data.h"
#include "ui/toolkit.h"

namespace reports {
namespace {

constexpr int kFigureWidth = 1600;  // a PDF page of 800 x 600 points

}  // namespace

// The graph page as it was painted goes to the printer, pixel for pixel; the screen
// is not redrawn. The pointer is hidden meanwhile, as a hard copy never shows it (the picture
// is made from the screen's own pixels, without pointer or text cursor). A message box
// then says where the print went, or why it failed, and gives back what it covered.
void PrintPlot(core::ProgramState& state) {
  if (!state.firstCurve.isActive()) return;
  ui::Toolkit& kit = state.kit;
  kit.MouseHide();
  // The page as it was painted: a message written over it since (a key the menu bar
  // did not know) is not part of the page and does not reach the paper.
  ui::Screen page(kit.screen().font());
  const ui::Screen* picture = &kit.screen();
  if (!state.pagePicture.pixels.empty()) {
    page.restoreArea(state.pagePicture);
    picture = &page;
  }
  platform::PrintResult result = platform::PrintScreenTo(
      state.settings.printer, *picture, "RK77 Plot " + state.firstCurve.header.fileName.trimmed());
  kit.MouseShow();
  core::ShowOkMessage(state, result.message);
}

void PrintFigure(core::ProgramState& state) {
  if (!state.firstCurve.isActive()) return;
  plot::PageLayout page = plot::LayOutPage(plot::ShownPageInput(state));
  if (state.figureView)
    for (const core::CurveSlot& slot : state.viewCurves) plot::AddViewCurve(page, slot);
  core::Outcome<std::string> pdf =
      plot::MakeReportFigure(page, core::FigureFormat::kPdf, kFigureWidth);
  platform::PrintResult result;
  if (!pdf.ok()) {
    result.message = " Unable to print - the figure could not be made (" + pdf.message() + ").";
  } else {
    result = platform::PrintPdfTo(state.settings.printer, pdf.value(),
                                  "RK77 Figure " + state.firstCurve.header.fileName.trimmed());
  }
  core::ShowOkMessage(state, result.message);
}

void PrintTabular(core::ProgramState& state) {
  const std::string title = "Tabular Data for " + state.firstCurve.header.fileName.trimmed();
  platform::PrintResult result = platform::PrintTextLines(TabularPrintLines(state), title);
  core::ShowOkMessage(state, result.message);
}

}  // namespace reports
