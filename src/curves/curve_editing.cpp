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
  constexpr ui::Window handle = ui::Window::Dialog;
  kit.OpenWindow({23, 6, 69, 15}, 2, ui::kColourNormal, "", handle);
  kit.WriteAt(handle, 7, 1, 0, "Select a Curve to Edit/Modify");
  kit.MouseShow();
  kit.BeginForm(handle, 1);
  kit.AddFormButton(1, 1, 3, ui::kColourNormal, "First Curve");
  kit.AddFormButton(2, 17, 3, ui::kColourNormal, "Second Curve");
  kit.AddFormButton(3, 34, 3, ui::kColourNormal, "Cancel");
  ui::FormResult result = kit.RunForm();
  int choice = 0;
  if (result.status == ui::FormStatus::Activated && (result.field == 1 || result.field == 2))
    choice = result.field;
  kit.CloseWindow(handle);
  return choice;
}

}  // namespace curves
