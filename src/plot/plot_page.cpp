#include "plot/plot_page.h"

#include "core/shared_screens.h"
#include "ui/toolkit.h"

namespace plot {

PageInput PageInputOf(const core::ProgramState& state) {
  PageInput input;
  input.mode = state.graphInfo.graphMode;
  input.first = state.firstCurve;
  input.second = state.secondCurve;
  input.info = state.graphInfo;
  input.labels = state.labels;
  input.companyName1 = state.parameters.companyName1;
  input.companyName2 = state.parameters.companyName2;
  input.negativeDifference = state.negativeDifference != 0;
  return input;
}

PageInput DifferencePageInput(const core::ProgramState& state) {
  PageInput input = PageInputOf(state);
  input.first = state.resultCurve;
  input.second.header.active = core::kFalse;
  input.nicContourShift = state.nicContourShift;
  return input;
}

PageInput ShownPageInput(const core::ProgramState& state) {
  return state.differenceShown ? DifferencePageInput(state) : PageInputOf(state);
}

void ShowPage(core::ProgramState& state, const PageLayout& page, core::CurveSlot& shown) {
  state.differenceShown = false;
  state.kit.MouseHide();
  state.kit.ResetWindows();
  PaintScreen(page, state.kit.screen());
  state.pagePicture = state.kit.screen().saveArea(ui::CellRect{});
  if (page.nic) {
    state.resultCurve = page.nic->resultCurve;
    state.nicContourShift = static_cast<int16_t>(page.nic->nicContourShift);
    state.nicDelta = page.nic->nicDelta;
  }
  if (page.rating) shown.header.dataTag = *page.rating;
  state.scaleTop = page.scaleTop;
  state.scaleStep = page.scaleStep;
  state.graphInfo = page.info;
  state.negativeDifference = core::kFalse;
}

void RedrawGraph(core::ProgramState& state) {
  PageLayout page = LayOutPage(PageInputOf(state));
  if (page.nic && page.nic->octaveWarning) core::ShowOkMessage(state, criteria::kOctaveWarning);
  ShowPage(state, page, page.nic ? state.resultCurve : state.firstCurve);
}

}  // namespace plot
