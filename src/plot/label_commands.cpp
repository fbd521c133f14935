#include "plot/label_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/shared_screens.h"
#include "plot/labels.h"
#include "ui/keys.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace plot {
namespace {

constexpr ui::Window kInputWindow = ui::Window::Label;
constexpr ui::InputOptions kInputOptions = ui::kFieldOptions;
constexpr int kListWidth = 60;

}  // namespace

void AddLabel(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  int16_t& count = state.graphInfo.labelCount;
  if (count >= core::kMaxLabels) {
    core::ShowOkMessage(state, "Maximum Number of Labels Exceeded.  ");
    return;
  }
  kit.OpenWindow({4, 4, 66, 9}, 10, ui::kColourNormal, "Label Input", kInputWindow);
  kit.WriteWindow(kInputWindow, "~Enter Text for Label: ~");
  std::string text(kLabelInputWidth, ' ');
  ui::InputResult result = kit.WINPUT(kInputWindow, text, 0, kInputOptions, ui::EndOn::Esc);
  bool discarded = (result.status == ui::InputStatus::EndKey && result.key == ui::kKeyEsc) ||
                   result.status == ui::InputStatus::ClickFrame ||
                   result.status == ui::InputStatus::ClickOutside;
  kit.CloseWindow(kInputWindow);
  std::string typed = discarded ? std::string() : std::string(ui::Trim(text));
  if (typed.empty()) return;
  count = static_cast<int16_t>(count + 1);
  PlaceLabel(state, count, typed);
}

void PlaceLabel(core::ProgramState& state, int n, std::string_view text) {
  ui::Toolkit& kit = state.kit;
  std::string t = " " + std::string(text);
  const int length = static_cast<int>(t.size());
  const int left = LabelWindowLeft(length);
  constexpr int kStartRow = 3;
  kit.OpenWindow({left, kStartRow, left + length, kStartRow}, ui::kBorderNone, ui::kColourNormal,
                 "", kInputWindow);
  kit.WriteWindow(kInputWindow, t);

  // The place starts where the window is shown, so that a label fixed at once lands
  // where the user saw it. A wanted place off the screen still moves the window (to
  // the edge), which brings the pointer back with it.
  CellPlace place = kit.DragWindow(
      kInputWindow, [length](CellPlace at, CellPlace pointer, int key) -> std::optional<CellPlace> {
        CellPlace wanted = WantedLabelPlace(at, pointer, key, length);
        if (wanted == at) return std::nullopt;
        return ClampLabelPlace(wanted, length);
      });
  kit.CloseWindow(kInputWindow);
  t += ' ';

  core::Label& label = state.labels[static_cast<size_t>(n)];
  label.labelText = t;
  label.labelColumn = static_cast<int16_t>(place.column + 1);
  label.labelRow = static_cast<int16_t>(place.row + 1);
  kit.screen().drawText(label.labelColumn, label.labelRow, label.labelText);
  // The label is part of the page that Print Plot prints.
  if (!state.pagePicture.pixels.empty()) {
    ui::Screen page(kit.screen().font());
    page.restoreArea(state.pagePicture);
    page.drawText(label.labelColumn, label.labelRow, label.labelText);
    state.pagePicture = page.saveArea(ui::CellRect{});
  }
}

bool DeleteLabel(core::ProgramState& state) {
  int16_t& count = state.graphInfo.labelCount;
  const int n = std::clamp<int>(count, 0, core::kMaxLabels);
  for (int i = 1; i <= n; ++i) {
    state.nameList[static_cast<size_t>(i - 1)] = state.labels[static_cast<size_t>(i)].labelText;
  }
  // The pick stays local: the selection names the record file whose frames Add 2nd
  // Curve steps through, and a label's text and place in the list are no file name.
  int index = ui::kNoEntry;
  core::PickFromList(state, n, kListWidth, "Select Label To DELETE", index);
  if (index < 0) return false;
  RemoveLabel(state.labels, count, index + 1);
  return true;
}

}  // namespace plot
