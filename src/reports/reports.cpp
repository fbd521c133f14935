#include "reports/reports.h"

#include "core/shared_screens.h"
#include "platform/printer.h"
#include "reports/tables.h"
#include "ui/toolkit.h"

namespace reports {

// The screen as it stands goes to the printer, pixel for pixel; the page is not
// redrawn. The pointer is hidden meanwhile, as a hard copy never shows it (the picture
// is made from the screen's own pixels, without pointer or text cursor). A message box
// then says where the print went, or why it failed, and gives back what it covered.
void PrintPlot(core::ProgramState& state) {
  if (!state.firstCurve.isActive()) return;
  ui::Toolkit& kit = state.kit;
  kit.MouseHide();
  platform::PrintResult result =
      platform::PrintScreenTo(state.settings.printer, kit.screen(),
                              "RK77 Plot " + state.firstCurve.header.fileName.trimmed());
  kit.MouseShow();
  core::ShowOkMessage(state, result.message);
}

void PrintTabular(core::ProgramState& state) {
  const std::string title = "Tabular Data for " + state.firstCurve.header.fileName.trimmed();
  platform::PrintResult result = platform::PrintTextLines(TabularPrintLines(state), title);
  core::ShowOkMessage(state, result.message);
}

}  // namespace reports
