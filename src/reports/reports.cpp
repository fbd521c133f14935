#include "reports/reports.h"

#include "core/shared_screens.h"
#include "platform/printer.h"
#include "reports/tables.h"
#include "ui/toolkit.h"

namespace reports {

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

void PrintTabular(core::ProgramState& state) {
  const std::string title = "Tabular Data for " + state.firstCurve.header.fileName.trimmed();
  platform::PrintResult result = platform::PrintTextLines(TabularPrintLines(state), title);
  core::ShowOkMessage(state, result.message);
}

}  // namespace reports
