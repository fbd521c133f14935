#include "curves/file_access.h"

#include "core/shared_screens.h"
#include "curves/memory_record.h"
#include "platform/dos_files.h"
#include "ui/toolkit.h"

namespace curves {

std::optional<std::vector<uint8_t>> ReadDataFile(core::ProgramState& state, std::string_view name,
                                                 uint64_t offset, size_t length) {
  std::string error;
  std::string path = state.parameters.dataDirectory + std::string(name);
  std::optional<std::vector<uint8_t>> bytes = platform::ReadFileBlock(path, offset, length, &error);
  if (bytes && bytes->size() == length) return bytes;
  if (error.empty()) error = "the file could not be read";
  state.selectionOk = core::kFalse;
  core::ShowOkMessage(state, " Unable to read file " + std::string(name) + " - " + error + ".~");
  return std::nullopt;
}

void EnsureWorkWindow(core::ProgramState& state) {
  if (!state.kit.WindowOpen(1)) state.kit.OpenWindow(1, 2, 80, 24, 10, ui::kColourNormal, "", 1);
}

void ShowDecayError(core::ProgramState& state, uint8_t statusByte) {
  // Options 4993: keep the text, edit keys, end on move keys and on clicks.
  constexpr int kOptions = 4993;
  ui::Toolkit& kit = state.kit;
  EnsureWorkWindow(state);
  kit.WriteWindow(1, DecayErrorText(statusByte));
  kit.WriteWindow(1, "~~ReadFile..Enter <cr> to continue ");
  std::string answer = "  ";
  kit.WINPUT(1, answer, 0, kOptions, 0, "");
}

}  // namespace curves
