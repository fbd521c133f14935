#include "reports/reports.h"

namespace reports {

// Tables, printing and the spreadsheet export come with the reports; until then these
// commands do nothing.
void ShowCurveTable(shell::ProgramState&, const curves::CurveSlot&) {}
void ShowNicTable(shell::ProgramState&) {}
void PrintCurveTable(shell::ProgramState&, const curves::CurveSlot&) {}
void PrintNicTable(shell::ProgramState&) {}
void PrintBlankLines(shell::ProgramState&, int) {}
void PrintPlot(shell::ProgramState&) {}
void TranslateToLotus(shell::ProgramState&) {}

}  // namespace reports
