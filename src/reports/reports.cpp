#include "reports/reports.h"

namespace reports {

// Tables, printing and the spreadsheet export come with the reports; until then these
// commands do nothing.
void ShowCurveTable(core::ProgramState&, const core::CurveSlot&) {}
void ShowNicTable(core::ProgramState&) {}
void PrintCurveTable(core::ProgramState&, const core::CurveSlot&) {}
void PrintNicTable(core::ProgramState&) {}
void PrintBlankLines(core::ProgramState&, int) {}
void PrintPlot(core::ProgramState&) {}

}  // namespace reports
