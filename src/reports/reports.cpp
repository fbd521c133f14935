#include "reports/reports.h"

namespace reports {

// Plot printing comes with the printer; until then the command does nothing.
void PrintPlot(core::ProgramState&) {}

}  // namespace reports
