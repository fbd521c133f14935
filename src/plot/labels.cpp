#include "plot/labels.h"

#include <algorithm>

#include "ui/keys.h"

namespace plot {
namespace {

constexpr int kLastRow = 24;     // 0-based: screen row 25
constexpr int kRightLimit = 78;  // a label ends before the last column
constexpr int kLeftmostStart = 40;

}  // namespace

int LabelWindowLeft(int length) {
  return std::min(kRightLimit - length, kLeftmostStart);
}

CellPlace WantedLabelPlace(CellPlace current, CellPlace mouse, int key, int length) {
  CellPlace wanted = mouse;
  switch (key) {
    case ui::kKeyLeft:
      wanted.column = std::max(current.column - 1, 0);
      break;
    case ui::kKeyRight:
      wanted.column = std::min(current.column + 1, kRightLimit - length);
      break;
    case ui::kKeyUp:
      wanted.row = std::max(current.row - 1, 0);
      break;
    case ui::kKeyDown:
      wanted.row = std::min(current.row + 1, kLastRow);
      break;
    default:
      break;
  }
  return wanted;
}

CellPlace ClampLabelPlace(CellPlace place, int length) {
  // A text wider than the room (never typed: the input is 60 wide) starts at column 0.
  place.column = std::clamp(place.column, 0, std::max(kRightLimit - length, 0));
  place.row = std::clamp(place.row, 0, kLastRow);
  return place;
}

void RemoveLabel(core::LabelTable& labels, int16_t& count, int k) {
  int n = std::clamp<int>(count, 0, core::kMaxLabels);
  if (k < 1 || k > n) return;
  for (int i = k; i < n; ++i) labels[static_cast<size_t>(i)] = labels[static_cast<size_t>(i + 1)];
  count = static_cast<int16_t>(n - 1);
}

}  // namespace plot
