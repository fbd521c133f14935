#include "curves/curve_editing.h"

namespace curves {

// Hand entry and curve arithmetic come with the entry forms; until then they change
// nothing and report that nothing was accepted.
int EditCurve(shell::ProgramState&, CurveSlot&, GraphInfo&) {
  return 0;
}
int AskCreateTarget(shell::ProgramState&) {
  return 0;
}
void CreateCurve(shell::ProgramState&, int, bool) {}
void SubtractCurves(shell::ProgramState& state) {
  state.selectionOk = 0;
}

}  // namespace curves
