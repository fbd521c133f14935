// The memory decoder on any bytes: a single-memory file (one unused byte, then a
// record) or a bank of 20 records, each decoded into a slot, listed, and formatted as
// the tables show its levels. A record read and written again gives the same bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/format_number.h"
#include "curves/memory_record.h"
#include "fuzz_check.h"

namespace {

void DecodeOne(std::span<const uint8_t, curves::kMemoryRecordSize> bytes, int memoryNumber) {
  curves::MemoryRecord record = curves::ReadMemoryRecord(bytes);
  std::array<uint8_t, curves::kMemoryRecordSize> again = curves::WriteMemoryRecord(record);
  FUZZ_EXPECT(std::equal(again.begin(), again.end(), bytes.begin()));

  core::CurveSlot slot;
  curves::DecodeResult result = curves::ApplyMemoryRecord(record, slot);
  if (result.decayError) (void)curves::DecayErrorText(*result.decayError);
  (void)curves::BankListLine(memoryNumber, record);
  (void)curves::CapturedText(record.dateBcd);
  if (!result.active) return;
  FUZZ_EXPECT(slot.header.active != 0);
  for (int band = 1; band <= core::kBandCount; ++band) {
    (void)core::FormatNumber("###.#", slot.levels[static_cast<size_t>(band)]);
  }
  (void)core::FormatNumber("###.#", slot.header.splLevel);
  (void)core::FormatNumber("###.#", slot.header.maxLevel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  // A single memory: byte 0 is not part of the record; missing bytes read as zero, as
  // the program reads a short file.
  std::array<uint8_t, curves::kMemoryRecordSize> record{};
  if (!bytes.empty()) {
    std::span<const uint8_t> rest = bytes.subspan(1);
    std::copy_n(rest.begin(), std::min(rest.size(), record.size()), record.begin());
  }
  DecodeOne(record, 0);
  // A bank: as many whole records as the bytes hold, at most 20.
  for (int n = 0; n < curves::kBankMemoryCount; ++n) {
    size_t offset = static_cast<size_t>(n) * curves::kMemoryRecordSize;
    if (offset + curves::kMemoryRecordSize > bytes.size()) break;
    DecodeOne(bytes.subspan(offset).first<curves::kMemoryRecordSize>(), n);
  }
  return 0;
}
