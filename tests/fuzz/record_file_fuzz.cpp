// The record-file decoder on any bytes: the header's frame count, and each whole frame
// after it decoded into a slot. A frame read and written again gives the same bytes.
// The typed frame number's parser gets the bytes as text.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/format_number.h"
#include "curves/memory_record.h"
#include "curves/record_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  constexpr size_t kFrame = curves::kFrameRecordSize;

  (void)curves::ParseFrameNumber(std::string_view(reinterpret_cast<const char*>(data), size));

  std::array<uint8_t, kFrame> header{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), kFrame), header.begin());
  int16_t frameCount = curves::ReadFrameCount(header);
  (void)curves::CheckFrameCount(frameCount);

  int frameNumber = 1;
  for (size_t offset = kFrame; offset + kFrame <= bytes.size(); offset += kFrame, ++frameNumber) {
    std::span<const uint8_t, kFrame> frameBytes = bytes.subspan(offset).first<kFrame>();
    curves::FrameRecord frame = curves::ReadFrameRecord(frameBytes);
    std::array<uint8_t, kFrame> again = curves::WriteFrameRecord(frame);
    FUZZ_EXPECT(std::equal(again.begin(), again.end(), frameBytes.begin()));

    core::CurveSlot slot;
    curves::DecodeResult result = curves::ApplyFrameRecord(frame, frameNumber, slot);
    if (result.decayError) (void)curves::DecayErrorText(*result.decayError);
    if (!result.active) continue;
    for (int band = 1; band <= core::kBandCount; ++band) {
      (void)core::FormatNumber("###.#", slot.levels[static_cast<size_t>(band)]);
    }
  }
  return 0;
}
