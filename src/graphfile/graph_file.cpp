#include "graphfile/graph_file.h"

#include <algorithm>
#include <string>

#include "core/confirm_new_file.h"
#include "core/file_kind.h"
#include "core/outcome.h"
#include "core/shared_screens.h"
#include "platform/dos_files.h"
#include "plot/title_block.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace graphfile {
namespace {

constexpr ui::Window kWorkWindow = ui::Window::Work;
constexpr ui::InputOptions kOptions = ui::kFieldOptions;
constexpr size_t kNameFieldWidth = 8;

// The graph id as the name field offers it: 8 characters, unfilled bytes as blanks.
std::string OfferedName(const core::GraphInfo& info) {
  return ui::FitToWidth(info.graphId.shown(), kNameFieldWidth);
}

}  // namespace

std::string RefusalMessage(std::string_view fileName, const GraphFileError& error) {
  using Kind = GraphFileError::Kind;
  if (error.kind == Kind::kNoRevisionTag || error.kind == Kind::kUnknownRevision) {
    return "Graph File Revision ERROR!  ";
  }
  return "Graph File ERROR!  " + std::string(fileName) + " - " + error.message() + ".  ";
}

void TakeOver(core::ProgramState& state, const GraphFileContents& contents) {
  state.graphInfo = contents.graphInfo;
  state.nicNotes = false;  // the file's notes are kept as saved
  state.unsavedGraph = false;
  state.viewCurves.clear();  // the figure view's added curves belong to the graph before
  state.firstCurve = contents.firstCurve;
  state.secondCurve = contents.secondCurve;
  int count = std::clamp<int>(contents.graphInfo.labelCount, 0, core::kMaxLabels);
  for (int i = 1; i <= count; ++i) {
    state.labels[static_cast<size_t>(i)] = contents.labels[static_cast<size_t>(i)];
  }
}

void SelectFirstCurveRecord(core::ProgramState& state) {
  const core::MemoryHeader& first = state.firstCurve.header;
  if (core::KindOfName(first.fileName.trimmed()) != core::FileKind::kRecord) return;
  // The name comes from the file: it names a file of the data directory only when it
  // is a plain one; otherwise no record file is selected.
  std::string record = first.fileName.trimmed();
  bool plain = platform::IsPlainDosName(record);
  state.selectedFileName = plain ? record : "";
  state.selectedIndex = plain ? first.memoryNumber : int16_t{0};
}

void SavePlot(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  if (state.graphInfo.titleLinesSet != core::kTrue) {
    plot::RefreshAnnotations(state.firstCurve.header, state.graphInfo, state.parameters);
  }
  core::OpenWorkWindow(state);
  kit.WriteWindow(kWorkWindow, "~~Enter IBM File Name for Graph File :");
  std::string field = OfferedName(state.graphInfo);
  kit.WINPUT(kWorkWindow, field, 0, kOptions);

  std::string name = core::FileNameWithExtension(field, ".GRF");
  if (!name.empty() && !platform::IsPlainDosName(name)) {
    // Folder parts or characters DOS does not allow: the chooser would never list it.
    core::ShowOkMessage(state, " Not a plain IBM File Name - " + name + ".  ");
    name.clear();
  }
  if (!name.empty() && core::ConfirmNewFile(state, name, "Graph")) {
    std::vector<uint8_t> bytes =
        WriteGraphFile(state.graphInfo, state.firstCurve, state.secondCurve, state.labels);
    std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string path = state.parameters.dataPrefix() + name;
    if (core::Status written = platform::WriteFileAtomically(path, contents); !written) {
      core::ShowOkMessage(state, " Graph File NOT saved.~ " + written.message() + ".~");
    } else {
      core::FileOnDisk saved = core::WhereOnDisk(path);
      state.unsavedGraph = false;
      core::ShowOkMessage(state, " Graph File " + saved.name + " saved in " + saved.folder + ".");
    }
  }
  kit.CloseWindow(kWorkWindow);
}

void GetPlot(core::ProgramState& state) {
  std::string name = core::ChooseFile(state, "Select File", "*.grf");
  if (name.empty()) return;
  const std::string path = state.parameters.dataPrefix() + name;
  core::Outcome<std::vector<uint8_t>> bytes = platform::ReadFilePrefix(path, kMaxGraphFileSize);
  if (!bytes) {
    core::ShowOkMessage(state, " Graph File NOT read.~ " + bytes.message() + ".~");
    return;
  }
  GraphFileResult result = ReadGraphFile(bytes.value());
  if (!result.ok()) {
    core::ShowOkMessage(state, RefusalMessage(name, result.error));
    return;
  }
  TakeOver(state, *result.contents);
  state.openedName = name;
  state.openedCurveFile = state.firstCurve.header.fileName.trimmed();
  SelectFirstCurveRecord(state);
  core::FileOnDisk read = core::WhereOnDisk(path);
  core::ShowOkMessage(state, " Graph File " + read.name + " read from " + read.folder + ".");
}

}  // namespace graphfile
