#pragma once
// The curve of one of the shipped sample memory files (samples/NAME), as the window
// opens it.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "core/curve_model.h"
#include "curves/memory_record.h"

inline core::CurveSlot SampleCurve(const std::string& name) {
  std::ifstream in(std::string(RK77_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  bytes.resize(curves::kMemoryFileSize);
  core::CurveSlot slot;
  curves::ApplyMemoryRecord(
      curves::ReadMemoryRecord(std::span<const uint8_t, curves::kMemoryRecordSize>(
          bytes.data() + 1, curves::kMemoryRecordSize)),
      slot);
  return slot;
}
