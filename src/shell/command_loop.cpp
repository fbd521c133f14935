#include "core/format_number.h"
#include "core/shared_screens.h"
#include "curves/curve_editing.h"
#include "curves/memory_file.h"
#include "curves/record_file.h"
#include "curves/weighting.h"
#include "graphfile/graph_file.h"
#include "link/transfer.h"
#include "plot/label_commands.h"
#include "plot/plot_page.h"
#include "plot/title_block.h"
#include "reports/lotus_export.h"
#include "reports/reports.h"
#include "reports/tables.h"
#include "shell/commands.h"
#include "shell/parameters.h"
#include "ui/toolkit.h"

namespace shell {
namespace {

using core::CurveSlot;
using core::kFalse;
using core::kTrue;

void OpenWorkWindow(core::ProgramState& state, int bottom, std::string_view title = "") {
  state.kit.OpenWindow(1, 2, 80, bottom, 10, ui::kColourNormal, title, 1);
}

// A new first curve starts a new graph: generated annotations, Normal mode, no labels.
void ResetGraphWords(core::ProgramState& state) {
  state.graphInfo.titleLinesSet = 0;
  state.graphInfo.notesSet = 0;
  state.graphInfo.graphMode = core::kModeNormal;
  state.graphInfo.labelCount = 0;
}

bool FirstActive(const core::ProgramState& state) {
  return state.firstCurve.header.active != 0;
}
bool BothActive(const core::ProgramState& state) {
  return (state.firstCurve.header.active & state.secondCurve.header.active) != 0;
}

// The slot a curve command works on: the first curve, or the one the user picks when
// both are loaded; nullptr when the user cancelled.
CurveSlot* ChooseCurveToModify(core::ProgramState& state) {
  int choice = 1;
  if (state.secondCurve.isActive()) choice = curves::AskCurveToModify(state);
  if (choice == 1) return &state.firstCurve;
  if (choice == 2) return &state.secondCurve;
  return nullptr;
}

void LoadSelectedMemory(core::ProgramState& state, CurveSlot& slot) {
  slot.header.fileName = state.selectedFileName;
  slot.header.memoryNumber = state.selectedIndex;
  curves::ReadMemory(state, slot);
}

void SelectMemoryFile(core::ProgramState& state) {
  OpenWorkWindow(state, 24);
  curves::SelectDataFile(state, "*.m*");
  if (!state.selectionOk) return;
  LoadSelectedMemory(state, state.firstCurve);
  state.secondCurve.header.active = kFalse;
  if (FirstActive(state)) {
    ResetGraphWords(state);
    ShowGraph(state);
  }
}

void SelectRecordFile(core::ProgramState& state) {
  state.kit.ResetWindows();
  OpenWorkWindow(state, 24);
  curves::SelectDataFile(state, "*.rec");
  if (!state.selectionOk) return;
  do {
    state.firstCurve.header.fileName = state.selectedFileName;
    state.firstCurve.header.memoryNumber = state.selectedIndex;
    curves::ReadRecordFrame(state, state.firstCurve);
    state.secondCurve.header.active = kFalse;
    if (!state.selectionOk) break;  // the file could not be read: already reported
    if (FirstActive(state)) {
      ResetGraphWords(state);
      ShowGraph(state);
    }
    curves::StepRecordFrame(state);
  } while (state.selectedIndex != 0);
}

void ShowTabular(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  OpenWorkWindow(state, 25);
  kit.ClearWindow(1);
  if (state.graphInfo.graphMode == core::kModeNic) {
    reports::ShowNicTable(state);
    kit.MouseShow();
    core::WaitKeyOrClick(state);
  } else {
    reports::ShowCurveTable(state, state.firstCurve);
    kit.MouseShow();
    core::WaitKeyOrClick(state);
    if (state.secondCurve.isActive()) {
      reports::ShowCurveTable(state, state.secondCurve);
      kit.MouseShow();
      core::WaitKeyOrClick(state);
    }
  }
  kit.CloseWindow(1);
}

void EditCurveCommand(core::ProgramState& state) {
  CurveSlot* slot = ChooseCurveToModify(state);
  if (!slot) return;
  if (curves::EditCurve(state, *slot, state.graphInfo) == 1) {
    state.graphInfo.graphMode = core::kModeNormal;
    ShowGraph(state);
  }
}

void CreateCurveCommand(core::ProgramState& state, bool octaveData) {
  int target = FirstActive(state) ? curves::AskCreateTarget(state) : 1;
  if (target != 0 && curves::CreateCurve(state, target, octaveData)) ShowGraph(state);
}

// Normal, NC, PNC and NR: load a first curve when none is loaded, then show the graph.
void GraphCommand(core::ProgramState& state, int16_t mode) {
  if (state.firstCurve.header.active != kTrue) {
    state.kit.ResetWindows();
    OpenWorkWindow(state, 24, " - Graph Utility -");
    state.kit.ClearWindow(1);
    state.kit.MouseShow();
    curves::SelectDataFile(state, "*.m*");
    if (state.selectionOk) {
      LoadSelectedMemory(state, state.firstCurve);
      state.secondCurve.header.active = kFalse;
    }
  }
  if (!FirstActive(state)) return;
  state.graphInfo.graphMode = mode;
  if (mode == core::kModeNormal) state.firstCurve.header.dataTag = "";
  ShowGraph(state);
}

void WeightingCommand(core::ProgramState& state, void (*convert)(CurveSlot&)) {
  CurveSlot* slot = ChooseCurveToModify(state);
  if (!slot) return;
  convert(*slot);
  state.graphInfo.titleLinesSet = 0;
  ShowGraph(state);
}

void AddSecondCurve(core::ProgramState& state) {
  OpenWorkWindow(state, 24);
  state.kit.WriteWindow(1, "Select Second File:");
  bool fromRecord = state.firstCurve.header.fileName.contains("REC");
  if (fromRecord) {
    curves::StepRecordFrame(state);
    state.selectionOk = state.selectedIndex != 0 ? kTrue : kFalse;
  } else {
    curves::SelectDataFile(state, "*.m*");
  }
  if (state.selectionOk != kTrue) return;
  state.secondCurve.header.fileName = state.selectedFileName;
  state.secondCurve.header.memoryNumber = state.selectedIndex;
  if (fromRecord) {
    curves::ReadRecordFrame(state, state.secondCurve);
  } else {
    curves::ReadMemory(state, state.secondCurve);
  }
  if (state.secondCurve.isActive()) ShowGraph(state);
}

void CurveMinusCurve(core::ProgramState& state) {
  core::ResetToUserCurve(state.resultCurve.header);
  curves::SubtractCurves(state);
  if (state.selectionOk) {
    state.secondCurve.header.active = kFalse;
    plot::DrawPlotPage(state, state.graphInfo, state.resultCurve, state.secondCurve);
    state.secondCurve.header.active = kTrue;
  }
  core::WaitKeyOrClick(state);
}

[[noreturn]] void ExitToDos(core::ProgramState& state) {
  state.kit.ResetWindows();
  state.kit.MouseHide();
  state.kit.screen().clear();
  throw ui::EndOfRun{0, true};
}

}  // namespace

void ShowGraph(core::ProgramState& state) {
  plot::RedrawGraph(state);
  state.lastKey = core::WaitKeyOrClick(state);
}

void DispatchCommand(core::ProgramState& state, int menuCode) {
  const bool first = FirstActive(state);
  switch (menuCode) {
    case 11:
      SelectMemoryFile(state);
      break;
    case 12:
      SelectRecordFile(state);
      break;
    case 13:
      if (first) graphfile::SavePlot(state);
      break;
    case 14:
      graphfile::GetPlot(state);
      if (FirstActive(state)) ShowGraph(state);
      break;
    case 15:
      if (first) reports::PrintPlot(state);
      break;
    case 16:
      analyzer::TransferCommand(state);
      break;
    case 17:
      reports::TranslateToLotus(state);
      break;
    case 18:
      ChangeParameters(state);
      break;
    case 21:
      if (!first) break;
      plot::EditComments(state, state.graphInfo, state.firstCurve.header);
      ShowGraph(state);
      break;
    case 22:
      if (first) ShowTabular(state);
      break;
    case 23:
      if (first) reports::PrintTabular(state);
      break;
    case 24:
      if (first) EditCurveCommand(state);
      break;
    case 25:
      CreateCurveCommand(state, false);
      break;
    case 26:
      CreateCurveCommand(state, true);
      break;
    case 31:
      GraphCommand(state, core::kModeNormal);
      break;
    case 32:
      GraphCommand(state, core::kModeNc);
      break;
    case 33:
      GraphCommand(state, core::kModePnc);
      break;
    case 34:
      GraphCommand(state, core::kModeNr);
      break;
    case 35:
      if (!BothActive(state)) break;
      state.graphInfo.graphMode = core::kModeNic;
      ShowGraph(state);
      break;
    case 41:
      if (first) WeightingCommand(state, curves::ApplyAWeighting);
      break;
    case 42:
      if (first) WeightingCommand(state, curves::ApplyCWeighting);
      break;
    case 43:
      if (first) WeightingCommand(state, curves::RemoveWeighting);
      break;
    case 44:
      if (first) AddSecondCurve(state);
      break;
    case 45:
      state.secondCurve.header.active = kFalse;
      if (first) ShowGraph(state);
      break;
    case 46:
      if (BothActive(state)) CurveMinusCurve(state);
      break;
    case 51:
      if (first) plot::AddLabel(state);
      break;
    case 52:
      if (first && state.graphInfo.labelCount != 0 && plot::DeleteLabel(state)) ShowGraph(state);
      break;
    case 61:
      core::ShowMainHelp(state);
      break;
    case 71:
      ExitToDos(state);
    default:
      break;
  }
}

void CommandLoop(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  for (;;) {
    kit.MouseHide();
    kit.SaveScreenArea(1, 1, 80, 1, state.menuBarSaveArea);
    kit.ShowMenuBar();
    kit.MouseShow();
    ui::MenuPoll poll;
    for (;;) {
      poll = kit.PollMenuBar();
      if (poll.kind == 1) break;
      if (poll.kind == 2) {
        kit.screen().drawText(
            2, 4, "Unrecognized Menu Key - " + core::NumberText(poll.key) + " " + "     ");
        continue;
      }
      kit.console().idle();
    }
    int menuCode = poll.menu * 10 + poll.item;
    kit.HideMenuBar();
    kit.RestoreScreenArea(1, 1, 80, 1, state.menuBarSaveArea);
    DispatchCommand(state, menuCode);
    kit.ResetWindows();
  }
}

}  // namespace shell
