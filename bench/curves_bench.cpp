// Number formatting and the decoding of analyzer memories.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/format_number.h"
#include "curves/memory_record.h"

namespace {

void BM_FormatNumber(benchmark::State& state) {
  const float values[] = {120.0f, 5.25f, 0.35f, -12.34f, 87.25f, 1234.5f, 63.7f, 0.0f};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::FormatNumber("###.#", values[i++ & 7]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

std::vector<uint8_t> MakeBank() {
  std::vector<uint8_t> bank;
  for (int n = 0; n < curves::kBankMemoryCount; ++n) {
    curves::MemoryRecord record;
    record.dateBcd = {0x94, 0x08, 0x15, 0x13, 0x05, static_cast<uint8_t>(n)};
    record.note = "Site survey position " + std::to_string(n);
    record.note.resize(40, ' ');
    for (int band = 0; band < core::kBandCount; ++band) {
      record.measurement.bandWords[static_cast<size_t>(band)] =
          static_cast<int16_t>(200 - 10 * band + n);
    }
    record.measurement.overallWord = 0x4000 + 553;
    record.measurement.statusByte = 0x56;
    record.measurement.rangeByte = n % 7 == 6 ? 0 : 4;
    std::array<uint8_t, curves::kMemoryRecordSize> bytes = curves::WriteMemoryRecord(record);
    bank.insert(bank.end(), bytes.begin(), bytes.end());
  }
  return bank;
}

// The bank list and every memory of a bank into a curve slot.
void BM_DecodeBank(benchmark::State& state) {
  std::vector<uint8_t> bank = MakeBank();
  core::CurveSlot slot;
  for (auto _ : state) {
    for (int n = 0; n < curves::kBankMemoryCount; ++n) {
      std::span<const uint8_t, curves::kMemoryRecordSize> bytes(
          bank.data() + curves::kMemoryRecordSize * n, curves::kMemoryRecordSize);
      curves::MemoryRecord record = curves::ReadMemoryRecord(bytes);
      benchmark::DoNotOptimize(curves::BankListLine(n, record));
      benchmark::DoNotOptimize(curves::ApplyMemoryRecord(record, slot));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * curves::kBankMemoryCount);
}
BENCHMARK(BM_DecodeBank);

}  // namespace
