#include "curves/file_access.h"

#include "core/shared_screens.h"
#include "curves/memory_record.h"
#include "platform/dos_files.h"
#include "ui/toolkit.h"

namespace curves {

std::optional<std::vector<uint8_t>> ReadDataFile(core::ProgramState& state, std::string_view name,
                                                 uint64_t offset, size_t length) {
  std::string path = state.parameters.dataPrefix() + std::string(name);
  base::Outcome<std::vector<uint8_t>> bytes = platform::ReadFileBlock(path, offset, length);
  if (bytes && bytes.value().size() == length) return std::move(bytes).value();
  std::string error = bytes ? "the file could not be read" : bytes.message();
  state.selectionOk = core::kFalse;
  core::ShowOkMessage(state, " Unable to read file " + std::string(name) + " - " + error + ".~");
  return std::nullopt;
}

void ShowDecayError(core::ProgramState& state, uint8_t statusByte) {
  ui::Toolkit& kit = state.kit;
  core::EnsureWorkWindow(state);
  kit.WriteWindow(ui::Window::Work, DecayErrorText(statusByte));
  kit.WriteWindow(ui::Window::Work, "~~ReadFile..Enter <cr> to continue ");
  std::string answer = "  ";
  kit.WINPUT(ui::Window::Work, answer, 0, ui::kFieldOptions);
}

}  // namespace curves
