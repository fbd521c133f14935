#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/file_kind.h"
#include "core/format_number.h"
#include "core/shared_screens.h"
#include "curves/curve_editing.h"
#include "curves/memory_file.h"
#include "curves/record_file.h"
#include "curves/weighting.h"
#include "graphfile/graph_file.h"
#include "history/history_commands.h"
#include "input/curve_input.h"
#include "link/transfer.h"
#include "platform/dos_files.h"
#include "plot/figure_page.h"
#include "plot/label_commands.h"
#include "plot/plot_page.h"
#include "plot/title_block.h"
#include "reports/export_figure.h"
#include "reports/lotus_export.h"
#include "reports/reports.h"
#include "reports/tabular_data.h"
#include "shell/commands.h"
#include "shell/parameters.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace shell {

void ResetGraphWords(core::ProgramState& state) {
  state.graphInfo.titleLinesSet = core::kFalse;
  state.graphInfo.notesSet = core::kFalse;
  state.graphInfo.graphMode = core::kModeNormal;
  state.graphInfo.labelCount = 0;
  state.nicNotes = false;
  state.openedName.clear();
  state.unsavedGraph = false;
  state.viewCurves.clear();
}

namespace {

using core::CurveSlot;
using core::kFalse;
using core::kTrue;
using core::OpenWorkWindow;

bool FirstActive(const core::ProgramState& state) {
  return state.firstCurve.header.active != 0;
}
bool BothActive(const core::ProgramState& state) {
  return (state.firstCurve.header.active & state.secondCurve.header.active) != 0;
}

// The slot a curve command works on: the first curve, or the one the user picks when
// both are loaded; nullptr when the user cancelled.
CurveSlot* ChooseCurveToModify(core::ProgramState& state) {
  using curves::CurveChoice;
  CurveChoice choice = CurveChoice::kFirst;
  if (state.secondCurve.isActive()) choice = curves::AskCurveToModify(state);
  if (choice == CurveChoice::kFirst) return &state.firstCurve;
  if (choice == CurveChoice::kSecond) return &state.secondCurve;
  return nullptr;
}

void LoadSelectedMemory(core::ProgramState& state, CurveSlot& slot) {
  slot.header.fileName = state.selectedFileName;
  slot.header.memoryNumber = state.selectedIndex;
  curves::ReadMemory(state, slot);
}

void RedrawGraph(core::ProgramState& state);

// A pick refused before it was read leaves the graph as it was, and shown again.
void KeepGraphAfterRefusal(core::ProgramState& state) {
  if (state.pickRefused && FirstActive(state)) RedrawGraph(state);
}

// The meters' files the memory chooser offers after the analyzer's.
constexpr std::string_view kMeterFiles[] = {"*.csv", "*.txt", "*.tsv"};

// A meter's CSV or text file chosen in the memory chooser: its row (asked when it has
// several) as the first curve; a file or row that cannot be read is said and the graph
// stays.
void OpenMeterFile(core::ProgramState& state) {
  const std::string name = state.selectedFileName;
  std::string path = platform::ResolveDosPath(state.parameters.dataPrefix() + name).string();
  input::InputName input{path, path, std::nullopt, std::nullopt};
  input::LoadedInput loaded = input::LoadInput(input, false);
  if (loaded.curves.empty()) {
    std::string reason =
        loaded.refusals.empty() ? "it holds no row of band levels" : loaded.refusals.front().reason;
    // The batch tool's option to name the header line is no choice here.
    if (size_t option = reason.find("; --csv-header-row"); option != std::string::npos)
      reason.erase(option);
    state.pickRefused = true;
    core::ShowOkMessage(state, " Cannot open " + name + ": " + ui::Printable(reason) + ".~");
    KeepGraphAfterRefusal(state);
    return;
  }
  size_t chosen = 0;
  if (loaded.curves.size() > 1) {
    int count = static_cast<int>(std::min<size_t>(loaded.curves.size(), core::kNameListSize));
    for (int i = 0; i < count; ++i) {
      const input::Curve& curve = loaded.curves[static_cast<size_t>(i)];
      std::string row = "Row " + std::to_string(curve.index);
      row.resize(10, ' ');
      state.nameList[static_cast<size_t>(i)] =
          " " + row + std::string(curve.page.first.header.note.trimmed()).substr(0, 40);
    }
    int index = -1;
    core::PickFromList(state, count, 52, "Select Row of " + name + " to View", index);
    if (index < 0) {
      KeepGraphAfterRefusal(state);
      return;
    }
    chosen = static_cast<size_t>(index);
  }
  const input::Curve& curve = loaded.curves[chosen];
  state.firstCurve = curve.page.first;
  state.secondCurve.header.active = kFalse;
  state.selectionOk = kFalse;  // no memory or frame of the analyzer is selected
  ResetGraphWords(state);
  state.openedName = name + "@" + std::to_string(curve.index);
  state.openedCurveFile = state.firstCurve.header.fileName.trimmed();
  ShowGraph(state);
}

void SelectMemoryFile(core::ProgramState& state) {
  OpenWorkWindow(state, 24);
  curves::SelectDataFile(state, "*.m*", kMeterFiles);
  if (!state.selectionOk) {
    KeepGraphAfterRefusal(state);
    return;
  }
  if (core::KindOfName(state.selectedFileName) == core::FileKind::kCsv) {
    OpenMeterFile(state);
    return;
  }
  LoadSelectedMemory(state, state.firstCurve);
  state.secondCurve.header.active = kFalse;
  if (FirstActive(state)) {
    ResetGraphWords(state);
    ShowGraph(state);
  }
}

// The walk through the selected record file from frame selectedIndex: each frame is
// shown as the first curve and the keys step on, until the user stops.
void WalkRecordFrames(core::ProgramState& state) {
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
    if (state.menuKeyFromPage != 0) break;  // the key goes on to the menu bar
    curves::StepRecordFrame(state);
  } while (state.selectedIndex != 0);
}

void SelectRecordFile(core::ProgramState& state) {
  state.kit.ResetWindows();
  OpenWorkWindow(state, 24);
  curves::SelectDataFile(state, "*.rec");
  if (!state.selectionOk) return;
  WalkRecordFrames(state);
}

// The time history of the first curve's record file (or one the user picks); Enter on
// a frame walks the file from there as Select Record File does, Esc goes back to the
// graph that was shown.
void TimeHistoryCommand(core::ProgramState& state) {
  std::string name = history::RecordFileToUse(state);
  if (name.empty()) return;
  std::optional<history::RecordSeries> series = history::LoadRecordSeries(state, name);
  if (!series) return;
  int frame = history::RunTimeHistory(state, name, *series);
  series.reset();
  if (frame == 0) {
    state.kit.screen().clear();
    state.kit.console().setTitle(FirstActive(state) ? "RK77-PC - " + OpenName(state) : "RK77-PC");
    if (FirstActive(state)) plot::RedrawGraph(state);
    return;
  }
  state.selectedFileName = name;
  state.selectedIndex = static_cast<int16_t>(frame);
  state.selectionOk = kTrue;
  state.kit.ResetWindows();
  OpenWorkWindow(state, 24);
  WalkRecordFrames(state);
}

// The Leq spectrum of a stretch of frames of the first curve's record file (or one the
// user picks) becomes the first curve.
void AverageFramesCommand(core::ProgramState& state) {
  std::string name = history::RecordFileToUse(state);
  if (name.empty()) return;
  std::optional<history::RecordSeries> series = history::LoadRecordSeries(state, name);
  if (!series) return;
  std::optional<history::AveragedFrames> averaged = history::AskAverageFrames(state, name, *series);
  if (!averaged) return;
  state.firstCurve = averaged->curve;
  state.secondCurve.header.active = kFalse;
  ResetGraphWords(state);
  state.selectedFileName = name;
  state.selectedIndex = static_cast<int16_t>(averaged->range.first);
  state.openedCurveFile = state.firstCurve.header.fileName.trimmed();
  state.openedName = state.openedCurveFile + "@" + history::RangeText(averaged->range);
  ShowGraph(state);
}

void ShowTabular(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  OpenWorkWindow(state, 25);
  kit.ClearWindow(ui::Window::Work);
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
  kit.CloseWindow(ui::Window::Work);
}

void EditCurveCommand(core::ProgramState& state) {
  CurveSlot* slot = ChooseCurveToModify(state);
  if (!slot) return;
  // An accepted edit keeps the title block as it stands and leaves the NIC page: after
  // a NIC page it stands for the NIC difference, so it is filled from the first curve,
  // which the page then shows.
  if (state.graphInfo.graphMode == core::kModeNic && state.graphInfo.titleLinesSet != kTrue)
    plot::RefreshAnnotations(state.firstCurve.header, state.graphInfo, state.parameters);
  if (curves::EditCurve(state, *slot, state.graphInfo) == curves::EntryResult::kAccepted) {
    state.unsavedGraph = true;
    state.graphInfo.graphMode = core::kModeNormal;
    ShowGraph(state);
  }
}

void CreateCurveCommand(core::ProgramState& state, bool octaveData) {
  using curves::CurveChoice;
  CurveChoice target = FirstActive(state) ? curves::AskCreateTarget(state) : CurveChoice::kFirst;
  if (target != CurveChoice::kCancel && curves::CreateCurve(state, target, octaveData)) {
    state.unsavedGraph = true;
    ShowGraph(state);
  }
}

// Normal, NC, PNC and NR: load a first curve when none is loaded, then show the graph.
void GraphCommand(core::ProgramState& state, int16_t mode) {
  if (state.firstCurve.header.active != kTrue) {
    state.kit.ResetWindows();
    OpenWorkWindow(state, 24, " - Graph Utility -");
    state.kit.ClearWindow(ui::Window::Work);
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

// The title block's texts, as the user may have edited them.
std::vector<std::string> TitleTexts(const core::GraphInfo& info) {
  std::vector<std::string> texts{info.graphId.str(), info.companyTitle1.str(),
                                 info.companyTitle2.str(), info.graphDate.str()};
  for (const auto& line : info.jobTitle) texts.push_back(line.str());
  return texts;
}

void SetTitleTexts(core::GraphInfo& info, const std::vector<std::string>& texts) {
  info.graphId = texts[0];
  info.companyTitle1 = texts[1];
  info.companyTitle2 = texts[2];
  info.graphDate = texts[3];
  for (size_t line = 0; line < info.jobTitle.size(); ++line) info.jobTitle[line] = texts[4 + line];
}

// What the program writes into the title block for a curve.
std::vector<std::string> GeneratedTitleTexts(const core::ProgramState& state,
                                             const core::MemoryHeader& header) {
  core::GraphInfo generated = state.graphInfo;
  generated.titleLinesSet = kFalse;
  plot::RefreshAnnotations(header, generated, state.parameters);
  return TitleTexts(generated);
}

// A weighting changes the levels, not the user's annotations: a title block the user
// has taken over keeps every text the user wrote, and the texts that are still the
// program's ("FLTwt - Flat") follow the converted curve.
void WeightingCommand(core::ProgramState& state, void (*convert)(CurveSlot&)) {
  CurveSlot* slot = ChooseCurveToModify(state);
  if (!slot) return;
  if (state.graphInfo.titleLinesSet != kTrue) {
    convert(*slot);
    state.graphInfo.titleLinesSet = kFalse;
  } else {
    std::vector<std::string> before = GeneratedTitleTexts(state, state.firstCurve.header);
    convert(*slot);
    std::vector<std::string> after = GeneratedTitleTexts(state, state.firstCurve.header);
    std::vector<std::string> texts = TitleTexts(state.graphInfo);
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == before[i]) texts[i] = after[i];
    SetTitleTexts(state.graphInfo, texts);
  }
  ShowGraph(state);
}

void AddSecondCurve(core::ProgramState& state) {
  OpenWorkWindow(state, 24);
  state.kit.WriteWindow(ui::Window::Work, "Select Second File:");
  bool fromRecord =
      core::KindOfName(state.firstCurve.header.fileName.trimmed()) == core::FileKind::kRecord;
  if (fromRecord && state.selectedFileName.empty()) {
    // A graph file whose first curve names no plain record file of the data directory.
    core::ShowOkMessage(state, " The record file of the first curve is not known.");
    return;
  }
  if (fromRecord) {
    curves::StepRecordFrame(state);
    state.selectionOk = state.selectedIndex != 0 ? kTrue : kFalse;
  } else {
    curves::SelectDataFile(state, "*.m*");
  }
  if (state.selectionOk != kTrue) {
    KeepGraphAfterRefusal(state);
    return;
  }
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
    plot::ShowPage(state, plot::LayOutPage(plot::DifferencePageInput(state)), state.resultCurve);
    state.differenceShown = true;
  }
  WaitOnPage(state);
}

// One more curve in the figure view, up to eight in all; the view is switched on.
void AddCurveToView(core::ProgramState& state) {
  const size_t shown = 1 + (state.secondCurve.isActive() ? 1 : 0) + state.viewCurves.size();
  if (shown >= static_cast<size_t>(plot::kMaxViewCurves)) {
    core::ShowOkMessage(state, " The view shows eight curves, as many as it can.");
    return;
  }
  OpenWorkWindow(state, 24);
  state.kit.WriteWindow(ui::Window::Work, "Select Curve to Add to the View:");
  curves::SelectDataFile(state, "*.m*");
  if (state.selectionOk != kTrue) {
    KeepGraphAfterRefusal(state);
    return;
  }
  CurveSlot added;
  LoadSelectedMemory(state, added);
  if (!added.isActive()) return;
  state.viewCurves.push_back(added);
  state.figureView = true;
  ShowGraph(state);
}

[[noreturn]] void ExitToDos(core::ProgramState& state) {
  state.kit.ResetWindows();
  state.kit.MouseHide();
  state.kit.screen().clear();
  throw ui::EndOfRun{0, true};
}

}  // namespace

// What the window title names: the file opened, or the first curve's file with the
// memory or frame number for a bank or record file ("SITE.MBK@3").
std::string OpenName(const core::ProgramState& state) {
  const core::MemoryHeader& header = state.firstCurve.header;
  if (!state.openedName.empty() && header.fileName.trimmed() == state.openedCurveFile)
    return state.openedName;
  std::string name = header.fileName.trimmed();
  std::optional<core::FileKind> kind = core::KindOfName(name);
  if (kind == core::FileKind::kBank || kind == core::FileKind::kRecord)
    name += "@" + std::to_string(header.memoryNumber);
  return name;
}

namespace {

// Redraws the page with a title block that describes the curve it shows: the Send and
// Receive note lines a NIC page wrote are its own and give way to the first curve's
// note on a page of another kind.
void RedrawGraph(core::ProgramState& state) {
  core::GraphInfo& info = state.graphInfo;
  const bool nic = info.graphMode == core::kModeNic;
  if (!nic && state.nicNotes) {
    info.notesSet = kFalse;
    state.nicNotes = false;
  }
  const bool notesWereSet = info.notesSet == kTrue;
  plot::RedrawGraph(state);
  if (nic && !notesWereSet && info.notesSet == kTrue) state.nicNotes = true;
}

}  // namespace

int KeyCode(const std::string& keyText) {
  if (keyText.empty()) return 0;
  if (keyText.size() == 1) return static_cast<uint8_t>(keyText[0]);
  return static_cast<uint8_t>(keyText[1]) << 8;
}

void WaitOnPage(core::ProgramState& state) {
  state.atRest = true;
  int code = plot::WaitOnGraphPage(state);
  state.atRest = false;
  if (code == 0) {
    state.lastKey.clear();
  } else if (code < 256) {
    state.lastKey = std::string(1, static_cast<char>(code));
  } else {
    state.lastKey = std::string{'\0', static_cast<char>(code >> 8)};
  }
  // A key of the menu bar leaves the page and goes on to the bar.
  int key = KeyCode(state.lastKey);
  if (key != 0 && state.kit.IsMenuKey(key)) state.menuKeyFromPage = key;
}

void ShowGraph(core::ProgramState& state) {
  state.kit.console().setTitle("RK77-PC - " + OpenName(state));
  RedrawGraph(state);
  WaitOnPage(state);
}

namespace {

using State = core::ProgramState;

// Why a command may not run now, for a message box; empty when it may run. A command
// that may not run does nothing else, and its menu item is shown dim.
constexpr std::string_view kNoCurve = " No curve is loaded.";
constexpr std::string_view kNoSecondCurve = " No second curve is loaded.";
constexpr std::string_view kNoLabel = " No label is on the graph.";

std::string_view Always(const State&) {
  return {};
}
std::string_view NeedsFirst(const State& state) {
  return FirstActive(state) ? std::string_view() : kNoCurve;
}
std::string_view NeedsBoth(const State& state) {
  if (!FirstActive(state)) return kNoCurve;
  return BothActive(state) ? std::string_view() : kNoSecondCurve;
}
std::string_view NeedsLabel(const State& state) {
  if (!FirstActive(state)) return kNoCurve;
  return state.graphInfo.labelCount != 0 ? std::string_view() : kNoLabel;
}

struct Command {
  int code;  // menu x 10 + item
  std::string_view (*refusal)(const State&);
  void (*run)(State&);
};

// clang-format off
constexpr Command kCommands[] = {
    {11, Always,          SelectMemoryFile},
    {12, Always,          SelectRecordFile},
    {13, NeedsFirst,      graphfile::SavePlot},
    {14, Always,          [](State& s) { graphfile::GetPlot(s); if (FirstActive(s)) ShowGraph(s); }},
    {15, NeedsFirst,      reports::PrintPlot},
    {16, Always,          serial_link::TransferCommand},
    {17, Always,          reports::TranslateToLotus},
    {18, Always,          ChangeParameters},
    {19, NeedsFirst,      reports::ExportFigure},
    {21, NeedsFirst,      [](State& s) { plot::EditComments(s, s.graphInfo, s.firstCurve.header); s.nicNotes = false; s.unsavedGraph = true; ShowGraph(s); }},
    {22, NeedsFirst,      ShowTabular},
    {23, NeedsFirst,      reports::PrintTabular},
    {24, NeedsFirst,      EditCurveCommand},
    {25, Always,          [](State& s) { CreateCurveCommand(s, false); }},
    {26, Always,          [](State& s) { CreateCurveCommand(s, true); }},
    {27, NeedsFirst,      reports::PrintFigure},
    {31, Always,          [](State& s) { GraphCommand(s, core::kModeNormal); }},
    {32, Always,          [](State& s) { GraphCommand(s, core::kModeNc); }},
    {33, Always,          [](State& s) { GraphCommand(s, core::kModePnc); }},
    {34, Always,          [](State& s) { GraphCommand(s, core::kModeNr); }},
    {35, NeedsBoth,       [](State& s) { s.graphInfo.graphMode = core::kModeNic; ShowGraph(s); }},
    {36, Always,          [](State& s) { GraphCommand(s, core::kModeRc); }},
    {37, Always,          TimeHistoryCommand},
    {38, NeedsFirst,      [](State& s) { s.figureView = !s.figureView; ShowGraph(s); }},
    {41, NeedsFirst,      [](State& s) { WeightingCommand(s, curves::ApplyAWeighting); }},
    {42, NeedsFirst,      [](State& s) { WeightingCommand(s, curves::ApplyCWeighting); }},
    {43, NeedsFirst,      [](State& s) { WeightingCommand(s, curves::RemoveWeighting); }},
    {44, NeedsFirst,      AddSecondCurve},
    {45, Always,          [](State& s) { s.secondCurve.header.active = kFalse; if (FirstActive(s)) ShowGraph(s); }},
    {46, NeedsBoth,       CurveMinusCurve},
    {47, Always,          AverageFramesCommand},
    {48, NeedsFirst,      AddCurveToView},
    {51, NeedsFirst,      [](State& s) { int16_t before = s.graphInfo.labelCount; plot::AddLabel(s); if (s.graphInfo.labelCount != before) s.unsavedGraph = true; }},
    {52, NeedsLabel,      [](State& s) { if (plot::DeleteLabel(s)) { s.unsavedGraph = true; ShowGraph(s); } }},
    {61, Always,          core::ShowMainHelp},
    {71, Always,          ExitToDos},
};
// clang-format on

}  // namespace

void DispatchCommand(core::ProgramState& state, int menuCode) {
  // Codes not in the table do nothing.
  for (const Command& command : kCommands) {
    if (command.code != menuCode) continue;
    std::string_view refusal = command.refusal(state);
    if (refusal.empty()) {
      command.run(state);
    } else {
      core::ShowOkMessage(state, refusal);
    }
    return;
  }
}

namespace {

// Items whose command may not run now are shown dim.
void DimRefusedItems(core::ProgramState& state) {
  for (const Command& command : kCommands)
    state.kit.SetMenuItemDimmed(command.code / 10, command.code % 10,
                                !command.refusal(state).empty());
}

}  // namespace

void AskBeforeClosing(core::ProgramState& state) {
  if (!state.unsavedGraph || !FirstActive(state)) ExitToDos(state);
  if (!state.atRest) {
    // A command's windows are open: the question comes when the program is back at
    // the menu bar, where asking cannot disturb them.
    state.closePending = true;
    return;
  }
  enum class Answer { kYes, kNo, kCancel };
  state.atRest = false;
  Answer answer = state.kit.Ask(ui::Question<Answer>{
      {18, 9, 62, 15},
      {6, 1},
      "Save the graph before closing?",
      {{"Yes", 8, Answer::kYes}, {"No", 19, Answer::kNo}, {"Cancel", 28, Answer::kCancel}},
      Answer::kCancel});
  if (answer == Answer::kYes) {
    ui::ScreenArea shown = state.kit.screen().saveArea(ui::CellRect{});
    graphfile::SavePlot(state);
    state.kit.screen().restoreArea(shown);
  }
  state.atRest = true;
  if (answer == Answer::kNo || (answer == Answer::kYes && !state.unsavedGraph)) ExitToDos(state);
}

void CommandLoop(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  constexpr ui::CellRect kBarRow{1, 1, 80, 1};
  // Where "Unrecognized Menu Key - " and the widest key code ("-32768") and blanks go.
  constexpr ui::CellRect kKeyMessageCells{2, 4, 38, 4};
  ui::ScreenArea underKeyMessage;
  for (;;) {
    kit.MouseHide();
    kit.SaveScreenArea(kBarRow, state.menuBarSaveArea);
    // The page under the message is kept before anything of the bar can cover it, so
    // that the message is gone when the next command starts.
    kit.SaveScreenArea(kKeyMessageCells, underKeyMessage);
    bool keyMessageShown = false;
    DimRefusedItems(state);
    kit.ShowMenuBar();
    kit.MouseShow();
    if (state.menuKeyFromPage != 0) {
      kit.console().unreadKey(state.menuKeyFromPage);
      state.menuKeyFromPage = 0;
    }
    if (state.closePending) {
      state.closePending = false;
      AskBeforeClosing(state);
    }
    state.atRest = true;
    ui::MenuChoice choice = kit.WaitMenuChoice([&](int key) {
      kit.screen().drawText(2, 4,
                            "Unrecognized Menu Key - " + core::NumberText(key) + " " + "     ");
      keyMessageShown = true;
    });
    state.atRest = false;
    int menuCode = choice.menu * 10 + choice.item;
    kit.HideMenuBar();
    kit.RestoreScreenArea(kBarRow, state.menuBarSaveArea);
    if (keyMessageShown) kit.RestoreScreenArea(kKeyMessageCells, underKeyMessage);
    DispatchCommand(state, menuCode);
    kit.ResetWindows();
  }
}

}  // namespace shell
