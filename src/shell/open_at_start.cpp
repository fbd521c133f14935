#include <filesystem>

#include "core/shared_screens.h"
#include "curves/file_access.h"
#include "graphfile/curve_files.h"
#include "shell/commands.h"

namespace shell {

void OpenAtStart(core::ProgramState& state) {
  graphfile::InputName input = graphfile::ParseInputName(state.openAtStart);
  graphfile::LoadedInput loaded = graphfile::LoadInput(input, false);
  if (loaded.curves.empty()) {
    std::string reason =
        loaded.refusals.empty() ? "it holds no active measurement" : loaded.refusals.front().reason;
    // The name without its folders, so the message fits its box.
    std::string name = std::filesystem::path(input.path).filename().string();
    if (input.index) name += "@" + std::to_string(*input.index);
    core::ShowOkMessage(state, " Cannot open " + graphfile::Printable(name) + ": " + reason + ".");
    return;
  }
  // A bank or record file named without @N opens at its first active memory or frame.
  const graphfile::Curve& curve = loaded.curves.front();
  state.firstCurve = curve.page.first;
  state.secondCurve.header.active = core::kFalse;
  state.graphInfo.titleLinesSet = core::kFalse;
  state.graphInfo.notesSet = core::kFalse;
  state.graphInfo.graphMode = core::kModeNormal;
  state.graphInfo.labelCount = 0;
  if (curve.kind == graphfile::FileKind::kGraph) {
    state.graphInfo = curve.page.info;
    state.secondCurve = curve.page.second;
    state.labels = curve.page.labels;
  }
  state.openedName = std::filesystem::path(curve.path).filename().string();
  if (curve.indexed) state.openedName += "@" + std::to_string(curve.index);
  state.openedCurveFile = state.firstCurve.header.fileName.trimmed();
  if (curve.decayError) curves::ShowDecayError(state, *curve.decayError);
  ShowGraph(state);
}

}  // namespace shell
