#include "curves/weighting.h"

#include <string_view>

#include "ui/toolkit.h"

namespace curves {

// IEC 61672-1 corrections at the nominal 1/3-octave centres, 25 Hz to 20 kHz.
const std::array<float, kBandCount + 1> aWeightingTable = {
    0.0f,                                                    // unused
    -44.7f, -39.4f, -34.6f, -30.2f, -26.2f, -22.5f, -19.1f,  // 25 .. 100
    -16.1f, -13.4f, -10.9f, -8.6f,  -6.6f,  -4.8f,  -3.2f,   // 125 .. 500
    -1.9f,  -0.8f,  0.0f,   0.6f,   1.0f,   1.2f,   1.3f,    // 630 .. 2500
    1.2f,   1.0f,   0.5f,   -0.1f,  -1.1f,  -2.5f,  -4.3f,   // 3150 .. 12.5k
    -6.6f,  -9.3f};                                          // 16k, 20k
const std::array<float, kBandCount + 1> cWeightingTable = {
    0.0f,                                             // unused
    -4.4f, -3.0f, -2.0f, -1.3f, -0.8f, -0.5f, -0.3f,  // 25 .. 100
    -0.2f, -0.1f, 0.0f,  0.0f,  0.0f,  0.0f,  0.0f,   // 125 .. 500
    0.0f,  0.0f,  0.0f,  0.0f,  -0.1f, -0.2f, -0.3f,  // 630 .. 2500
    -0.5f, -0.8f, -1.3f, -2.0f, -3.0f, -4.4f, -6.2f,  // 3150 .. 12.5k
    -8.5f, -11.2f};                                   // 16k, 20k

namespace {

constexpr std::string_view kFlat = "Flat";
constexpr std::string_view kAWeighted = "A-wt";
constexpr std::string_view kCWeighted = "C-wt";

// One pass: every band that holds a value gets sign x its correction; a band at
// exactly 0.0 has no value and is left alone.
void Pass(BandLevels& levels, const std::array<float, kBandCount + 1>& table, float sign) {
  for (int band = 1; band <= kBandCount; ++band) {
    float& level = levels[static_cast<size_t>(band)];
    if (level == 0.0f) continue;
    level = level + sign * table[static_cast<size_t>(band)];
  }
}

enum class Weighting { kNone, kA, kC, kOther };

Weighting WeightingOf(const MemoryHeader& header) {
  std::string_view w = header.filterWeighting.view();
  if (w == kFlat) return Weighting::kNone;
  if (w == kAWeighted) return Weighting::kA;
  if (w == kCWeighted) return Weighting::kC;
  return Weighting::kOther;
}

}  // namespace

void ApplyAWeighting(CurveSlot& slot) {
  if (!slot.isActive()) return;
  switch (WeightingOf(slot.header)) {
    case Weighting::kA:
      return;
    case Weighting::kNone:
      Pass(slot.levels, aWeightingTable, 1.0f);
      break;
    case Weighting::kC:
      Pass(slot.levels, cWeightingTable, -1.0f);
      Pass(slot.levels, aWeightingTable, 1.0f);
      break;
    case Weighting::kOther:
      break;
  }
  slot.header.filterWeighting = kAWeighted;
}

void ApplyCWeighting(CurveSlot& slot) {
  if (!slot.isActive()) return;
  switch (WeightingOf(slot.header)) {
    case Weighting::kC:
      return;
    case Weighting::kNone:
      Pass(slot.levels, cWeightingTable, 1.0f);
      break;
    case Weighting::kA:
      Pass(slot.levels, aWeightingTable, -1.0f);
      Pass(slot.levels, cWeightingTable, 1.0f);
      break;
    case Weighting::kOther:
      break;
  }
  slot.header.filterWeighting = kCWeighted;
}

void RemoveWeighting(CurveSlot& slot) {
  if (!slot.isActive()) return;
  switch (WeightingOf(slot.header)) {
    case Weighting::kNone:
      return;
    case Weighting::kA:
      Pass(slot.levels, aWeightingTable, -1.0f);
      break;
    case Weighting::kC:
      Pass(slot.levels, cWeightingTable, -1.0f);
      break;
    case Weighting::kOther:
      break;
  }
  slot.header.filterWeighting = kFlat;
}

int AskCurveToModify(shell::ProgramState& state) {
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
