#pragma once
// The measurement that graph tests and benchmarks draw: memory 3 of ROOM1.MEM.

#include "core/curve_model.h"

namespace testing_support {

inline core::MemoryHeader RoomHeader() {
  core::MemoryHeader h;
  h.fileName = "ROOM1.MEM";
  h.memoryNumber = 3;
  h.active = core::kTrue;
  h.note = "Office, north wall";
  h.splLevel = 85.25f;
  h.splWeighting = "A-wt";
  h.splResponse = "Fast";
  h.filterWeighting = "Flat";
  h.filterDecay = "Med ";  // the decay text with its trailing blank
  h.captured = "12/31/93 23:59:58";
  return h;
}

// The room's header with levels base + a ripple over all 30 bands.
inline core::CurveSlot RoomCurve(float base, float maxLevel) {
  core::CurveSlot slot;
  slot.header = RoomHeader();
  slot.header.maxLevel = maxLevel;
  for (int band = 1; band <= core::kBandCount; ++band) {
    slot.levels[band] = base + static_cast<float>(band % 7) * 4.0f;
  }
  return slot;
}

}  // namespace testing_support
