#include "curves/curve_editing.h"

#include "ui/toolkit.h"

namespace curves {

// Hand entry and curve arithmetic come with the entry forms; until then they change
// nothing and report that nothing was accepted.
int EditCurve(core::ProgramState&, core::CurveSlot&, core::GraphInfo&) {
  return 0;
}
int AskCreateTarget(core::ProgramState&) {
  return 0;
}
void CreateCurve(core::ProgramState&, int, bool) {}
void SubtractCurves(core::ProgramState& state) {
  state.selectionOk = 0;
}

int AskCurveToModify(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  int handle = kit.OpenWindow(23, 6, 69, 15, 2, ui::kColourNormal, "", 0);
  kit.WriteAt(handle, 7, 1, 0, "Select a Curve to Edit/Modify");
  kit.MouseShow();
  kit.BeginForm(handle, 3, 1);
  kit.AddFormButton(1, 1, 3, ui::kColourNormal, "First Curve");
  kit.AddFormButton(2, 17, 3, ui::kColourNormal, "Second Curve");
  kit.AddFormButton(3, 34, 3, ui::kColourNormal, "Cancel");
  int choice = 0;
  for (;;) {
    ui::FormResult result = kit.RunForm();
    if (result.status == 1) {
      choice = result.field == 1 || result.field == 2 ? result.field : 0;
      break;
    }
    if (result.status == 2 && result.key == 27) break;
  }
  kit.CloseWindow(handle);
  return choice;
}

}  // namespace curves
