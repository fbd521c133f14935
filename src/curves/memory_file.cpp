#include "curves/memory_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_kind.h"
#include "core/format_number.h"
#include "core/shared_screens.h"
#include "curves/analyzer_files.h"
#include "curves/file_access.h"
#include "curves/memory_record.h"
#include "curves/record_file.h"
#include "platform/dos_files.h"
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
    state.nameList[static_cast<size_t>(n)] = BankListLine(n, *MemoryOfBank(*bank, n));
  }
  int index = -1;
  core::PickFromList(state, kBankMemoryCount, kListWidth, "Select Memory of " + name + " to View",
                     index);
  if (index < 0) return false;
  state.selectedIndex = static_cast<int16_t>(index);
  return true;
}

}  // namespace

core::Status CheckChosenDataFile(const core::ProgramState& state, const std::string& name) {
  std::filesystem::path path = platform::ResolveDosPath(state.parameters.dataPrefix() + name);
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) return core::Failure{name + " is a folder"};
  // A file that is not there is left to the reader, which says why.
  if (error || !std::filesystem::exists(status)) return core::Succeeded();
  if (!std::filesystem::is_regular_file(status))
    return core::Failure{name + " is not a regular file"};
  uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return core::Succeeded();
  return CheckChosenFile(name, size);
}

void SelectDataFile(core::ProgramState& state, std::string_view mask,
                    std::span<const std::string_view> after) {
  state.selectionOk = core::kFalse;
  state.pickRefused = false;
  std::string name = core::ChooseFile(state, "Select File", mask, after);
  if (name.empty()) return;
  if (!after.empty() && core::KindOfName(name) == core::FileKind::kCsv) {
    // A meter's CSV or text file: the caller reads it, and says what is wrong with it.
    state.selectedFileName = name;
    state.selectionOk = core::kTrue;
    state.selectedIndex = 0;
    return;
  }
  // The kind and size are checked before anything is decoded, and the graph stays as
  // it was: a README.MD is not shown as a curve of 855.7 dB.
  if (core::Status usable = CheckChosenDataFile(state, name); !usable) {
    state.pickRefused = true;
    core::ShowOkMessage(state, " " + usable.message() + ".~");
    return;
  }
  state.selectedFileName = name;
  state.selectionOk = core::kTrue;
  state.selectedIndex = 0;
  std::optional<core::FileKind> kind = core::KindOfName(name);
  if (kind == core::FileKind::kBank) {
    if (!ChooseBankMemory(state, name)) state.selectionOk = core::kFalse;
    return;
  }
  if (kind == core::FileKind::kRecord) AskFirstRecordFrame(state);
}

void ReadMemory(core::ProgramState& state, core::CurveSlot& slot) {
  core::MemoryHeader& h = slot.header;
  h.active = core::kFalse;
  const std::string name = h.fileName.trimmed();
  // Any name but a bank's reads as a memory file, as the chooser's "*.m*" offers it.
  std::optional<RecordPlace> place = kMemoryFileRecord;
  if (core::KindOfName(name) == core::FileKind::kBank) {
    // A number outside the bank reads as a memory that holds nothing.
    place = h.memoryNumber >= 0 ? std::optional(BankMemoryPlace(h.memoryNumber)) : std::nullopt;
  } else {
    h.memoryNumber = 0;
  }
  std::vector<uint8_t> bytes;
  if (place) {
    std::optional<std::vector<uint8_t>> read =
        ReadDataFile(state, name, place->offset, place->size);
    if (!read) return;
    bytes = std::move(*read);
  }

  MemoryRecord record = MemoryOfRecordBytes(bytes);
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
