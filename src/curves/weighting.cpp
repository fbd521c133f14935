#include "curves/weighting.h"

#include <string_view>

namespace curves {

// IEC 61672-1 corrections at the nominal 1/3-octave centres, 25 Hz to 20 kHz.
const std::array<float, core::kBandCount + 1> aWeightingTable = {
    0.0f,                                                    // unused
    -44.7f, -39.4f, -34.6f, -30.2f, -26.2f, -22.5f, -19.1f,  // 25 .. 100
    -16.1f, -13.4f, -10.9f, -8.6f,  -6.6f,  -4.8f,  -3.2f,   // 125 .. 500
    -1.9f,  -0.8f,  0.0f,   0.6f,   1.0f,   1.2f,   1.3f,    // 630 .. 2500
    1.2f,   1.0f,   0.5f,   -0.1f,  -1.1f,  -2.5f,  -4.3f,   // 3150 .. 12.5k
    -6.6f,  -9.3f};                                          // 16k, 20k
const std::array<float, core::kBandCount + 1> cWeightingTable = {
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
void Pass(core::BandLevels& levels, const std::array<float, core::kBandCount + 1>& table,
          float sign) {
  for (int band = 1; band <= core::kBandCount; ++band) {
    float& level = levels[static_cast<size_t>(band)];
    if (level == 0.0f) continue;
    level = level + sign * table[static_cast<size_t>(band)];
  }
}

enum class Weighting { kNone, kA, kC, kOther };

Weighting WeightingOf(const core::MemoryHeader& header) {
  std::string_view w = header.filterWeighting.view();
  if (w == kFlat) return Weighting::kNone;
  if (w == kAWeighted) return Weighting::kA;
  if (w == kCWeighted) return Weighting::kC;
  return Weighting::kOther;
}

const std::array<float, core::kBandCount + 1>* TableOf(Weighting w) {
  if (w == Weighting::kA) return &aWeightingTable;
  if (w == Weighting::kC) return &cWeightingTable;
  return nullptr;
}

// Removes the weighting the levels carry, then applies the target's. Levels already
// at the target stay exactly as they are; levels of an unknown weighting are left
// alone and only relabelled.
void ConvertTo(core::CurveSlot& slot, Weighting target, std::string_view targetText) {
  if (!slot.isActive()) return;
  Weighting present = WeightingOf(slot.header);
  if (present == target) return;
  if (present != Weighting::kOther) {
    if (const auto* table = TableOf(present)) Pass(slot.levels, *table, -1.0f);
    if (const auto* table = TableOf(target)) Pass(slot.levels, *table, 1.0f);
  }
  slot.header.filterWeighting = targetText;
}

}  // namespace

void ApplyAWeighting(core::CurveSlot& slot) {
  ConvertTo(slot, Weighting::kA, kAWeighted);
}
void ApplyCWeighting(core::CurveSlot& slot) {
  ConvertTo(slot, Weighting::kC, kCWeighted);
}
void RemoveWeighting(core::CurveSlot& slot) {
  ConvertTo(slot, Weighting::kNone, kFlat);
}

}  // namespace curves
