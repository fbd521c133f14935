#include "curves/memory_file.h"

#include <optional>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/format_number.h"
#include "core/shared_screens.h"
#include "curves/file_access.h"
#include "curves/memory_record.h"
#include "curves/record_file.h"
#include "ui/toolkit.h"

namespace curves {
namespace {

constexpr ui::Window kWorkWindow = ui::Window::Work;
constexpr int kListWidth = 60;

// The bank list: one line per memory, its note or "not active".
bool ChooseBankMemory(core::ProgramState& state, const std::string& name) {
  std::optional<std::vector<uint8_t>> bank = ReadDataFile(state, name, 0, kBankSize);
  if (!bank) return false;
  for (int n = 0; n < kBankMemoryCount; ++n) {
    std::span<const uint8_t, kMemoryRecordSize> bytes(bank->data() + kMemoryRecordSize * n,
                                                      kMemoryRecordSize);
    state.nameList[static_cast<size_t>(n)] = BankListLine(n, ReadMemoryRecord(bytes));
  }
  int index = -1;
  core::PickFromList(state, kBankMemoryCount, kListWidth, "Select Memory of " + name + " to View",
                     index);
  if (index < 0) return false;
  state.selectedIndex = static_cast<int16_t>(index);
  return true;
}

}  // namespace

void SelectDataFile(core::ProgramState& state, std::string_view mask) {
  state.selectionOk = core::kFalse;
  std::string name = core::ChooseFile(state, "Select File", mask);
  if (name.empty()) return;
  state.selectedFileName = name;
  state.selectionOk = core::kTrue;
  state.selectedIndex = 0;
  if (name.find(".MEM") != std::string::npos) return;
  if (name.find(".MBK") != std::string::npos) {
    if (!ChooseBankMemory(state, name)) state.selectionOk = core::kFalse;
    return;
  }
  if (name.find(".REC") != std::string::npos) AskFirstRecordFrame(state);
}

void ReadMemory(core::ProgramState& state, core::CurveSlot& slot) {
  core::MemoryHeader& h = slot.header;
  h.active = core::kFalse;
  const std::string name = h.fileName.trimmed();
  std::array<uint8_t, kMemoryRecordSize> bytes{};
  if (h.fileName.contains(".MBK")) {
    // A number outside the bank reads as a memory that holds nothing.
    if (h.memoryNumber >= 0) {
      uint64_t offset = kMemoryRecordSize * static_cast<uint64_t>(h.memoryNumber);
      std::optional<std::vector<uint8_t>> record =
          ReadDataFile(state, name, offset, kMemoryRecordSize);
      if (!record) return;
      bytes = core::FixedBytes<kMemoryRecordSize>(*record);
    }
  } else {
    h.memoryNumber = 0;
    std::optional<std::vector<uint8_t>> file = ReadDataFile(state, name, 0, kMemoryFileSize);
    if (!file) return;
    bytes = core::FixedBytes<kMemoryRecordSize>(std::span<const uint8_t>(*file).subspan(1));
  }

  MemoryRecord record = ReadMemoryRecord(bytes);
  ui::Toolkit& kit = state.kit;
  if (!record.measurement.isActive()) {
    core::EnsureWorkWindow(state);
    kit.ClearWindow(kWorkWindow);
    kit.WriteWindow(kWorkWindow, "Sorry - Memory NOT Active");
    kit.WriteWindow(kWorkWindow, "~~File - " + h.fileName.str() + "   Memory - " +
                                     core::NumberText(h.memoryNumber));
    kit.WriteWindow(kWorkWindow, "~~Please select another File/Memory.");
    core::ShowOkMessage(state, "");
    return;
  }
  DecodeResult result = ApplyMemoryRecord(record, slot);
  if (result.decayError) ShowDecayError(state, *result.decayError);
}

}  // namespace curves
