#include "shell/parameters.h"

#include <cstdlib>
#include <filesystem>

#include "core/parameters_file.h"
#include "core/shared_screens.h"
#include "platform/dos_files.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace shell {
namespace {

using ui::FitToWidth;
using ui::TrimRight;

// The path field shows the work window's inner width and holds a whole Linux path;
// a longer text scrolls sideways in it.
constexpr int kPathFieldCells = 78;
constexpr size_t kPathFieldLength = core::kMaxParametersLineLength;

std::filesystem::path ParametersPath() {
  return core::ParametersFilePath([](const char* name) { return std::getenv(name); });
}

}  // namespace

core::Status ReadParameters(core::ProgramState& state) {
  std::filesystem::path path = ParametersPath();
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
    return core::Succeeded();
  core::Outcome<core::Parameters> read = core::ReadParametersFile(path);
  if (!read) return core::Failure{read.message()};
  state.parameters = std::move(read).value();
  return core::Succeeded();
}

core::Status WriteParameters(const core::ProgramState& state) {
  return core::WriteParametersFile(ParametersPath(), state.parameters);
}

std::string NormalisedDataDirectory(std::string_view typed) {
  std::string directory(TrimRight(typed));
  if (directory.empty()) directory = ".\\";
  // A path written with "/" is a Linux path and stays as typed; a DOS-style one
  // ("C:\DATA", "DATA") ends in "\" as the analyzer's earlier software wrote it.
  bool linuxPath = directory.find('/') != std::string::npos;
  if (!linuxPath && directory.back() != '\\') directory += '\\';
  return directory;
}

void ChangeParameters(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  core::Parameters& p = state.parameters;
  constexpr ui::InputOptions kOptions = ui::kPathFieldOptions;
  constexpr ui::Window kWork = ui::Window::Work;

  core::OpenWorkWindow(state, 25);
  kit.ClearWindow(kWork);
  kit.WriteWindow(kWork, "~~" + std::string(kVersionLine));
  kit.WriteWindow(kWork, "~~Current Path Spec to IBM Data Directory = " + p.dataDirectory);
  // A path gets a line of its own, the work window's whole width.
  kit.WriteWindow(kWork, "~Enter New Path for IBM Data Directory - ~");
  std::string field = FitToWidth(p.dataDirectory, kPathFieldLength);
  kit.WINPUT(kWork, field, 0, kOptions, {}, "", kPathFieldCells);
  std::string typed = NormalisedDataDirectory(field);
  // Only a field typed full to its last character, without the final "\", gives a path
  // the file cannot hold; the setting then stays as it was rather than being cut.
  bool fits = typed.size() <= core::kMaxParametersLineLength;
  if (fits) p.dataDirectory = typed;
  kit.WriteWindow(kWork, "~New path for IBM Data Directory = " + p.dataDirectory);

  kit.WriteWindow(kWork, "~~Current Company Name 1 = " + p.companyName1);
  kit.WriteWindow(kWork, "~Enter New Company Name 1 - ");
  field = FitToWidth(p.companyName1, 14);
  kit.WINPUT(kWork, field, 0, kOptions);
  p.companyName1 = TrimRight(field);

  kit.WriteWindow(kWork, "~~Current Company Name 2 = " + p.companyName2);
  kit.WriteWindow(kWork, "~Enter New Company Name 2 - ");
  field = FitToWidth(p.companyName2, 14);
  kit.WINPUT(kWork, field, 0, kOptions);
  p.companyName2 = TrimRight(field);

  kit.CloseWindow(kWork);
  if (!fits)
    core::ShowOkMessage(state, " The new path is longer than " +
                                   std::to_string(core::kMaxParametersLineLength) +
                                   " characters; the data directory stays as it was.");
  if (core::Status saved = WriteParameters(state); !saved)
    core::ShowOkMessage(state, " The parameters were not saved: " + saved.message() + ".");
}

}  // namespace shell
